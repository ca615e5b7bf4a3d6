# The Debian package of the whole program, built by `make package` (CPack): everything the
# install rules put under the prefix, nothing else.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuduvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ZUDUVaro)
set(CPACK_PACKAGE_CONTACT "ZUDUVaro <info@zuduvaro.cz>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VORNA, number generator for six lottery draw games")
set(CPACK_PACKAGE_DESCRIPTION
    "VORNA draws the numbers of lottery tickets for Keno, Šťastných 10,
Euromilióny, Lucky Lines, Sportka and Kostky, shows them one by one on
coloured balls or dice and collects them in a ticket table, which it saves
as an XML, HTML, XLS, ODS, ODT or DOCX document. The command-line tool
zuduvaro-export saves such tables without a window.
.
Generátor čísel pro loterijní hry Keno, Šťastných 10, Euromilióny,
Lucky Lines, Sportka a Kostky.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps those in /usr/games, and both programs belong on every PATH.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.zuduvaro.cz/ZUDUVaro-Dororede)
# The libraries come from the binaries; Qt's platform plugins are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Tahoma for the window, Czech texts in Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# `make package_source`: the checkout without build folders or version control.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/temp/" "__pycache__" "\\\\.deb$")

include(CPack)

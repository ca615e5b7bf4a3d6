#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  zlib1g-dev libminizip-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-lxml python3-html5lib python3-xlrd python3-olefile python3-odf python3-docx
  libreoffice-calc-nogui libreoffice-writer-nogui
  fonts-wine fonts-dejavu-core
  xvfb xauth xdotool imagemagick
  dpkg-dev file desktop-file-utils appstream lintian man-db
  acl strace libcap2-bin e2fsprogs util-linux
  default-jdk-headless libapache-poi-java gnumeric jing pandoc poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

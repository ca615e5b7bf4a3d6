/*
 * TCzechQtAdditions answers only the exact context and source pairs in its fixed table and returns
 * an empty string for anything else; Qt reads an empty result as "no translation" and moves on to
 * the next installed translator. InstallCzechTranslation installs the additions first and Qt's
 * catalogue second, and Qt asks the catalogue first.
 */
#include "CzechTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

QString TCzechQtAdditions::translate(const char *context, const char *sourceText, const char *disambiguation,
                                     int n) const {
  // Entries match on context and source alone, so every plural form and disambiguation gets the
  // same text.
  Q_UNUSED(disambiguation);
  Q_UNUSED(n);
  struct TText {
    const char *Context;
    const char *Source;
    const char *Czech;
  };
  // Qt 6 names these under a context the Czech translation of Qt 6.4 does not have yet.
  static const TText texts[] = {
      {"QAbstractFileIconProvider", "Folder", "Složka"},
      {"QAbstractFileIconProvider", "File Folder", "Složka"},
      {"QAbstractFileIconProvider", "Drive", "Jednotka"},
      {"QAbstractFileIconProvider", "Shortcut", "Zástupce"},
      {"QAbstractFileIconProvider", "Alias", "Zástupce"},
      {"QAbstractFileIconProvider", "Unknown", "Neznámý"},
      {"QAbstractFileIconProvider", "File", "Soubor"},
      {"QAbstractFileIconProvider", "%1 File", "Soubor %1"},
  };
  // Guards the strcmp calls below.
  if (!context || !sourceText)
    return QString();
  for (const TText &text : texts)
    if (std::strcmp(context, text.Context) == 0 && std::strcmp(sourceText, text.Source) == 0)
      return QString::fromUtf8(text.Czech);
  return QString();
}

bool InstallCzechTranslation(const QString &dir) {
  QCoreApplication *app = QCoreApplication::instance();
  auto *additions = new TCzechQtAdditions(app);
  QCoreApplication::installTranslator(additions);
  auto *qt = new QTranslator(app);
  const QString folder = dir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : dir;
  // Qt tries names built from the locale, such as qtbase_cs, in the folder.
  if (!qt->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    // Only Qt's catalogue is dropped; the additions installed above stay in place.
    delete qt;
    return false;
  }
  // Installed last, asked first: Qt's own texts win where both have one.
  QCoreApplication::installTranslator(qt);
  return true;
}

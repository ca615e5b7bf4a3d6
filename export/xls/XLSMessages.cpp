/*
 * Builds the XLS exporter's messages. The text for an id is taken from TExportLocale, and the
 * compiled-in English text is used when that lookup returns an empty string; the %s arguments are
 * filled in afterwards.
 */
#include "XLSMessages.h"

#include "export/core/ExportLocale.h"

#include <QStringList>

namespace {

QString BuiltInText(int id) {
  switch (id) {
  case SResultFileNotPresent: return QStringLiteral("Result file name not present");
  case SSheetDefineWithError: return QStringLiteral("Sheet %s define with error: %s");
  case STooManyRows:
    return QStringLiteral("Export is aborted. The number of lines in the Excel sheet cannot exceed 65536.");
  case STooManyColumns:
    return QStringLiteral("Export is aborted. The number of columns in the Excel sheet cannot exceed 256.");
  case STextTooLong:
    return QStringLiteral("Export is aborted. The text in row %s, column %s is %s characters long; an Excel "
                          "cell holds at most 32767 characters.");
  }
  // An id outside TxlsMessage gets an empty pattern.
  return QString();
}

}  // namespace

QString XLSMessage(int id, const QStringList &args) {
  QString pattern = TExportLocale::Instance().LoadStr(id);
  // An empty lookup result counts as untranslated, so a localisation cannot blank out a message.
  if (pattern.isEmpty())
    pattern = BuiltInText(id);
  return TExportLocale::FillArgs(pattern, args);
}

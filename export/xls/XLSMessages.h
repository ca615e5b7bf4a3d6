#pragma once
// The XLS exporter's entries of the engine's message table. They are looked up through
// TExportLocale like every export message (so its OnLocalize hook can replace them) and fall back
// to the texts compiled in here.

#include <QString>
#include <QStringList>

enum TxlsMessage {
  SResultFileNotPresent = 34040,  // "Result file name not present"
  SSheetDefineWithError = 34041,  // "Sheet %s define with error: %s"
  STooManyRows = 34042,           // "Export is aborted. The number of lines in the Excel sheet cannot exceed 65536."
  STooManyColumns = 34043,        // "Export is aborted. The number of columns in the Excel sheet cannot exceed 256."
};

// The text of message id with its %s filled in by args, in order.
QString XLSMessage(int id, const QStringList &args = {});

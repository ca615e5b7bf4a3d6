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
  // "Export is aborted. The text in row %s, column %s is %s characters long; an Excel cell holds at
  // most 32767 characters." The cell is named as a spreadsheet shows it: rows from 1, columns by
  // letter (for a ticket table row 1 is the caption row and row n + 1 the field "Pole n", column A
  // the field labels). The length is counted in UTF-16 code units, as the cell's limit is.
  STextTooLong = 34044,
};

// The most characters (UTF-16 code units) an Excel cell holds.
constexpr int MaxCellTextLength = 32767;

// The text of message id with its %s filled in by args, in order.
QString XLSMessage(int id, const QStringList &args = {});

#pragma once
// One sheet definition of the XLS exporter (an item of Sheets) and the writing of its worksheet
// substream: the sheet settings block, column widths, a DIMENSIONS placeholder, then the cells row
// by row (header lines, caption row, data rows, aggregate row, footer lines), and finally the free
// cells, merged ranges and window settings.
//
// A sheet reads its own data source exactly as an exporter does, so it is an exporter itself: it
// owns its source settings, columns and export row and never runs an export of its own.

#include "WorkbookGlobals.h"
#include "XLSFormats.h"
#include "export/core/Exporter.h"

#include <QString>
#include <utility>
#include <vector>

class TExporterXLS;

// What the component has for its own sheet and every sheet definition has as well.
class TxlsSheetSettings {
public:
  TXLSOptions &Options() { return FOptions; }
  const TXLSOptions &Options() const { return FOptions; }
  void SetOptions(const TXLSOptions &value) { FOptions = value; }
  TxlsFieldFormats &FieldFormats() { return FFieldFormats; }
  const TxlsFieldFormats &FieldFormats() const { return FFieldFormats; }
  // Appends a field format for the column named fieldName.
  TxlsFieldFormat &AddFieldFormat(const QString &fieldName);
  TxlsFormats &StripStyles() { return FStripStyles; }
  const TxlsFormats &StripStyles() const { return FStripStyles; }
  TxlsStripType StripType() const { return FStripType; }
  void SetStripType(TxlsStripType value) { FStripType = value; }
  TxlsCells &Cells() { return FCells; }
  const TxlsCells &Cells() const { return FCells; }
  TxlsMergedCells &MergedCells() { return FMergedCells; }
  const TxlsMergedCells &MergedCells() const { return FMergedCells; }
  quint16 HeaderRows() const { return FHeaderRows; }
  void SetHeaderRows(quint16 value) { FHeaderRows = value; }
  quint16 FooterRows() const { return FFooterRows; }
  void SetFooterRows(quint16 value) { FFooterRows = value; }
  quint8 StartDataCol() const { return FStartDataCol; }
  void SetStartDataCol(quint8 value) { FStartDataCol = value; }
  QString SubAggControlColumn() const { return FSubAggControlColumn; }
  void SetSubAggControlColumn(const QString &value) { FSubAggControlColumn = value; }

  // Free cells (column and row counted from 1) and merged ranges.
  TxlsCell &AddBooleanCell(int col, int row, bool value);
  TxlsCell &AddDateTimeCell(int col, int row, double value, const QString &format);
  TxlsCell &AddNumericCell(int col, int row, double value);
  TxlsCell &AddStringCell(int col, int row, const QString &value);
  TxlsMergedCell &AddMergedCells(int firstCol, int firstRow, int lastCol, int lastRow);

private:
  TxlsCell &AddCell(int col, int row, TxlsCellType type);

  TXLSOptions FOptions;
  TxlsFieldFormats FFieldFormats;
  TxlsFormats FStripStyles;
  TxlsStripType FStripType = ssNone;
  TxlsCells FCells;
  TxlsMergedCells FMergedCells;
  quint16 FHeaderRows = 0;
  quint16 FFooterRows = 0;
  quint8 FStartDataCol = 0;
  QString FSubAggControlColumn;
};

class TxlsSheet : public TExporter, public TxlsSheetSettings {
public:
  // number: the count of sheet definitions once this one is added, for the default title.
  explicit TxlsSheet(int number = 1);

  double DefRowHeight() const { return FDefRowHeight; }  // points
  void SetDefRowHeight(double value) { FDefRowHeight = value; }
  int DefColWidth() const { return FDefColWidth; }  // characters
  void SetDefColWidth(int value) { FDefColWidth = value; }
  bool Exported() const { return FExported; }
  void SetExported(bool value) { FExported = value; }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }

  // Copies the component's own-sheet settings into this definition (the title from
  // Options.SheetTitle), and back.
  void LoadFromExporterXLS(const TExporterXLS &exporter);
  void SaveToExporterXLS(TExporterXLS &exporter) const;

  TExposedSettings ExposedSettings() const override;

  // --- the source, for the exporter's checks and record loop ---
  bool SourceAssigned() const { return CheckSource(); }
  bool SourceActive() const { return SourceIsActive(); }
  bool SourceEmpty() const { return SourceIsEmpty(); }
  void FirstSheetRecord() { FirstRecord(); }
  void NextSheetRecord();
  bool SheetAtEnd() const;
  int RecordCounter() const { return FRecordCounter; }
  void ResetRecordCounter() { FRecordCounter = 0; }

  // --- writing the worksheet, in the order the exporter calls them ---
  void PrepareSheet(TExporterXLS &owner, int sheetIndex);
  void WriteSheetStart();
  void WriteHeaderRows();
  void WriteCaptionRow();
  void FetchRow();
  void WriteDataRow();
  // The record loop's way straight from the grid's text (TExporter::WriteRecordDirect): whether
  // the sheet's records may go it, and one record written so (false: it takes FetchRow and
  // WriteDataRow instead).
  bool RowsMayGoDirect() { return RecordsMayGoDirect(); }
  bool WriteRowDirect() { return WriteCurrentRecordDirect(); }
  void WriteAggregateRow();
  // With AutoCalcColWidth: the COLINFO widths become the widths measured while writing.
  void RewriteColumnWidths();
  void WriteFooterRows();
  void WriteSheetEnd();

  int CurrentRow() const { return FCurrentRow; }
  int TotalCols() const { return FTotalCols; }
  const std::vector<int> &ColWidthList() const { return FColWidthList; }

protected:
  bool CanWriteRecordsDirect() override;
  bool WriteRecordDirect(const TUtf8Cell *cells) override;

private:
  // The XF of cells with number format S and look F, measured against the data format's font.
  int RegisterFormat(const QString &S, const TxlsFormat *F);
  // Column i's format pattern as a spreadsheet format code, with the sheet's separators.
  QString ColumnFormatCode(int i);
  const TxlsFieldFormat *FieldFormatOf(const QString &columnName, bool withAggregate) const;
  int ColumnDataXF(int i);
  // Refuses a row beyond the sheet's last and widens the used range, handed to the sheet's
  // directory entry when the sheet ends, by the cell.
  void CheckCell(int row, int col) {
    // A row number beyond the last would wrap around to the top rows of the sheet.
    if (row > MaxRowIndex)
      RaiseTooManyRows();
    if (FUsedFirstRow < 0) {
      FUsedFirstRow = FUsedLastRow = row;
      FUsedFirstCol = FUsedLastCol = col;
      return;
    }
    FUsedFirstRow = qMin(FUsedFirstRow, row);
    FUsedLastRow = qMax(FUsedLastRow, row);
    FUsedFirstCol = qMin(FUsedFirstCol, col);
    FUsedLastCol = qMax(FUsedLastCol, col);
  }
  [[noreturn]] static void RaiseTooManyRows();
  static constexpr int MaxRowIndex = 65535;
  void WriteLabel(int row, int col, int xf, const QString &text);
  // WriteLabel of a cell CheckCell has seen.
  void PutLabel(int row, int col, int xf, const QString &text);
  // The XF of xf's look that wraps its text, so that every line of a text shows.
  int WrappedXF(int xf);
  // The height in twips of one line in the font of xf.
  int LineHeight(int xf) const;
  // A ROW record giving row a height of its own, when height (twips) is more than the default.
  void WriteRowHeight(int row, int height);
  void WriteTextRows(const QStringList &lines, int rows, const TxlsFormat &lineFormat, bool header);
  void WriteBeforeDataCells();
  void WriteDataCell(int i, int row, int col, int xf, const QString &text);
  void WriteFreeCells();
  void WriteMergedCellsRecord();
  // Widens column i to text in the font of xf.
  void MeasureText(int i, const QString &text, int xf);
  // Pixel width of "0" in Arial 10, the unit of column widths.
  int ZeroWidth() const { return FZeroWidth; }
  TxlsWorkbook &Workbook() const;
  TBIFFWriter &Writer() const;

  double FDefRowHeight = 12.75;
  int FDefColWidth = 8;
  bool FExported = true;
  int FTag = 0;

  // --- state of one run, reset by PrepareSheet ---
  TExporterXLS *FOwner = nullptr;
  TxlsWorkbook *FWorkbook = nullptr;  // the owner's, for the run
  int FSheetIndex = 0;
  int FCurrentRow = 0;
  int FRecordCounter = 0;
  int FTotalCols = 0;
  std::vector<int> FColumnXF;       // the data XF bound to each column (15 when none)
  std::vector<int> FColWidthList;   // widths in characters, one per column
  qint64 FColInfoPosition = 0;
  int FZeroWidth = 1;
  QString FNULLString;   // the sheet's Formats, read once per run
  QString FBooleanTrue;
  int FSubAggColumn = -1;           // the column that starts sub-aggregate groups, -1 for none
  QString FPreviousColumnValue;
  int FSubAggStartRow = 0;
  std::vector<std::pair<int, int>> FSubAggregates;  // finished groups: first row, formula row
  int FUsedFirstRow = -1, FUsedLastRow = -1, FUsedFirstCol = -1, FUsedLastCol = -1;
  std::vector<std::pair<int, int>> FWrappedXF;      // an XF and its wrapping twin
  std::vector<QString> FRowTexts;                   // the current record's texts after the events
  std::vector<int> FRowXF;                          // the current record's data XFs
};

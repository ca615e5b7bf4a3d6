#pragma once
// The XLS exporter: an Excel 97-2003 workbook (BIFF8 records in the "Workbook" stream of a compound
// file) with one worksheet per exported sheet definition. The whole workbook stream is built in
// memory; the file is written, through a temporary file, only once the workbook is complete.

#include "Worksheet.h"
#include "WorkbookGlobals.h"
#include "XLSFormats.h"
#include "export/core/Exporter.h"

#include <functional>
#include <memory>
#include <vector>

enum TxlsExportStage { esNone = 0, esHeader, esCaption, esData, esAggregate, esFooter };

// The sheet definitions of the exporter.
class TxlsSheets {
public:
  // Appends a definition titled "Sheet n", n the count of definitions with it.
  TxlsSheet &Add();
  int Count() const { return int(FItems.size()); }
  TxlsSheet &operator[](int index) { return *FItems.at(index); }
  const TxlsSheet &operator[](int index) const { return *FItems.at(index); }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TxlsSheet>> FItems;
};

class TExporterXLS : public TExporterFormatText, public TxlsSheetSettings {
public:
  TExporterXLS();
  ~TExporterXLS() override;

  TxlsSheets &Sheets() { return FSheets; }
  const TxlsSheets &Sheets() const { return FSheets; }

  // The colours of palette indexes 24 to 39; entries 0 to 3 (indexes 24 to 27) reach the file.
  const TxlsExtendedPalette &ExtendedPalette() const { return FExtendedPalette; }
  void DefineExtendedColor(int index, TColor color);

  // Measures texts for the column widths; HeadlessXlsTextWidth unless replaced (null restores it).
  const TxlsTextMeasure &TextMeasure() const { return FTextMeasure; }
  void SetTextMeasure(TxlsTextMeasure measure);

  TxlsExportStage ExportStage() const { return FExportStage; }
  void SetExportStage(TxlsExportStage stage) { FExportStage = stage; }
  // Records written in the last run, all sheets.
  int TotalCounter() const { return FTotalCounter; }

  // The workbook of the run in progress.
  TxlsWorkbook &Workbook() { return *FWorkbook; }

  TExposedSettings ExposedSettings() const override;
  void Execute() override;

  // --- events; Sender is the component, or the sheet definition where the type says so ---
  std::function<void(TExporterXLS *Sender, int SheetIndex)> OnBeforeExportSheet;
  std::function<void(TExporterXLS *Sender, int SheetIndex)> OnAfterExportSheet;
  std::function<void(TExporterXLS *Sender, int Sheet, TExportRow &Row, bool &Accept)> OnAdvancedBeforeExportRow;
  std::function<void(TExporterXLS *Sender, int Sheet, int RecNo)> OnAdvancedExportedRecord;
  std::function<void(TxlsSheet *Sender, int Sheet, int ColNo, QString &Text)> OnAdvancedGetExportText;
  std::function<void(TxlsSheet *Sender, int Sheet, int Col, int Row, TxlsFormat &Format, QString &S)>
      OnGetHeaderParams;
  std::function<void(TxlsSheet *Sender, int Sheet, int Col, int Row, TxlsFormat &Format, QString &S)>
      OnGetFooterParams;
  std::function<void(TxlsSheet *Sender, int Sheet, int Col, TxlsFormat &Format, QString &Caption)>
      OnGetCaptionParams;
  std::function<void(TxlsSheet *Sender, int Sheet, int Col, int Row, TxlsFormat &Format, QString &S)>
      OnGetBeforeDataParams;
  std::function<void(TxlsSheet *Sender, int Sheet, int Col, int Row, TxlsFormat &Format, QString &FormatText)>
      OnGetDataParams;
  std::function<void(TxlsSheet *Sender, int Sheet, int Col, TxlsFormat &Format, QString &FormatText,
                     QString &Value)>
      OnGetAggregateParams;

private:
  // Execute without its translation of a lack of memory.
  void WriteWorkbook();
  void OpenOutput();
  void CloseOutput();
  // Writes the workbook stream; false when an abort outside a record loop stopped the sheets.
  bool RunSheets();
  void CheckSheets();
  // One sheet; false when an abort stopped the sheets.
  bool ExportSheet(TxlsSheet &sheet, int index);
  // The record loop of one sheet.
  void ExportRecords(TxlsSheet &sheet, int index);

  TxlsSheets FSheets;
  TxlsExtendedPalette FExtendedPalette;
  TxlsTextMeasure FTextMeasure;
  TxlsExportStage FExportStage = esNone;
  int FTotalCounter = 0;
  std::unique_ptr<TxlsWorkbook> FWorkbook;
};

#include "ExporterXLS.h"

#include "CompoundFile.h"
#include "XLSMessages.h"
#include "export/core/ExportError.h"
#include "export/core/ExportLocale.h"
#include "export/core/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace {

const QString WorkbookStreamName = QStringLiteral("Workbook");
// Rows of a worksheet are numbered 0 to 65535.
constexpr int MaxSheetRows = 65535;

}  // namespace

// ======================================================================================== TxlsSheets

TxlsSheet &TxlsSheets::Add() {
  FItems.push_back(std::make_unique<TxlsSheet>(Count() + 1));
  return *FItems.back();
}

// ====================================================================================== TExporterXLS

TExporterXLS::TExporterXLS()
    : FExtendedPalette(DefaultExtendedPalette()), FTextMeasure(HeadlessXlsTextWidth) {}

TExporterXLS::~TExporterXLS() = default;

void TExporterXLS::DefineExtendedColor(int index, TColor color) {
  if (index >= 0 && index < int(FExtendedPalette.size()))
    FExtendedPalette[index] = color;
}

void TExporterXLS::SetTextMeasure(TxlsTextMeasure measure) {
  FTextMeasure = measure ? std::move(measure) : TxlsTextMeasure(HeadlessXlsTextWidth);
}

TExposedSettings TExporterXLS::ExposedSettings() const {
  TExposedSettings settings = TExporterFormatText::ExposedSettings();
  settings << QStringLiteral("ColumnsWidth") << QStringLiteral("AutoCalcColWidth");
  return settings;
}

void TExporterXLS::Execute() {
  try {
    WriteWorkbook();
  } catch (const std::bad_alloc &) {
    // The workbook is built in memory: a large table can take more than there is. Everything the run
    // held is freed by now; an existing file is as it was.
    throw EExportError(QStringLiteral("Not enough memory"), TFileStep::Write, FileName(), ENOMEM);
  }
}

void TExporterXLS::WriteWorkbook() {
  if (FileName().isEmpty())
    throw EExportError(XLSMessage(SResultFileNotPresent));
  TCreatedFolders folders = ForceFileDirectory(FileName());
  // The workbook goes to a temporary file that replaces FileName only once it is complete: a run
  // that fails or is stopped leaves an existing file as it was and no partial file.
  TSafeFile file(FileName());
  OpenOutput();
  {
    struct TCloseOutput {
      TExporterXLS *Exporter;
      ~TCloseOutput() { Exporter->CloseOutput(); }
    } closeOutput{this};
    if (RunSheets()) {
      WriteCompoundFile(file.Device(), WorkbookStreamName, FWorkbook->StreamPieces());
      file.Commit();
      folders.Keep();
    }
  }
  ShowResultFile();
}

void TExporterXLS::OpenOutput() { FWorkbook = std::make_unique<TxlsWorkbook>(); }

void TExporterXLS::CloseOutput() { FWorkbook.reset(); }

void TExporterXLS::CheckSheets() {
  for (int i = 0; i < FSheets.Count(); ++i) {
    const TxlsSheet &sheet = FSheets[i];
    if (!sheet.Exported())
      continue;
    const QString source = ExportSourceName(sheet.ExportSource());
    if (!sheet.SourceAssigned())
      throw EExportError(XLSMessage(
          SSheetDefineWithError,
          {sheet.Title(), TExportLocale::Instance().Format(SExportSourceNotAssigned, source)}));
    if (!sheet.SourceActive())
      RaiseExportError(SExportSourceClosed, source);
    if (!ExportEmpty() && sheet.SourceEmpty())
      RaiseExportError(SExportSourceEmpty, source);
  }
}

bool TExporterXLS::RunSheets() {
  FWorkbook->WriteGlobalsHead();

  // Without an exported definition the component's own sheet settings make a temporary one.
  const bool anyExported = [&] {
    for (int i = 0; i < FSheets.Count(); ++i)
      if (FSheets[i].Exported())
        return true;
    return false;
  }();
  const int temporary = anyExported ? -1 : FSheets.Count();
  if (temporary >= 0)
    FSheets.Add().LoadFromExporterXLS(*this);
  // The temporary definition lives only during the run; when it was the only one, what the run
  // did to it goes back to the component.
  const auto removeTemporary = [&] {
    if (temporary < 0)
      return;
    if (FSheets.Count() == 1)
      FSheets[temporary].SaveToExporterXLS(*this);
    FSheets.Delete(temporary);
  };

  FTotalCounter = 0;
  FExportStage = esNone;
  bool started = false;
  bool completed = false;
  bool complete = false;
  try {
    CheckSheets();
    started = true;
    StartExport();
    BeforeDataRows();
    bool stopped = Aborted();
    for (int i = 0; i < FSheets.Count() && !stopped; ++i)
      if (FSheets[i].Exported())
        stopped = !ExportSheet(FSheets[i], i);
    if (!stopped) {
      FWorkbook->WriteGlobalsTail(FExtendedPalette);
      AfterDataRows();
    }
    completed = true;
    CompleteExport();
    complete = !stopped;
  } catch (...) {
    // A failed check comes before the run starts: nothing to complete then.
    if (started && !completed)
      CompleteExport();
    removeTemporary();
    throw;
  }
  removeTemporary();
  return complete;
}

bool TExporterXLS::ExportSheet(TxlsSheet &sheet, int index) {
  if (OnBeforeExportSheet)
    OnBeforeExportSheet(this, index);
  sheet.PrepareSheet(*this, index);
  SetAborted(false);

  sheet.WriteSheetStart();
  sheet.WriteHeaderRows();
  if (Aborted())
    return false;
  if (sheet.AllowCaptions()) {
    sheet.WriteCaptionRow();
    if (Aborted())
      return false;
  }
  if (sheet.GoToFirstRecord())
    sheet.FirstSheetRecord();
  for (int n = 0; n < sheet.SkipRecCount(); ++n) {
    sheet.NextSheetRecord();
    if (OnSkippedRecord)
      OnSkippedRecord(this, sheet.RecordCounter());
  }
  if (Aborted())
    return false;

  ExportRecords(sheet, index);
  sheet.WriteAggregateRow();
  if (sheet.AutoCalcColWidth())
    sheet.RewriteColumnWidths();
  sheet.WriteFooterRows();
  sheet.WriteSheetEnd();
  if (OnAfterExportSheet)
    OnAfterExportSheet(this, index);
  return true;
}

void TExporterXLS::ExportRecords(TxlsSheet &sheet, int index) {
  sheet.ResetRecordCounter();
  const bool mayGoDirect = sheet.RowsMayGoDirect();
  int lastDirectRow = -1;  // the grid row of the last record, when it went the direct way
  Pacer().Start();
  for (;;) {
    if (sheet.SheetAtEnd())
      break;
    if (sheet.ExportRecCount() != 0 && !(sheet.ExportRecCount() > sheet.RecordCounter()))
      break;
    if (FTotalCounter + sheet.FooterRows() + sheet.HeaderRows() + 1 > MaxSheetRows)
      throw EExportError(XLSMessage(STooManyRows));
    if (Aborted() && !ConfirmStop())
      break;
    if (mayGoDirect && sheet.WriteRowDirect()) {
      lastDirectRow = sheet.StringGrid()->Row();
    } else {
      lastDirectRow = -1;
      sheet.FetchRow();
      bool accept = true;
      if (OnBeforeExportRow)
        OnBeforeExportRow(this, sheet.ExportRow(), accept);
      if (accept && OnAdvancedBeforeExportRow)
        OnAdvancedBeforeExportRow(this, index, sheet.ExportRow(), accept);
      if (accept)
        sheet.WriteDataRow();
    }
    if (sheet.CurrentRecordOnly())
      break;
    sheet.NextSheetRecord();
    ++FTotalCounter;
    if (OnExportedRecord)
      OnExportedRecord(this, FTotalCounter);
    if (OnAdvancedExportedRecord)
      OnAdvancedExportedRecord(this, index, sheet.RecordCounter());
    Pacer().BetweenRecords();
  }
  // The sheet's export row holds the last record after a run, whichever way it was written.
  if (lastDirectRow >= 0) {
    IStringGrid &grid = *sheet.StringGrid();
    const int row = grid.Row();
    grid.SetRow(lastDirectRow);
    sheet.FetchRow();
    grid.SetRow(row);
  }
}

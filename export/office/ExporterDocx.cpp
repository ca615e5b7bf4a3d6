/*
 * Drives a DOCX export through the base exporter's phases. StartExport builds a TDocxFileMaker,
 * hands it the page, column count, border and an indexed list of paragraph styles, lays out the
 * package folders and writes the header lines. WriteCaptions and WriteRecord then append rows and
 * pick each cell's style by its index in that list. CompleteExport writes the footer and finishes
 * and compresses the package. FCounter numbers the rows handed to the maker, FRowCounter counts
 * records alone and picks the row strip, and FDocxFile exists only for the length of one run.
 */
#include "ExporterDocx.h"

#include "ODFFile.h"
#include "export/core/ExportError.h"

#include <QDir>

TExporterDocx::TExporterDocx() = default;

TExporterDocx::~TExporterDocx() = default;

TExposedSettings TExporterDocx::ExposedSettings() const {
  TExposedSettings settings = TExporterAdvancedText::ExposedSettings();
  settings << QStringLiteral("AllowCaptions") << QStringLiteral("Captions") << QStringLiteral("UserFormats");
  return settings;
}

void TExporterDocx::Execute() {
  try {
    // The run writes no stream of its own: the package is assembled in the scratch folder and
    // zipped by CompleteExport.
    ExportPackageSafely(FileName(), FPackage, [this] { ExportToStream(nullptr); });
  } catch (...) {
    // Drops the maker before rethrowing, so a failed run keeps no half-built document.
    FDocxFile.reset();
    throw;
  }
  FDocxFile.reset();
  ShowResultFile();
}

namespace {

// The paragraph styles of the document, by their index in TDocxFileMaker's list; strip n (from 0)
// is psFirstStrip + n.
enum TDocxStyleIndex { psHeader = 0, psFooter, psCaptionRow, psDataStyle, psFirstStrip };

}  // namespace

void TExporterDocx::StartExport() {
  TExporterAdvancedText::StartExport();
  // Both counters restart, so a second run on the same exporter numbers its rows from the
  // beginning again.
  FCounter = 0;
  FRowCounter = 0;
  FDocxFile = std::make_unique<TDocxFileMaker>(this, FileName(), FPackage);
  FDocxFile->SetPageOrientation(FDocxOptions.PageOrientation);
  FDocxFile->SetColumnsCount(ExportRow().Count());
  FDocxFile->SetBorder(CellBorder());
  // The order must match TDocxStyleIndex: Header 0, Footer 1, CaptionRow 2, DataStyle 3, with the
  // strips after them.
  std::vector<TDocxParagraphStyle> styles = {{"Header", FDocxOptions.HeaderStyle},
                                             {"Footer", FDocxOptions.FooterStyle},
                                             {"CaptionRow", FDocxOptions.CaptionRowStyle},
                                             {"DataStyle", FDocxOptions.DataStyle, true}};
  // Strip n in the list is named StripStyle(n+1) and sits at index psFirstStrip + n, which is what
  // WriteRecord computes.
  if (Striped())
    for (int i = 0; i < FDocxOptions.StripStylesList.size(); ++i)
      styles.push_back({"StripStyle" + QByteArray::number(i + 1), FDocxOptions.StripStylesList[i].Options});
  FDocxFile->SetParagraphStyles(std::move(styles));
  FDocxFile->CreateFolders();
  // A package that cannot be laid out is an error, never an export that silently writes nothing.
  if (!FDocxFile->FoldersExist())
    throw EExportError(QStringLiteral("Cannot create the folders of the package in \"%1\"")
                           .arg(QDir::toNativeSeparators(FPackage.TempPath())));
  FDocxFile->FillCommonData();
  FDocxFile->PrepareExport();
  WriteTableGrid();
  // Each header line is its own numbered text row in the header style.
  for (const QString &line : Header()) {
    ++FCounter;
    FDocxFile->AddTextRow(FCounter, line, psHeader);
  }
}

bool TExporterDocx::Striped() const {
  // Needs both a type and at least one strip, so the "% strips" in WriteRecord never divides by
  // zero.
  return !FDocxOptions.StripStylesList.isEmpty() && FDocxOptions.StripStyleType != TMSStripStyleType::ssNone;
}

void TExporterDocx::WriteTableGrid() {
  // Sets the flag once; later calls from captions, records and completion change nothing.
  if (!FDocxFile->IsColumnsSectionReady())
    FDocxFile->SetIsColumnsSectionReady(true);
}

void TExporterDocx::BeforeDataRows() { TExporterAdvancedText::BeforeDataRows(); }

void TExporterDocx::WriteCaptions() {
  WriteTableGrid();
  FDocxFile->AddCaptionRow(FCounter, Columns(), psCaptionRow);
}

void TExporterDocx::WriteRecord() {
  WriteTableGrid();
  ++FCounter;
  TExportRow &row = ExportRow();
  // Resizing keeps the vector's storage from record to record.
  FValues.resize(row.Count());
  const int strips = FDocxOptions.StripStylesList.size();
  if (!Striped()) {
    for (int i = 0; i < row.Count(); ++i) {
      Formats().ApplyParams();
      FValues[i] = GetExportedValue(row[i]);
      Formats().RestoreSeparators();
    }
    FDocxFile->AddDataRow(FCounter, FValues, [](int) { return int(psDataStyle); });
  } else if (FDocxOptions.StripStyleType == TMSStripStyleType::ssRow) {
    for (int i = 0; i < row.Count(); ++i)
      FValues[i] = GetExportedValue(row[i]);
    // With 3 strips the records counted 0, 1, 2, 3 take styles 4, 5, 6, 4, and all cells of a row
    // share one style.
    const int style = psFirstStrip + FRowCounter % strips;
    FDocxFile->AddDataRow(FCounter, FValues, [style](int) { return style; });
  } else {
    for (int i = 0; i < row.Count(); ++i) {
      Formats().ApplyParams();
      FValues[i] = GetExportedValue(row[i]);
      Formats().RestoreSeparators();
    }
    // Per column instead: with 2 strips, columns 0, 1, 2 take styles 4, 5, 4 in every row.
    FDocxFile->AddDataRow(FCounter, FValues, [strips](int i) { return psFirstStrip + i % strips; });
  }
  // Counted after the row, so the first record takes the first strip.
  ++FRowCounter;
}

void TExporterDocx::AfterDataRows() { TExporterAdvancedText::AfterDataRows(); }

void TExporterDocx::CompleteExport() {
  try {
    // With no maker, because StartExport did not finish, nothing is written, but the base
    // completion still runs.
    if (FDocxFile) {
      // A package whose folder was taken away meanwhile is an error, never a run that writes nothing.
      FPackage.CheckTempFolder();
      WriteTableGrid();
      for (const QString &line : Footer()) {
        ++FCounter;
        FDocxFile->AddTextRow(FCounter, line, psFooter);
      }
      // The package is finished before it is compressed, so the archive holds its finished parts.
      FDocxFile->FinishExport(FDocxOptions.PageOrientation);
      FDocxFile->CompressFile();
    }
  } catch (...) {
    // The maker is dropped on failure too, and the error still reaches the caller.
    FDocxFile.reset();
    throw;
  }
  FDocxFile.reset();
  TExporterAdvancedText::CompleteExport();
}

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
    FDocxFile.reset();
    throw;
  }
  FDocxFile.reset();
  ShowResultFile();
}

void TExporterDocx::StartExport() {
  TExporterAdvancedText::StartExport();
  FCounter = 0;
  FRowCounter = 0;
  FDocxFile = std::make_unique<TDocxFileMaker>(this, FileName(), FPackage);
  FDocxFile->SetPageOrientation(FDocxOptions.PageOrientation);
  FDocxFile->SetColumnsCount(ExportRow().Count());
  FDocxFile->CreateFolders();
  // A package that cannot be laid out is an error, never an export that silently writes nothing.
  if (!FDocxFile->FoldersExist())
    throw EExportError(QStringLiteral("Cannot create the folders of the package in \"%1\"")
                           .arg(QDir::toNativeSeparators(FPackage.TempPath())));
  FDocxFile->FillCommonData();
  FDocxFile->PrepareExport();
  WriteTableGrid();
  for (const QString &line : Header()) {
    ++FCounter;
    FDocxFile->AddTextRow(FCounter, line, FDocxOptions.HeaderStyle);
  }
}

void TExporterDocx::WriteTableGrid() {
  if (!FDocxFile->IsColumnsSectionReady())
    FDocxFile->SetIsColumnsSectionReady(true);
}

void TExporterDocx::BeforeDataRows() { TExporterAdvancedText::BeforeDataRows(); }

void TExporterDocx::WriteCaptions() {
  WriteTableGrid();
  FDocxFile->AddCaptionRow(FCounter, Columns(), CellBorder(), FDocxOptions.CaptionRowStyle);
}

void TExporterDocx::WriteRecord() {
  WriteTableGrid();
  ++FCounter;
  TExportRow &row = ExportRow();
  QVector<QByteArray> values(row.Count());
  const TDocxStripStyleList &strips = FDocxOptions.StripStylesList;
  if (strips.isEmpty() || FDocxOptions.StripStyleType == TMSStripStyleType::ssNone) {
    for (int i = 0; i < row.Count(); ++i) {
      Formats().ApplyParams();
      values[i] = DocxText(GetExportedValue(row[i]));
      Formats().RestoreSeparators();
    }
    FDocxFile->AddDataRow(FCounter, values, CellBorder(),
                          [this](int) -> const TDocxCellStyle & { return FDocxOptions.DataStyle; });
  } else if (FDocxOptions.StripStyleType == TMSStripStyleType::ssRow) {
    for (int i = 0; i < row.Count(); ++i)
      values[i] = DocxText(GetExportedValue(row[i]));
    const TDocxCellStyle &style = strips[FRowCounter % strips.size()].Options;
    FDocxFile->AddDataRow(FCounter, values, CellBorder(), [&style](int) -> const TDocxCellStyle & { return style; });
  } else {
    for (int i = 0; i < row.Count(); ++i) {
      Formats().ApplyParams();
      values[i] = DocxText(GetExportedValue(row[i]));
      Formats().RestoreSeparators();
    }
    FDocxFile->AddDataRow(FCounter, values, CellBorder(), [&strips](int i) -> const TDocxCellStyle & {
      return strips[i % strips.size()].Options;
    });
  }
  ++FRowCounter;
}

void TExporterDocx::AfterDataRows() { TExporterAdvancedText::AfterDataRows(); }

void TExporterDocx::CompleteExport() {
  try {
    if (FDocxFile) {
      // A package whose folder was taken away meanwhile is an error, never a run that writes nothing.
      FPackage.CheckTempFolder();
      WriteTableGrid();
      for (const QString &line : Footer()) {
        ++FCounter;
        FDocxFile->AddTextRow(FCounter, line, FDocxOptions.FooterStyle);
      }
      FDocxFile->FinishExport(FDocxOptions.PageOrientation);
      FDocxFile->CompressFile();
    }
  } catch (...) {
    FDocxFile.reset();
    throw;
  }
  FDocxFile.reset();
  TExporterAdvancedText::CompleteExport();
}

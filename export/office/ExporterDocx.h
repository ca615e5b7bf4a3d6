#pragma once
// The DOCX writer: an Office Open XML word-processing package whose body is one table, the caption
// row first and one row per record, followed by an empty paragraph and the page section.

#include "DocxFileMaker.h"
#include "DocxOptions.h"
#include "ZipPackage.h"
#include "export/core/Exporter.h"

#include <memory>

class TExporterDocx : public TExporterAdvancedText {
public:
  TExporterDocx();
  ~TExporterDocx() override;

  const TExporterDocxOptions &DocxOptions() const { return FDocxOptions; }
  TExporterDocxOptions &DocxOptions() { return FDocxOptions; }
  void SetDocxOptions(const TExporterDocxOptions &value) { FDocxOptions.Assign(value); }

  TExposedSettings ExposedSettings() const override;
  // Writes the package, which replaces FileName only once it is complete, and shows it.
  void Execute() override;

protected:
  void StartExport() override;
  void BeforeDataRows() override;
  void WriteCaptions() override;
  void WriteRecord() override;
  void AfterDataRows() override;
  void CompleteExport() override;

private:
  const TDocxBorder *CellBorder() const { return FDocxOptions.UseBorder ? &FDocxOptions.Border : nullptr; }
  void WriteTableGrid();
  // Whether data cells take the strip styles.
  bool Striped() const;

  TExporterDocxOptions FDocxOptions;
  int FCounter = 0;
  int FRowCounter = 0;
  // The scratch folder and the compression; kept by the exporter so that a failed run still
  // removes the folder.
  TBaseArchiveClass FPackage;
  std::unique_ptr<TDocxFileMaker> FDocxFile;
  QVector<QString> FValues;  // the record's texts; keeps its room from record to record
};

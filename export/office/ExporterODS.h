#pragma once
// The ODS writer: an OpenDocument spreadsheet with one sheet, the caption row first and one row per
// record, every cell a string cell.

#include "ODFFile.h"
#include "ODFStyles.h"
#include "export/core/Exporter.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

class TExportODSOptions {
public:
  TODSCellParagraphStyle HeaderStyle;
  TODSCellParagraphStyle FooterStyle;
  TODSCellParagraphStyle CaptionRowStyle;
  TODSCellParagraphStyle DataStyle;
  TODFStripStyleType StripStyle = sstNone;
  TODSStylesList StripStylesList;

  // The border strip style index (from 0) is drawn with: DataStyle's when the strip says so.
  const TODFBorder &StripBorder(int index) const;
};

class TExporterODS : public TExporterAdvancedText {
public:
  TExporterODS();

  QString SheetName() const { return FTableName; }
  void SetSheetName(const QString &value) { FTableName = value; }
  const TExportODSOptions &ODSOptions() const { return FODSOptions; }
  TExportODSOptions &ODSOptions() { return FODSOptions; }
  void SetODSOptions(const TExportODSOptions &value) { FODSOptions = value; }
  // The package builder (its Clock sets the time written into meta.xml).
  TBaseODFFile &ODSFile() { return FODSFile; }

  TExposedSettings ExposedSettings() const override;
  // Raises "Sheet name is not defined" for an empty SheetName; otherwise writes the package, which
  // replaces FileName only once it is complete, and shows it.
  void Execute() override;

protected:
  void StartExport() override;
  void WriteCaptions() override;
  void WriteRecord() override;
  void CompleteExport() override;

private:
  const QByteArray &DataCellStyle(int column) const;
  void WriteTextRow(const char *style, const QStringList &lines);
  void WriteCell(const char *styleAttr1, const QByteArray &value1, const char *styleAttr2,
                 const QByteArray &value2, const QByteArray &text);
  // The fonts the document declares, in the order of their declarations.
  std::vector<TOfficeFont> Fonts() const;
  void WriteAutomaticStyles();
  void WriteCommonStyles();
  void WritePageStyle();
  void WriteDefaultTableStyle();
  void WriteDefaultRowStyle();
  void WriteDefaultColumnStyle();
  void WriteDefaultCell();
  void WriteCellStyle(const QString &name, const TODSCellParagraphStyle &style, const TODFBorder &border);
  void WriteCellStyles();

  TBaseODFFile FODSFile;
  TODFCellTemplates FCellTemplates;  // the data cells' bytes by style
  QByteArray FCellText;              // the escaped text of the cell being written
  QString FTableName = QStringLiteral("Sheet1");
  TExportODSOptions FODSOptions;
  int FRowCounter = 0;
  std::vector<QByteArray> FStripStyleNames;
};

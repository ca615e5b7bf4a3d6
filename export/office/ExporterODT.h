#pragma once
// The ODT writer: an OpenDocument text document holding one table, the caption row in the header
// rows and one row per record, with the header lines before the table and the footer lines after
// it. Every cell has a top and a left border; only the last row adds a bottom border and only the
// last column a right one, so neighbouring cells never draw a border twice. To know which row is
// the last, each row is held back until the next one (or the end of the data) arrives.

#include "ODFFile.h"
#include "ODFStyles.h"
#include "export/core/Exporter.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <vector>

class TExportODTOptions {
public:
  TExportODTOptions() { Border.BorderStyle = bsODFSolid; }

  TODTParagraphStyle HeaderStyle;
  TODTParagraphStyle FooterStyle;
  TODTCellParagraphStyle CaptionRowStyle;
  TODTCellParagraphStyle DataStyle;
  TODFStripStyleType StripStyle = sstNone;
  TODTStylesList StripStylesList;
  TODFBorder Border;
};

class TExporterODT : public TExporterAdvancedText {
public:
  TExporterODT();

  QString TableName() const { return FTableName; }
  void SetTableName(const QString &value) { FTableName = value; }
  const TExportODTOptions &ODTOptions() const { return FODTOptions; }
  TExportODTOptions &ODTOptions() { return FODTOptions; }
  void SetODTOptions(const TExportODTOptions &value) { FODTOptions = value; }
  TBaseODFFile &ODTFile() { return FODTFile; }

  TExposedSettings ExposedSettings() const override;
  // Raises "Table name is not defined" for an empty TableName; otherwise writes the package, which
  // replaces FileName only once it is complete, and shows it.
  void Execute() override;

protected:
  void StartExport() override;
  void WriteCaptions() override;
  void WriteRecord() override;
  void AfterDataRows() override;
  void CompleteExport() override;

private:
  // The four names of one base cell style: plain, "Ender" (last column), "Layer" (last row),
  // "LayerEnder" (last cell).
  using TCellStyleNames = std::array<QByteArray, 4>;
  enum TRowKind { rkCaption, rkData };

  bool Solid() const { return FODTOptions.Border.BorderStyle == bsODFSolid; }
  int StripCount() const;
  int StripNumber(int column) const;
  const QByteArray &CellStyleName(const TCellStyleNames &names, int column, bool lastRow) const;
  void WriteBufferRow(TRowKind kind, bool lastRow);
  void WriteBufferCells(const QByteArray &paragraphStyle, const TCellStyleNames *names, bool lastRow);
  void WriteParagraphs(const char *style, const QStringList &lines);

  // The fonts the document declares, in the order of their declarations.
  std::vector<TOfficeFont> Fonts() const;
  void WriteAutomaticStyles();
  void WriteCommonStyles();
  void WriteStyleSet();
  void WriteCellStyle(const QString &name, const TODTCellParagraphStyle &style);
  void WriteBorderVariants();
  void WriteParagraphStyle(const QString &name, const TODTParagraphStyle &style);

  TBaseODFFile FODTFile;
  TODFCellTemplates FCellTemplates;  // the table cells' bytes by style
  QString FTableName = QStringLiteral("Table1");
  TExportODTOptions FODTOptions;
  int FRowCounter = 0;
  std::vector<QByteArray> FBufferRow;  // escaped cell texts of the row held back
  TCellStyleNames FCaptionNames;
  TCellStyleNames FDataNames;
  std::vector<TCellStyleNames> FStripNames;
  std::vector<QByteArray> FStripParagraphNames;
};

#pragma once
// The DOCX package maker: writes the fixed parts of a WordprocessingML package into the scratch
// folder, streams word/document.xml row by row while the export runs, and zips the folder.

#include "CellMarkup.h"
#include "DocxOptions.h"
#include "ZipPackage.h"
#include "export/core/XMLWriter.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QFile;
class TExporter;
class TExportColumns;

class TDocxFileMaker {
public:
  // zipper holds the scratch folder and compresses it; it outlives the maker.
  TDocxFileMaker(TExporter *AOwner, const QString &ExportFile, TBaseArchiveClass &zipper);
  ~TDocxFileMaker();
  TDocxFileMaker(const TDocxFileMaker &) = delete;
  TDocxFileMaker &operator=(const TDocxFileMaker &) = delete;

  QString ExportFileName() const { return FExportFileName; }
  int ColumnsCount() const { return FColumnsCount; }
  void SetColumnsCount(int value);
  // The page the document declares; the columns share its text width.
  TExportPageOrientation PageOrientation() const { return FPageOrientation; }
  void SetPageOrientation(TExportPageOrientation value);
  // The width of every column in twips.
  const QByteArray &CellWidth() const { return FCellWidth; }
  const QStringList &Header() const { return FHeader; }
  const QStringList &Footer() const { return FFooter; }

  // A fresh scratch folder with "_rels", "docProps", "word", "word/_rels" and "word/theme".
  void CreateFolders();
  bool FoldersExist() const;
  // The fixed parts.
  void FillCommonData();
  // Opens word/document.xml and writes it up to the table properties.
  void PrepareExport();
  bool IsColumnsSectionReady() const { return FIsColumnsSectionReady; }
  // true writes the table grid (once); false does nothing.
  void SetIsColumnsSectionReady(bool value);

  // One table cell; text is already escaped. No border when border is null.
  void AddCell(const QByteArray &text, const TDocxCellStyle &style, const TDocxBorder *border);
  void AddCaptionRow(int counter, const TExportColumns &columns, const TDocxBorder *border, const TDocxCellStyle &style);
  // A row of escaped values, cell i with the style styleOf(i).
  void AddDataRow(int counter, const QVector<QByteArray> &values, const TDocxBorder *border,
                  const std::function<const TDocxCellStyle &(int)> &styleOf);
  // One cell without border: a header or footer line.
  void AddTextRow(int counter, const QString &text, const TDocxCellStyle &style);
  // Closes the table, writes the closing paragraph and the section, closes the document.
  void FinishExport(TExportPageOrientation APageOrientation);
  void CompressFile();

private:
  QString TempFile(const QString &name) const;
  void WritePart(const QString &name, const std::function<void(XMLWriter::TXMLWriter &)> &write);
  // repeated marks the row to be printed again at the top of every page (the caption row).
  void BeginRow(bool repeated = false);
  void UpdateColumnWidth();
  // One table cell: AddCell copies the bytes WriteCell gave the last cell of the same look.
  struct TCellTemplate;
  const TCellTemplate &CellTemplate(const TDocxCellStyle &style, const TDocxBorder *border);
  void WriteCell(XMLWriter::TXMLWriter &w, const QByteArray &text, const TDocxCellStyle &style,
                 const TDocxBorder *border);
  void WriteRelationships(XMLWriter::TXMLWriter &w);
  void WriteAppProperties(XMLWriter::TXMLWriter &w);
  void WriteCoreProperties(XMLWriter::TXMLWriter &w);
  void WriteDocumentRelationships(XMLWriter::TXMLWriter &w);
  void WriteFontTable(XMLWriter::TXMLWriter &w);
  void WriteSettings(XMLWriter::TXMLWriter &w);
  void WriteStyles(XMLWriter::TXMLWriter &w);
  void WriteWebSettings(XMLWriter::TXMLWriter &w);
  void WriteContentTypes(XMLWriter::TXMLWriter &w);

  TExporter *FOwner;
  std::unique_ptr<QFile> FExportStream;
  std::unique_ptr<XMLWriter::TXMLWriter> FExportWriter;
  TBaseArchiveClass &FZipper;
  QString FExportFileName;
  QString FTempDir;
  QStringList FHeader;
  QStringList FFooter;
  int FColumnsCount = 0;
  TExportPageOrientation FPageOrientation = poPortrait;
  QByteArray FCellWidth;
  bool FIsColumnsSectionReady = false;
  // DocxBorderWord of the border style the cells had last, as bytes.
  QByteArray FBorderWord;
  TDocxBorderStyle FBorderWordStyle{};
  std::vector<std::unique_ptr<TCellTemplate>> FCellTemplates;
  size_t FLastTemplate = 0;
};

#pragma once
// The DOCX package maker: writes the fixed parts of a WordprocessingML package into the scratch
// folder, streams the table's rows while the export runs, puts word/document.xml together around
// them once the columns' widths are known, and zips the folder.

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

// A paragraph style of the document: the look of one kind of cell (captions, data, a strip, header
// and footer lines), declared once in word/styles.xml and named by every cell of that kind.
struct TDocxParagraphStyle {
  QByteArray Id;
  TDocxCellStyle Look;
  // The document's default paragraph style: its paragraphs name no style, so that the cells of the
  // most common kind (the data) are a few dozen bytes each. At most one style is the default.
  bool Default = false;
};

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
  void SetPageOrientation(TExportPageOrientation value) { FPageOrientation = value; }
  // The lines of the table's grid and around its cells; none when null. Set before the first row.
  void SetBorder(const TDocxBorder *border);
  // The paragraph styles the cells name, by their index in this list. Set before FillCommonData.
  void SetParagraphStyles(std::vector<TDocxParagraphStyle> styles) { FStyles = std::move(styles); }
  const QStringList &Header() const { return FHeader; }
  const QStringList &Footer() const { return FFooter; }

  // A fresh scratch folder with "_rels", "docProps", "word", "word/_rels" and "word/theme".
  void CreateFolders();
  bool FoldersExist() const;
  // The fixed parts.
  void FillCommonData();
  // Opens the rows of word/document.xml; the document's start, up to the table's grid, is written
  // by FinishExport, when the columns' widths are known.
  void PrepareExport();
  bool IsColumnsSectionReady() const { return FIsColumnsSectionReady; }
  // true marks the table grid as written (once); false does nothing.
  void SetIsColumnsSectionReady(bool value);

  // A row of captions, cell i with paragraph style style.
  void AddCaptionRow(int counter, const TExportColumns &columns, int style);
  // A row of values, cell i with paragraph style styleOf(i).
  void AddDataRow(int counter, const QVector<QString> &values, const std::function<int(int)> &styleOf);
  // One cell across the table without lines: a header or footer line.
  void AddTextRow(int counter, const QString &text, int style);
  // Closes the table, writes the closing paragraph and the section, closes the document.
  void FinishExport(TExportPageOrientation APageOrientation);
  void CompressFile();

private:
  QString TempFile(const QString &name) const;
  void WritePart(const QString &name, const std::function<void(XMLWriter::TXMLWriter &)> &write);
  // repeated marks the row to be printed again at the top of every page (the caption row).
  void BeginRow(bool repeated = false);
  // One table cell holding text (not yet escaped); a text row's cell spans the table without lines.
  void AddCell(const QString &text, int style, bool textRow);
  // Widens column i's needs to text in the font of style; record: a data cell, not a caption.
  void MeasureCell(int i, const QString &text, int style, bool record);
  // The bytes of one cell, rendered once per look by WriteCell and then copied around each text.
  struct TCellLook;
  const TCellMarkup &CellMarkup(const TCellLook &look);
  void WriteCell(XMLWriter::TXMLWriter &w, const QByteArray &text, const TCellLook &look);
  void WriteDocumentStart(XMLWriter::TXMLWriter &w);
  void WriteTableProperties(XMLWriter::TXMLWriter &w);
  void WriteTableGrid(XMLWriter::TXMLWriter &w);
  void WriteSection(XMLWriter::TXMLWriter &w, TExportPageOrientation orientation);
  void WriteRelationships(XMLWriter::TXMLWriter &w);
  void WriteAppProperties(XMLWriter::TXMLWriter &w);
  void WriteCoreProperties(XMLWriter::TXMLWriter &w);
  void WriteDocumentRelationships(XMLWriter::TXMLWriter &w);
  void WriteFontTable(XMLWriter::TXMLWriter &w);
  void WriteSettings(XMLWriter::TXMLWriter &w);
  void WriteStyles(XMLWriter::TXMLWriter &w);
  void WriteParagraphStyle(XMLWriter::TXMLWriter &w, const TDocxParagraphStyle &style,
                           const TDocxCellStyle &defaultLook);
  void WriteWebSettings(XMLWriter::TXMLWriter &w);
  void WriteContentTypes(XMLWriter::TXMLWriter &w);

  TExporter *FOwner;
  // The table's rows, written while the export runs into a scratch file that FinishExport copies
  // into word/document.xml.
  std::unique_ptr<QFile> FExportStream;
  std::unique_ptr<XMLWriter::TXMLWriter> FExportWriter;
  TBaseArchiveClass &FZipper;
  QString FExportFileName;
  QString FTempDir;
  QStringList FHeader;
  QStringList FFooter;
  int FColumnsCount = 0;
  TExportPageOrientation FPageOrientation = poPortrait;
  bool FBordered = false;
  TDocxBorder FBorder;
  std::vector<TDocxParagraphStyle> FStyles;
  bool FIsColumnsSectionReady = false;
  // Per column, in twips: the longest word of its texts, the longest line of its data cells and the
  // longest line of all its texts.
  struct TColumnNeed {
    int Word = 0;
    int RecordLine = 0;
    int Line = 0;
  };
  std::vector<TColumnNeed> FColumnNeeds;
  std::vector<int> FColumnWidths;
  QByteArray FText;  // the cell text being written, escaped; keeps its capacity
  std::vector<std::pair<std::unique_ptr<TCellLook>, TCellMarkup>> FCellMarkups;
  size_t FLastMarkup = 0;
};

// The widths of a table's columns in twips, within textWidth. levels holds the columns' widths at
// rising levels of comfort, each level at least as wide as the one before in every column (the
// longest words, then the longest lines of the data, then every line): the columns take the widest
// level that fits, and the room left is shared towards the next level in proportion to what each
// column lacks of it; when not even the first level fits, every column in proportion to it.
std::vector<int> DocxColumnWidths(const std::vector<std::vector<int>> &levels, int textWidth);

// The width in twips of the widest word and of the widest line of text in font (a line ends at a
// line end; a word at a space, a tab or a line end).
std::pair<int, int> DocxTextWidths(QStringView text, const TOfficeFont &font);

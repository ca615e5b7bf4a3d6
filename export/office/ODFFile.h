#pragma once
// The OpenDocument base file: lays an OpenDocument package out in the scratch folder (folder
// skeleton, meta.xml, the manifest, the opening and closing pieces of content.xml and styles.xml),
// offers the numbered node vocabulary through which the ODS and ODT writers emit their own pieces,
// merges the pieces and zips the package.

#include "CellMarkup.h"
#include "ODFStyles.h"
#include "ZipPackage.h"
#include "export/core/XMLWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class QFile;

enum TBaseODFType { odfUndefined = 0, odfText, odfSpreadsheet };

// The node vocabulary of WriteSpecificNode. "Opening" nodes write a start tag, "element" nodes a
// whole element (an empty-element tag when the text is empty), the 1000 + n codes the closing tag
// of opening node n.
enum TODFNode {
  ndDeclaration = 1,          // <?xml version="1.0" encoding="UTF-8" ?>
  ndDocumentMeta = 2,         // the whole of meta.xml after the declaration
  ndDocumentContent = 8,      // opening office:document-content with the namespaces
  ndScripts = 9,              // empty office:scripts
  ndFontFaceDecls = 10,       // opening office:font-face-decls
  ndAutomaticStyles = 11,     // opening office:automatic-styles
  ndBody = 12,                // opening office:body
  ndSpreadsheet = 13,         // opening office:spreadsheet
  ndText = 14,                // opening office:text
  ndTable = 15,               // opening table:table
  ndTableRow = 16,            // opening table:table-row
  ndTableCell = 17,           // opening table:table-cell
  ndParagraph = 18,           // element text:p
  ndTableColumn = 19,         // element table:table-column
  ndFontFace = 20,            // element style:font-face
  ndStyle = 21,               // opening style:style
  ndTableProperties = 22,     // element style:table-properties
  ndTableColumnProperties = 23,
  ndTableRowProperties = 24,
  ndTableCellProperties = 25,
  ndTextProperties = 26,
  ndStyles = 27,              // opening office:styles
  ndDocumentStyles = 28,      // opening office:document-styles with the namespaces
  ndParagraphProperties = 29,
  ndTableHeaderRows = 30,     // opening table:table-header-rows
  ndSpreadsheetManifest = 104,
  ndDocumentContentEnd = 108,
  ndTextManifest = 204,
  ndEmptyAutomaticStyles = 211,
  ndClosing = 1000,           // ndClosing + n closes opening node n
  ndFontFaceDeclsEnd = 1010,
  ndAutomaticStylesEnd = 1011,
  ndBodyEnd = 1012,
  ndSpreadsheetEnd = 1013,
  ndTextEnd = 1014,
  ndTableEnd = 1015,
  ndTableRowEnd = 1016,
  ndTableCellEnd = 1017,
  ndStyleEnd = 1021,
  ndStylesEnd = 1027,
  ndDocumentStylesEnd = 1028,
  ndTableHeaderRowsEnd = 1030,
};

// --- the pieces of content.xml and styles.xml ---
extern const QString ODFFirstPart;            // "first.xml": opening of content.xml
extern const QString ODFFirstStylesPart;      // "firstSt.xml": opening of styles.xml
extern const QString ODFLastPart;             // "last.xml": closing of content.xml
extern const QString ODFFontFacePart;         // "facefont.xml"
extern const QString ODFFontFaceStylesPart;   // "facefontstyles.xml"
extern const QString ODFAutoPart;             // "auto.xml"
extern const QString ODFAutoStylesPart;       // "autoStyles.xml"
extern const QString ODFTablePart;            // "table.xml"

class TBaseODFFile : public TBaseArchiveClass {
public:
  TBaseODFFile();
  ~TBaseODFFile() override;

  TBaseODFType TypeConvert() const { return FTypeConvert; }
  void SetTypeConvert(TBaseODFType value) { FTypeConvert = value; }
  // The time written into meta.xml; the current local time unless a test sets it.
  std::function<QDateTime()> Clock;

  // Closes the part file being written, then removes the scratch folder.
  void DeleteTempFolder() override;
  // A fresh, empty scratch folder for the next package; TypeConvert back to odfUndefined.
  void Renew();
  // The folder skeleton, meta.xml and the manifest.
  void MakeAll();

  // The part file being written (a name relative to the scratch folder) and its XML writer.
  void OpenStream(const QString &FName);
  void OpenWriter();
  void CloseWriter();
  void CloseStream();
  void CheckStatus() const;
  XMLWriter::TXMLWriter &Writer();

  // Writes one node of the vocabulary to the current writer. Text and attributes are used only by
  // the nodes that take them, and are written as given (escape them first).
  void WriteSpecificNode(int NodeType, const XMLWriter::TXMLText &Text = {}, XMLWriter::TXMLAttrs Attrs = {});

  // Writes first.xml, firstSt.xml and last.xml.
  void EndFormingContent();
  // Creates the scratch file target from the bytes of the parts, in order.
  void MergeContent(const QString &target, const QStringList &parts);
  // Deletes the listed scratch files, in order.
  void DeleteList(const QStringList &parts);

  // A whole part written through its own stream and writer, both freed afterwards.
  void WritePart(const QString &FName, const std::function<void()> &write);
  // The bytes write produces through the node vocabulary, rendered into memory; the part file being
  // written gets none of them.
  QByteArray Render(const std::function<void()> &write);

  // Ends the table part and makes the package: the two font blocks declaring fonts (in this
  // order), the automatic and the common styles written by the document's own functions;
  // content.xml and styles.xml merged from the parts, the parts deleted, the scratch folder zipped
  // into the package.
  void AssemblePackage(const std::vector<TOfficeFont> &fonts, const std::function<void()> &writeAutomaticStyles,
                       const std::function<void()> &writeCommonStyles);

private:
  QString TempFile(const QString &name) const;
  void WriteMeta();
  void WriteManifest(const char *mediaType);
  void WriteNamespaces(int NodeType);
  // One font block: a style:font-face for each font whose name this block has not declared yet
  // (names compared exactly), then the block's closing tag.
  void WriteFontFaces(const std::vector<TOfficeFont> &fonts);
  bool CheckFontInList(const QString &FontName) const { return FFontList.contains(FontName); }

  TBaseODFType FTypeConvert = odfUndefined;
  QStringList FFontList;  // font names declared in the current font block
  std::unique_ptr<QFile> FExportStream;
  std::unique_ptr<XMLWriter::TXMLWriter> FExportWriter;
};

// The table cells of a long table: the bytes of a cell are rendered once per look (its style
// names, Key1 and Key2) through the node vocabulary and then copied around each cell's text, so
// that a cell costs what its text costs. write(text) writes one whole cell through WriteSpecificNode;
// it must write the same bytes for the same keys and take no state from the writer.
class TODFCellTemplates {
public:
  void Write(TBaseODFFile &file, const QByteArray &key1, const QByteArray &key2, const QByteArray &text,
             const std::function<void(const QByteArray &text)> &write);
  void Clear() { FEntries.clear(); }

private:
  struct TEntry {
    QByteArray Key1, Key2;
    TCellMarkup Markup;
  };
  std::vector<TEntry> FEntries;
  size_t FLast = 0;
};

// --- ODF text escaping ---

// Text as the content of a text:p, UTF-8: "&", ">", "<" and double quote become "&amp;", "&gt;",
// "&lt;" and "&quot;"; a single space between words stays a space, any other run of spaces (leading,
// trailing, several, next to a tab or a line end) is written as <text:s/> or <text:s text:c="n"/>;
// a tab becomes <text:tab/>, a line end (LF, CR or CR LF) <text:line-break/>; characters XML cannot
// carry (control characters, unpaired surrogates, U+FFFE, U+FFFF) become U+FFFD.
QByteArray ODFText(QStringView S);
void AppendODFText(QByteArray &out, QStringView S);
// Text of a spreadsheet cell, the content of its text:p: as ODFText, but every line end ends the
// paragraph and starts the next ("</text:p><text:p>"), the lines of a cell as spreadsheets write
// and read them.
QByteArray ODSCellText(QStringView S);
void AppendODSCellText(QByteArray &out, QStringView S);
// Text as the content of a Word text run's w:t marked xml:space="preserve": escaped as ODFText but
// with spaces kept as they are, a tab as "</w:t><w:tab/><w:t xml:space="preserve">" and a line end
// as the same around <w:br/>.
// Appends the bytes of the scratch file part to out (open for writing, at its end).
void AppendTempFile(QFile &out, const QString &part);

QByteArray DocxText(QStringView S);
void AppendDocxText(QByteArray &out, QStringView S);
// Text as an attribute value: markup characters escaped as above, spaces kept, tab, line feed and
// carriage return as character references, characters XML cannot carry as U+FFFD.
QByteArray ODFAttribute(QStringView S);

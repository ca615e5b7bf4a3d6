#include "DocxFileMaker.h"

#include "ODFFile.h"
#include "export/core/ExportColumns.h"
#include "export/core/ExportError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using XMLWriter::TXMLText;
using XMLWriter::TXMLWriter;

namespace {

// --- ECMA-376 (first edition) names ---
constexpr const char *NsPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char *NsContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char *NsCoreProperties = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char *NsRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char *NsExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char *NsDocPropsVTypes = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr const char *NsWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char *NsWordDrawing = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char *NsMarkupCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char *NsSchemaLibrary = "http://schemas.openxmlformats.org/schemaLibrary/2006/2/main";
constexpr const char *NsO12 = "http://schemas.microsoft.com/office/2004/7/core";
constexpr const char *NsMath = "http://schemas.microsoft.com/office/omml/2004/12/core";
constexpr const char *NsOffice = "urn:schemas-microsoft-com:office:office";
constexpr const char *NsVml = "urn:schemas-microsoft-com:vml";
constexpr const char *NsWord10 = "urn:schemas-microsoft-com:office:word";
constexpr const char *NsDc = "http://purl.org/dc/elements/1.1/";
constexpr const char *NsDcTerms = "http://purl.org/dc/terms/";
constexpr const char *NsDcmiType = "http://purl.org/dc/dcmitype/";
constexpr const char *NsXsi = "http://www.w3.org/2001/XMLSchema-instance";

constexpr const char *RelExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
constexpr const char *RelCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char *RelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char *RelWebSettings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/webSettings";
constexpr const char *RelSettings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr const char *RelFontTable = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable";
constexpr const char *RelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

constexpr const char *RowRsid = "003E55F7";
// The language of the text, so that spell checkers take it as Czech.
constexpr const char *Language = "cs-CZ";

// The A4 page of the section, in twips, and its margins (top, right, bottom, left).
struct TPageLayout {
  const char *Width, *Height, *Top, *Right, *Bottom, *Left;
  int TextWidth;  // the page's width less its left and right margins
};
constexpr TPageLayout PortraitPage = {"11906", "16838", "1134", "850", "1134", "1701", 11906 - 850 - 1701};
constexpr TPageLayout LandscapePage = {"16838", "11906", "1701", "1134", "850", "1134", 16838 - 1134 - 1134};

const TPageLayout &PageLayout(TExportPageOrientation orientation) {
  return orientation == poLandscape ? LandscapePage : PortraitPage;
}

const char *const Folders[] = {"_rels", "docProps", "word", "word/_rels", "word/theme"};

const QString DocumentPart = QStringLiteral("word/document.xml");

// DocxColor as six bytes on the stack: the cells of a long table are coloured without a string
// being formatted for each.
struct TColorHex {
  explicit TColorHex(TColor color) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 3; ++i) {
      const unsigned byte = (color >> (8 * i)) & 0xFF;
      Hex[2 * i] = digits[byte >> 4];
      Hex[2 * i + 1] = digits[byte & 0xF];
    }
  }
  QByteArrayView View() const { return QByteArrayView(Hex, 6); }
  char Hex[6];
};

}  // namespace

TDocxFileMaker::TDocxFileMaker(TExporter *AOwner, const QString &ExportFile, TBaseArchiveClass &zipper)
    : FOwner(AOwner), FZipper(zipper), FExportFileName(ExportFile) {
  SetPageOrientation(poPortrait);
}

void TDocxFileMaker::SetPageOrientation(TExportPageOrientation value) {
  FPageOrientation = value;
  UpdateColumnWidth();
}

void TDocxFileMaker::SetColumnsCount(int value) {
  FColumnsCount = value;
  UpdateColumnWidth();
}

// The columns share the text width of the page, so that the table is printed whole.
void TDocxFileMaker::UpdateColumnWidth() {
  const int width = PageLayout(FPageOrientation).TextWidth;
  FCellWidth = QByteArray::number(FColumnsCount > 0 ? width / FColumnsCount : width);
}

TDocxFileMaker::~TDocxFileMaker() = default;

QString TDocxFileMaker::TempFile(const QString &name) const { return FTempDir + QLatin1Char('/') + name; }

void TDocxFileMaker::CreateFolders() {
  FZipper.CreateTempFolder();
  FTempDir = FZipper.TempPath();
  for (const char *folder : Folders)
    FZipper.MakeTempFolder(QString::fromLatin1(folder));
}

bool TDocxFileMaker::FoldersExist() const {
  if (FTempDir.isEmpty() || !QFileInfo(FTempDir).isDir())
    return false;
  for (const char *folder : Folders)
    if (!QFileInfo(TempFile(QString::fromLatin1(folder))).isDir())
      return false;
  return true;
}

void TDocxFileMaker::WritePart(const QString &name, const std::function<void(TXMLWriter &)> &write) {
  QFile file(TempFile(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EExportError(QStringLiteral("Could not initialize temporary files: %1 (%2)")
                           .arg(file.errorString(), QDir::toNativeSeparators(file.fileName())));
  TXMLWriter writer(&file);
  writer.CreateProcessingInstruction(QStringLiteral("1.0"), QStringLiteral("UTF-8"), QStringLiteral("yes"));
  write(writer);
  writer.Flush();
  if (!file.flush())
    throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

// --- the fixed parts ---

void TDocxFileMaker::FillCommonData() {
  WritePart(QStringLiteral("_rels/.rels"), [this](TXMLWriter &w) { WriteRelationships(w); });
  WritePart(QStringLiteral("docProps/app.xml"), [this](TXMLWriter &w) { WriteAppProperties(w); });
  WritePart(QStringLiteral("docProps/core.xml"), [this](TXMLWriter &w) { WriteCoreProperties(w); });
  WritePart(QStringLiteral("word/_rels/document.xml.rels"), [this](TXMLWriter &w) { WriteDocumentRelationships(w); });
  WritePart(QStringLiteral("word/fontTable.xml"), [this](TXMLWriter &w) { WriteFontTable(w); });
  WritePart(QStringLiteral("word/settings.xml"), [this](TXMLWriter &w) { WriteSettings(w); });
  WritePart(QStringLiteral("word/styles.xml"), [this](TXMLWriter &w) { WriteStyles(w); });
  WritePart(QStringLiteral("word/webSettings.xml"), [this](TXMLWriter &w) { WriteWebSettings(w); });
  WritePart(QStringLiteral("[Content_Types].xml"), [this](TXMLWriter &w) { WriteContentTypes(w); });
}

void TDocxFileMaker::WriteRelationships(TXMLWriter &w) {
  w.BeginNode("Relationships", {"xmlns"}, {NsPackageRelationships});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId3", RelExtendedProperties, "docProps/app.xml"});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId2", RelCoreProperties, "docProps/core.xml"});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId1", RelOfficeDocument, "word/document.xml"});
  w.EndNode(true);
}

void TDocxFileMaker::WriteAppProperties(TXMLWriter &w) {
  w.BeginNode("Properties", {"xmlns", "xmlns:vt"}, {NsExtendedProperties, NsDocPropsVTypes});
  w.CreateFullNode("Template", "Normal.dotm");
  w.CreateFullNode("TotalTime", "1");
  w.CreateFullNode("Pages", "1");
  w.CreateFullNode("Words", "0");
  w.CreateFullNode("Characters", "0");
  w.CreateFullNode("Application", "Microsoft Office Word");
  w.CreateFullNode("DocSecurity", "0");
  w.CreateFullNode("Lines", "1");
  w.CreateFullNode("Paragraphs", "1");
  w.CreateFullNode("ScaleCrop", "false");
  w.CreateFullNode("Company", "");
  w.CreateFullNode("LinksUpToDate", "false");
  w.CreateFullNode("CharactersWithSpaces", "0");
  w.CreateFullNode("SharedDoc", "false");
  w.CreateFullNode("HyperlinksChanged", "false");
  w.CreateFullNode("AppVersion", "12.0000");
  w.EndNode(true);
}

void TDocxFileMaker::WriteCoreProperties(TXMLWriter &w) {
  w.BeginNode("cp:coreProperties", {"xmlns:cp", "xmlns:dc", "xmlns:dcterms", "xmlns:dcmitype", "xmlns:xsi"},
              {NsCoreProperties, NsDc, NsDcTerms, NsDcmiType, NsXsi});
  w.CreateFullNode("dc:title", "");
  w.CreateFullNode("dc:subject", "");
  w.CreateFullNode("dc:creator", "User");
  w.CreateFullNode("cp:keywords", "");
  w.CreateFullNode("dc:description", "");
  w.CreateFullNode("cp:lastModifiedBy", "User");
  w.CreateFullNode("cp:revision", "1");
  w.CreateFullNode("dcterms:created", {"xsi:type"}, {"dcterms:W3CDTF"}, "2006-10-09T09:46:00Z");
  w.CreateFullNode("dcterms:modified", {"xsi:type"}, {"dcterms:W3CDTF"}, "2006-10-09T09:47:00Z");
  w.EndNode(true);
}

void TDocxFileMaker::WriteDocumentRelationships(TXMLWriter &w) {
  w.BeginNode("Relationships", {"xmlns"}, {NsPackageRelationships});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId3", RelWebSettings, "webSettings.xml"});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId2", RelSettings, "settings.xml"});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId4", RelFontTable, "fontTable.xml"});
  w.CreateFullNode("Relationship", {"Id", "Type", "Target"}, {"rId1", RelStyles, "styles.xml"});
  w.EndNode(true);
}

// The styles the document names: the table style "TableGrid", which adds no formatting of its own,
// and the document's defaults, the font and size the cells leave unsaid (Calibri, 11 points) and
// the language.
void TDocxFileMaker::WriteStyles(TXMLWriter &w) {
  w.BeginNode("w:styles", {"xmlns:w"}, {NsWordMain});
  w.BeginNode("w:docDefaults");
  w.BeginNode("w:rPrDefault");
  w.BeginNode("w:rPr");
  w.CreateFullNode("w:rFonts", {"w:ascii", "w:hAnsi", "w:cs"}, {"Calibri", "Calibri", "Calibri"});
  w.CreateFullNode("w:sz", {"w:val"}, {"22"});
  w.CreateFullNode("w:szCs", {"w:val"}, {"22"});
  w.CreateFullNode("w:lang", {"w:val"}, {Language});
  w.EndNode(true);
  w.EndNode(true);
  w.EndNode(true);
  w.BeginNode("w:style", {"w:type", "w:styleId"}, {"table", "TableGrid"});
  w.CreateFullNode("w:name", {"w:val"}, {"Table Grid"});
  w.EndNode(true);
  w.EndNode(true);
}

void TDocxFileMaker::WriteFontTable(TXMLWriter &w) {
  struct TFont {
    const char *Name, *Panose, *Family, *Usb0, *Usb1, *Usb2, *Csb0;
  };
  static const TFont fonts[] = {
      {"Calibri", "020F0502020204030204", "swiss", "A00002EF", "4000207B", "00000000", "0000009F"},
      {"Times New Roman", "02020603050405020304", "roman", "20002A87", "80000000", "00000008", "000001FF"},
      {"Cambria", "02040503050406030204", "roman", "A00002EF", "4000004B", "00000000", "0000009F"},
  };
  w.BeginNode("w:fonts", {"xmlns:r", "xmlns:w"}, {NsRelationships, NsWordMain});
  for (const TFont &font : fonts) {
    w.BeginNode("w:font", {"w:name"}, {font.Name});
    w.CreateFullNode("w:panose1", {"w:val"}, {font.Panose});
    w.CreateFullNode("w:charset", {"w:val"}, {"CC"});
    w.CreateFullNode("w:family", {"w:val"}, {font.Family});
    w.CreateFullNode("w:pitch", {"w:val"}, {"variable"});
    w.CreateFullNode("w:sig", {"w:usb0", "w:usb1", "w:usb2", "w:usb3", "w:csb0", "w:csb1"},
                     {font.Usb0, font.Usb1, font.Usb2, "00000000", font.Csb0, "00000000"});
    w.EndNode(true);
  }
  w.EndNode(true);
}

void TDocxFileMaker::WriteSettings(TXMLWriter &w) {
  w.BeginNode("w:settings", {"xmlns:o", "xmlns:r", "xmlns:m", "xmlns:v", "xmlns:w10", "xmlns:w", "xmlns:sl"},
              {NsOffice, NsRelationships, NsMath, NsVml, NsWord10, NsWordMain, NsSchemaLibrary});
  w.CreateFullNode("w:defaultTabStop", {"w:val"}, {"708"});
  w.CreateFullNode("w:characterSpacingControl", {"w:val"}, {"dontCompress"});
  w.CreateFullNode("w:compat", "");
  w.BeginNode("w:rsids");
  w.CreateFullNode("w:rsidRoot", {"w:val"}, {"0072099D"});
  w.CreateFullNode("w:rsid", {"w:val"}, {"0072099D"});
  w.CreateFullNode("w:rsid", {"w:val"}, {"00E86975"});
  w.EndNode(true);
  w.CreateFullNode("w:themeFontLang", {"w:val"}, {"ru-RU"});
  w.CreateFullNode("w:clrSchemeMapping",
                   {"w:bg1", "w:t1", "w:bg2", "w:t2", "w:accent1", "w:accent2", "w:accent3", "w:accent4",
                    "w:accent5", "w:accent6", "w:hyperlink", "w:followedHyperlink"},
                   {"light1", "dark1", "light2", "dark2", "accent1", "accent2", "accent3", "accent4", "accent5",
                    "accent6", "hyperlink", "followedHyperlink"});
  w.BeginNode("w:shapeDefaults");
  w.CreateFullNode("o:shapedefaults", {"v:ext", "spidmax"}, {"edit", "2050"});
  w.BeginNode("o:shapelayout", {"v:ext"}, {"edit"});
  w.CreateFullNode("o:idmap", {"v:ext", "data"}, {"edit", "1"});
  w.EndNode(true);
  w.EndNode(true);
  w.EndNode(true);
}

void TDocxFileMaker::WriteWebSettings(TXMLWriter &w) {
  w.BeginNode("w:webSettings", {"xmlns:r", "xmlns:w"}, {NsRelationships, NsWordMain});
  w.CreateFullNode("w:optimizeForBrowser", "");
  w.CreateFullNode("w:allowPNG", "");
  w.EndNode(true);
}

void TDocxFileMaker::WriteContentTypes(TXMLWriter &w) {
  w.BeginNode("Types", {"xmlns"}, {NsContentTypes});
  w.CreateFullNode("Default", {"Extension", "ContentType"},
                   {"rels", "application/vnd.openxmlformats-package.relationships+xml"});
  w.CreateFullNode("Default", {"Extension", "ContentType"}, {"xml", "application/xml"});
  const std::pair<const char *, const char *> overrides[] = {
      {"/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
      {"/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
      {"/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"},
      {"/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
      {"/word/fontTable.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"},
      {"/word/webSettings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.webSettings+xml"},
      {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
  };
  for (const auto &[part, type] : overrides)
    w.CreateFullNode("Override", {"PartName", "ContentType"}, {part, type});
  w.EndNode(true);
}

// --- word/document.xml ---
// Every closing tag of the document goes without a line end; elements written whole end with one.

void TDocxFileMaker::PrepareExport() {
  auto file = std::make_unique<QFile>(TempFile(DocumentPart));
  // The XML writer hands over large blocks; a second buffer would only copy them again.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EExportError(QStringLiteral("Could not initialize temporary files: %1 (%2)")
                           .arg(file->errorString(), QDir::toNativeSeparators(file->fileName())));
  FExportStream = std::move(file);
  FExportWriter = std::make_unique<TXMLWriter>(FExportStream.get());
  TXMLWriter &w = *FExportWriter;
  w.CreateProcessingInstruction(QStringLiteral("1.0"), QStringLiteral("UTF-8"), QStringLiteral("yes"));
  w.BeginNode("w:document",
              {"xmlns:ve", "xmlns:o", "xmlns:o12", "xmlns:r", "xmlns:m", "xmlns:v", "xmlns:wp", "xmlns:w10", "xmlns:w"},
              {NsMarkupCompatibility, NsOffice, NsO12, NsRelationships, NsMath, NsVml, NsWordDrawing, NsWord10,
               NsWordMain});
  w.BeginNode("w:body");
  w.BeginNode("w:tbl");
  w.BeginNode("w:tblPr");
  w.CreateFullNode("w:tblStyle", {"w:val"}, {"TableGrid"});
  w.CreateFullNode("w:tblW", {"w:w", "w:type"}, {"0", "auto"});
  w.CreateFullNode("w:tblLook", {"w:val"}, {"04A0"});
  w.EndNode(false);
}

void TDocxFileMaker::SetIsColumnsSectionReady(bool value) {
  if (!value || FIsColumnsSectionReady)
    return;
  TXMLWriter &w = *FExportWriter;
  w.BeginNode("w:tblGrid");
  for (int i = 0; i < FColumnsCount; ++i)
    w.CreateFullNode("w:gridCol", {"w:w"}, {FCellWidth});
  w.EndNode(false);
  FIsColumnsSectionReady = true;
}

void TDocxFileMaker::BeginRow(bool repeated) {
  TXMLWriter &w = *FExportWriter;
  w.BeginNode("w:tr", {"w:rsidR", "w:rsidTr"}, {RowRsid, RowRsid});
  if (repeated) {  // printed again at the top of every page
    w.BeginNode("w:trPr");
    w.CreateFullNode("w:tblHeader", "");
    w.EndNode(false);
  }
}

// The bytes of one cell for a style and border, rendered once by WriteCell and then copied for every
// cell that looks the same.
struct TDocxFileMaker::TCellTemplate {
  TDocxCellStyle Style;
  bool Bordered = false;
  TDocxBorder Border;
  TCellMarkup Markup;
};

namespace {

bool SameStyle(const TDocxCellStyle &a, const TDocxCellStyle &b) {
  return a.Font == b.Font && a.UseBackground == b.UseBackground && a.BackgroundColor == b.BackgroundColor &&
         a.UseHighlight == b.UseHighlight && a.HighlightColor == b.HighlightColor && a.Alignment == b.Alignment;
}

}  // namespace

void TDocxFileMaker::AddCell(const QByteArray &text, const TDocxCellStyle &style, const TDocxBorder *border) {
  const TCellMarkup &cell = CellTemplate(style, border).Markup;
  TXMLWriter &w = *FExportWriter;
  if (!cell.Split) {
    WriteCell(w, text, style, border);
    return;
  }
  // As WriteCell's first BeginNode: the row's start tag is closed before the first cell.
  w.CloseStartTag();
  cell.Write(w, text);
}

const TDocxFileMaker::TCellTemplate &TDocxFileMaker::CellTemplate(const TDocxCellStyle &style,
                                                                   const TDocxBorder *border) {
  auto matches = [&](const TCellTemplate &t) {
    return t.Bordered == (border != nullptr) &&
           (!border || (t.Border.Style == border->Style && t.Border.Color == border->Color)) &&
           SameStyle(t.Style, style);
  };
  if (FLastTemplate < FCellTemplates.size() && matches(*FCellTemplates[FLastTemplate]))
    return *FCellTemplates[FLastTemplate];
  for (size_t i = 0; i < FCellTemplates.size(); ++i)
    if (matches(*FCellTemplates[i])) {
      FLastTemplate = i;
      return *FCellTemplates[i];
    }

  auto render = [&](const QByteArray &text) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXMLWriter w(&buffer);
    WriteCell(w, text, style, border);
    w.Flush();
    return buffer.data();
  };
  auto cell = std::make_unique<TCellTemplate>();
  cell->Style = style;
  cell->Bordered = border != nullptr;
  if (border)
    cell->Border = *border;
  cell->Markup = TCellMarkup::Make(render);
  FCellTemplates.push_back(std::move(cell));
  FLastTemplate = FCellTemplates.size() - 1;
  return *FCellTemplates.back();
}

void TDocxFileMaker::WriteCell(TXMLWriter &w, const QByteArray &text, const TDocxCellStyle &style,
                               const TDocxBorder *border) {
  w.BeginNode("w:tc");
  w.BeginNode("w:tcPr");
  w.CreateFullNode("w:tcW", {"w:w", "w:type"}, {FCellWidth, "dxa"});
  if (border) {
    if (FBorderWord.isNull() || FBorderWordStyle != border->Style) {
      FBorderWord = DocxBorderWord(border->Style).toUtf8();
      FBorderWordStyle = border->Style;
    }
    const QByteArray &word = FBorderWord;
    const TColorHex colorHex(border->Color);
    const QByteArrayView color = colorHex.View();
    w.BeginNode("w:tcBorders");
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right"})
      w.CreateFullNode(side, {"w:val", "w:sz", "w:space", "w:color"}, {word, "4", "0", color});
    w.EndNode(false);
  }
  if (style.UseBackground && style.BackgroundColor != clWhite)
    w.CreateFullNode("w:shd", {"w:val", "w:color", "w:fill"}, {"clear", "auto", TColorHex(style.BackgroundColor).View()});
  w.EndNode(false);

  w.BeginNode("w:p");
  w.BeginNode("w:pPr");
  switch (style.Alignment) {
  case caLeft: break;
  case caRight: w.CreateFullNode("w:jc", {"w:val"}, {"right"}); break;
  case caCenter: w.CreateFullNode("w:jc", {"w:val"}, {"center"}); break;
  case caJustify: w.CreateFullNode("w:jc", {"w:val"}, {"both"}); break;
  }
  w.BeginNode("w:rPr");
  w.CreateFullNode("w:lang", {"w:val"}, {Language});
  w.EndNode(false);
  w.EndNode(false);

  w.BeginNode("w:r", {"w:rsidR"}, {RowRsid});
  w.BeginNode("w:rPr");
  const TOfficeFont &font = style.Font;
  if (font.Color != clBlack)
    w.CreateFullNode("w:color", {"w:val"}, {TColorHex(font.Color).View()});
  if (font.Name != QLatin1String("Calibri")) {
    const QByteArray name = ODFAttribute(font.Name);
    w.CreateFullNode("w:rFonts", {"w:ascii", "w:hAnsi", "w:cs"}, {name, name, name});
  }
  if (font.Size != 11) {
    const QByteArray halfPoints = QByteArray::number(font.Size * 2);
    w.CreateFullNode("w:sz", {"w:val"}, {halfPoints});
    w.CreateFullNode("w:szCs", {"w:val"}, {halfPoints});
  }
  if (font.Bold)
    w.CreateFullNode("w:b", "");
  if (font.Italic)
    w.CreateFullNode("w:i", "");
  if (font.Underline)
    w.CreateFullNode("w:u", {"w:val"}, {"single"});
  if (font.StrikeOut)
    w.CreateFullNode("w:strike", "");
  if (style.UseHighlight && style.HighlightColor != hcNone)
    w.CreateFullNode("w:highlight", {"w:val"}, {DocxHighlight(style.HighlightColor)});
  w.CreateFullNode("w:lang", {"w:val"}, {Language});
  w.EndNode(false);
  // The text keeps its spaces; its tabs and line ends close the w:t around <w:tab/> and <w:br/>.
  w.CreateFullNode("w:t", {"xml:space"}, {"preserve"}, text);
  w.EndNode(false);
  w.EndNode(false);
  w.EndNode(false);
}

void TDocxFileMaker::AddCaptionRow(int counter, const TExportColumns &columns, const TDocxBorder *border,
                                   const TDocxCellStyle &style) {
  Q_UNUSED(counter);
  BeginRow(true);
  for (int i = 0; i < columns.Count(); ++i)
    AddCell(DocxText(columns[i].Caption), style, border);
  FExportWriter->EndNode(false);
}

void TDocxFileMaker::AddDataRow(int counter, const QVector<QByteArray> &values, const TDocxBorder *border,
                                const std::function<const TDocxCellStyle &(int)> &styleOf) {
  Q_UNUSED(counter);
  BeginRow();
  for (int i = 0; i < values.size(); ++i)
    AddCell(values[i], styleOf(i), border);
  FExportWriter->EndNode(false);
}

void TDocxFileMaker::AddTextRow(int counter, const QString &text, const TDocxCellStyle &style) {
  Q_UNUSED(counter);
  BeginRow();
  AddCell(DocxText(text), style, nullptr);
  FExportWriter->EndNode(false);
}

void TDocxFileMaker::FinishExport(TExportPageOrientation APageOrientation) {
  TXMLWriter &w = *FExportWriter;
  w.EndNode(false);  // w:tbl
  w.CreateFullNode("w:p", "");
  w.BeginNode("w:sectPr", {"w:rsidR", "w:rsidSect"}, {"00584319", "00584319"});
  const TPageLayout &page = PageLayout(APageOrientation);
  if (APageOrientation == poLandscape)
    w.CreateFullNode("w:pgSz", {"w:w", "w:h", "w:orient"}, {page.Width, page.Height, "landscape"});
  else
    w.CreateFullNode("w:pgSz", {"w:w", "w:h"}, {page.Width, page.Height});
  w.CreateFullNode("w:pgMar", {"w:top", "w:right", "w:bottom", "w:left", "w:header", "w:footer", "w:gutter"},
                   {page.Top, page.Right, page.Bottom, page.Left, "708", "708", "0"});
  w.CreateFullNode("w:cols", {"w:space"}, {"708"});
  w.CreateFullNode("w:docGrid", {"w:linePitch"}, {"360"});
  w.EndNode(false);  // w:sectPr
  w.EndNode(false);  // w:body
  w.EndNode(false);  // w:document

  std::unique_ptr<TXMLWriter> writer = std::move(FExportWriter);
  std::unique_ptr<QFile> file = std::move(FExportStream);
  writer->Flush();
  if (!file->flush())
    throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
  file->close();
}

void TDocxFileMaker::CompressFile() {
  FZipper.SetFileName(FExportFileName);
  FZipper.Compress();
}

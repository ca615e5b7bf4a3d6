#include "DocxFileMaker.h"

#include "ODFFile.h"
#include "export/core/ExportColumns.h"
#include "export/core/ExportError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <numeric>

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
// The table's rows while the export runs; not a part of the package.
const QString RowsPart = QStringLiteral("document.rows");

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
    : FOwner(AOwner), FZipper(zipper), FExportFileName(ExportFile) {}

void TDocxFileMaker::SetColumnsCount(int value) {
  FColumnsCount = value;
  FColumnNeeds.assign(size_t(qMax(0, value)), TColumnNeed());
}

void TDocxFileMaker::SetBorder(const TDocxBorder *border) {
  FBordered = border != nullptr;
  if (border)
    FBorder = *border;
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

// The styles the document names: the paragraph styles of the cells, and the document's defaults, the
// font and size the cells leave unsaid (Calibri, 11 points) and the language.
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
  TDocxCellStyle defaultLook;  // what a style without a property of its own takes
  for (const TDocxParagraphStyle &style : FStyles)
    if (style.Default)
      defaultLook = style.Look;
  for (const TDocxParagraphStyle &style : FStyles)
    WriteParagraphStyle(w, style, defaultLook);
  w.EndNode(true);
}

// A cell's look as a paragraph style: its alignment, always stated, and the run properties that
// differ from the document's defaults, in the order of the schema. A style that is not the default
// states as well every property the default style sets, so that it does not depend on whether a
// reader derives it from the document's defaults or from the default style.
void TDocxFileMaker::WriteParagraphStyle(TXMLWriter &w, const TDocxParagraphStyle &style,
                                         const TDocxCellStyle &defaultLook) {
  const TDocxCellStyle &look = style.Look;
  const TDocxCellStyle plain;  // the document's defaults: Calibri 11, no style, black, no highlight
  const TOfficeFont &font = look.Font;
  const TOfficeFont &base = style.Default ? plain.Font : defaultLook.Font;
  const bool highlight = look.UseHighlight && look.HighlightColor != hcNone;
  const bool baseHighlight = !style.Default && defaultLook.UseHighlight && defaultLook.HighlightColor != hcNone;
  // A property is stated when this style or the style it could be taken from differs from the
  // document's defaults.
  auto stated = [&](auto value, auto baseValue, auto plainValue) { return value != plainValue || baseValue != plainValue; };
  const bool fonts = stated(font.Name, base.Name, plain.Font.Name);
  const bool bold = stated(font.Bold, base.Bold, false);
  const bool italic = stated(font.Italic, base.Italic, false);
  const bool strike = stated(font.StrikeOut, base.StrikeOut, false);
  const bool color = stated(font.Color, base.Color, plain.Font.Color);
  const bool size = stated(font.Size, base.Size, plain.Font.Size);
  const bool marked = highlight || baseHighlight;
  const bool underline = stated(font.Underline, base.Underline, false);

  if (style.Default)
    w.BeginNode("w:style", {"w:type", "w:default", "w:styleId"}, {"paragraph", "1", style.Id});
  else
    w.BeginNode("w:style", {"w:type", "w:customStyle", "w:styleId"}, {"paragraph", "1", style.Id});
  w.CreateFullNode("w:name", {"w:val"}, {style.Id});
  w.BeginNode("w:pPr");
  static const char *const alignments[] = {"left", "right", "center", "both"};
  w.CreateFullNode("w:jc", {"w:val"}, {alignments[look.Alignment]});
  w.EndNode(true);
  if (fonts || bold || italic || strike || color || size || marked || underline) {
    w.BeginNode("w:rPr");
    if (fonts) {
      const QByteArray name = ODFAttribute(font.Name);
      w.CreateFullNode("w:rFonts", {"w:ascii", "w:hAnsi", "w:cs"}, {name, name, name});
    }
    auto toggle = [&w](const char *name, bool on) {
      if (on)
        w.CreateFullNode(name, "");
      else
        w.CreateFullNode(name, {"w:val"}, {"0"});
    };
    if (bold)
      toggle("w:b", font.Bold);
    if (italic)
      toggle("w:i", font.Italic);
    if (strike)
      toggle("w:strike", font.StrikeOut);
    if (color)
      w.CreateFullNode("w:color", {"w:val"}, {TColorHex(font.Color).View()});
    if (size) {
      const QByteArray halfPoints = QByteArray::number(font.Size * 2);
      w.CreateFullNode("w:sz", {"w:val"}, {halfPoints});
      w.CreateFullNode("w:szCs", {"w:val"}, {halfPoints});
    }
    if (marked)
      w.CreateFullNode("w:highlight", {"w:val"}, {highlight ? DocxHighlight(look.HighlightColor) : QStringLiteral("none")});
    if (underline)
      w.CreateFullNode("w:u", {"w:val"}, {font.Underline ? "single" : "none"});
    w.EndNode(true);
  }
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

// --- column widths ---

namespace {

// Advance widths, in thousandths of an em, of the printable ASCII characters (32 to 126) of a broad
// sans-serif (DejaVu Sans), regular and bold: at least as wide as Calibri and the fonts that stand
// in for it where it is missing, so that a word measured here fits its column in any of them.
constexpr short SansAdvance[95] = {
    318, 401, 460, 838, 637, 951, 780, 275, 391, 391, 500, 838, 318, 361, 318, 337, 637, 637, 637,
    637, 637, 637, 637, 637, 637, 637, 337, 337, 838, 838, 838, 531, 1000, 685, 687, 699, 771, 632,
    576, 775, 752, 295, 295, 656, 558, 863, 749, 788, 604, 788, 695, 635, 611, 732, 685, 989, 686,
    611, 686, 391, 337, 391, 838, 500, 500, 613, 635, 550, 635, 616, 353, 635, 634, 278, 278, 580,
    278, 975, 634, 612, 635, 635, 412, 521, 393, 634, 592, 818, 592, 592, 525, 637, 337, 637, 838,
};
constexpr short SansBoldAdvance[95] = {
    349, 457, 521, 838, 696, 1002, 873, 307, 458, 458, 523, 838, 380, 416, 380, 366, 696, 696, 696,
    696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 581, 1000, 774, 763, 734, 831, 684,
    684, 821, 837, 373, 373, 775, 638, 996, 837, 851, 733, 851, 771, 721, 683, 813, 774, 1104, 771,
    725, 726, 458, 366, 458, 838, 500, 500, 675, 716, 593, 716, 679, 436, 716, 712, 343, 343, 666,
    343, 1042, 712, 688, 716, 716, 494, 596, 479, 712, 652, 924, 646, 652, 583, 712, 366, 712, 838,
};

// Characters outside the table: letters of other scripts about as wide as a wide Latin letter,
// those of the East Asian scripts a whole em.
int Advance(char32_t c, bool bold) {
  const short *table = bold ? SansBoldAdvance : SansAdvance;
  if (c >= 32 && c <= 126)
    return table[c - 32];
  // Accented letters are as wide as their base letter ("č" as "c").
  const QString decomposed = QChar::decomposition(c);
  if (!decomposed.isEmpty()) {
    const char16_t base = decomposed.at(0).unicode();
    if (base >= 32 && base <= 126)
      return table[base - 32];
  }
  switch (QChar::script(c)) {
  case QChar::Script_Han:
  case QChar::Script_Hiragana:
  case QChar::Script_Katakana:
  case QChar::Script_Hangul:
  case QChar::Script_Yi:
  case QChar::Script_Bopomofo:
    return 1000;
  default:
    break;
  }
  // Pictographs (dice, faces) take an em as well.
  return c >= 0x2000 ? 1000 : 800;
}

// The margins a table cell keeps left and right of its text (Word's 0.19 cm each), and what is added
// beyond the measured text so that rounding in the reader never moves a word to the next line.
constexpr int CellMargins = 2 * 108;
constexpr int ColumnSlack = 60;
// The step of the default tab stops, twips.
constexpr int TabStop = 708;

}  // namespace

std::pair<int, int> DocxTextWidths(QStringView text, const TOfficeFont &font) {
  // Thousandths of an em, to twips: an em is the font size, 20 twips a point.
  auto twips = [&font](qint64 width) { return int((width * font.Size * 20 + 999) / 1000); };
  qint64 word = 0, line = 0, widestWord = 0, widestLine = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      widestWord = qMax(widestWord, word);
      word = 0;
      if (c == u' ') {
        line += Advance(c, font.Bold);
      } else if (c == u'\t') {
        // To the next default tab stop.
        line = (twips(line) / TabStop + 1) * TabStop * 1000 / (qMax(1, font.Size) * 20);
      } else {
        widestLine = qMax(widestLine, line);
        line = 0;
      }
      continue;
    }
    const int advance = Advance(c, font.Bold);
    word += advance;
    line += advance;
  }
  widestWord = qMax(widestWord, word);
  widestLine = qMax(widestLine, line);
  return {twips(widestWord), twips(widestLine)};
}

namespace {

qint64 Sum(const std::vector<int> &widths) { return std::accumulate(widths.begin(), widths.end(), qint64(0)); }

// from plus shares of room given in proportion to to - from, counted from the table's left edge so
// that the widths add up exactly.
std::vector<int> Share(const std::vector<int> &from, const std::vector<int> &to, qint64 room) {
  std::vector<int> widths;
  qint64 lacking = 0;
  for (size_t i = 0; i < from.size(); ++i)
    lacking += to[i] - from[i];
  qint64 lacked = 0, given = 0;
  for (size_t i = 0; i < from.size(); ++i) {
    lacked += to[i] - from[i];
    const qint64 share = lacking > 0 ? lacked * room / lacking : 0;
    widths.push_back(from[i] + int(share - given));
    given = share;
  }
  return widths;
}

}  // namespace

std::vector<int> DocxColumnWidths(const std::vector<std::vector<int>> &levels, int textWidth) {
  if (levels.empty())
    return {};
  const std::vector<int> &first = levels.front();
  if (Sum(first) > textWidth) {
    // Not even the words fit: in proportion to them.
    return Share(std::vector<int>(first.size(), 0), first, textWidth);
  }
  size_t fitting = 0;
  while (fitting + 1 < levels.size() && Sum(levels[fitting + 1]) <= textWidth)
    ++fitting;
  if (fitting + 1 == levels.size())
    return levels.back();
  return Share(levels[fitting], levels[fitting + 1], textWidth - Sum(levels[fitting]));
}

void TDocxFileMaker::MeasureCell(int i, const QString &text, int style, bool record) {
  if (i < 0 || i >= int(FColumnNeeds.size()) || text.isEmpty())
    return;
  const auto [word, line] = DocxTextWidths(text, FStyles[size_t(style)].Look.Font);
  TColumnNeed &need = FColumnNeeds[size_t(i)];
  need.Word = qMax(need.Word, word);
  need.Line = qMax(need.Line, line);
  if (record)
    need.RecordLine = qMax(need.RecordLine, line);
}

// --- word/document.xml ---
// Every closing tag of the document goes without a line end; elements written whole end with one.

void TDocxFileMaker::PrepareExport() {
  auto file = std::make_unique<QFile>(TempFile(RowsPart));
  // The XML writer hands over large blocks; a second buffer would only copy them again.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EExportError(QStringLiteral("Could not initialize temporary files: %1 (%2)")
                           .arg(file->errorString(), QDir::toNativeSeparators(file->fileName())));
  FExportStream = std::move(file);
  FExportWriter = std::make_unique<TXMLWriter>(FExportStream.get());
}

void TDocxFileMaker::WriteDocumentStart(TXMLWriter &w) {
  w.CreateProcessingInstruction(QStringLiteral("1.0"), QStringLiteral("UTF-8"), QStringLiteral("yes"));
  w.BeginNode("w:document",
              {"xmlns:ve", "xmlns:o", "xmlns:o12", "xmlns:r", "xmlns:m", "xmlns:v", "xmlns:wp", "xmlns:w10", "xmlns:w"},
              {NsMarkupCompatibility, NsOffice, NsO12, NsRelationships, NsMath, NsVml, NsWordDrawing, NsWord10,
               NsWordMain});
  w.BeginNode("w:body");
  w.BeginNode("w:tbl");
  WriteTableProperties(w);
  WriteTableGrid(w);
}

// The lines are the table's, stated once: around it and between every two cells. The table names
// no table style: one that adds nothing costs LibreOffice as much again to open a long table.
void TDocxFileMaker::WriteTableProperties(TXMLWriter &w) {
  w.BeginNode("w:tblPr");
  w.CreateFullNode("w:tblW", {"w:w", "w:type"}, {"0", "auto"});
  if (FBordered) {
    const QByteArray word = DocxBorderWord(FBorder.Style).toUtf8();
    const TColorHex color(FBorder.Color);
    w.BeginNode("w:tblBorders");
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
      w.CreateFullNode(side, {"w:val", "w:sz", "w:space", "w:color"}, {word, "4", "0", color.View()});
    w.EndNode(false);
  }
  w.CreateFullNode("w:tblLook", {"w:val"}, {"04A0"});
  w.EndNode(false);
}

void TDocxFileMaker::WriteTableGrid(TXMLWriter &w) {
  w.BeginNode("w:tblGrid");
  for (const int width : FColumnWidths)
    w.CreateFullNode("w:gridCol", {"w:w"}, {QByteArray::number(width)});
  w.EndNode(false);
}

void TDocxFileMaker::SetIsColumnsSectionReady(bool value) {
  if (value)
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

// What sets one cell's markup apart from another's: its paragraph style, whether its text keeps
// white space that XML would drop, and whether it is a text row's cell.
struct TDocxFileMaker::TCellLook {
  int Style = 0;
  bool Preserve = false;
  bool TextRow = false;
  bool operator==(const TCellLook &o) const {
    return Style == o.Style && Preserve == o.Preserve && TextRow == o.TextRow;
  }
};

namespace {

// Whether the text's white space needs xml:space="preserve" to be read back as it is: white space at
// its start or end, or two white-space characters in a row (a tab or a line end closes and reopens
// the w:t, so the spaces beside it are at an end of a w:t).
bool NeedsPreservedSpace(QStringView text) {
  auto white = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  const qsizetype n = text.size();
  if (n == 0)
    return false;
  if (white(text[0]) || white(text[n - 1]))
    return true;
  for (qsizetype i = 1; i < n; ++i)
    if (white(text[i]) && white(text[i - 1]))
      return true;
  return false;
}

}  // namespace

void TDocxFileMaker::AddCell(const QString &text, int style, bool textRow) {
  const TCellLook look{style, NeedsPreservedSpace(text), textRow};
  FText.truncate(0);
  AppendDocxText(FText, text);
  const TCellMarkup &cell = CellMarkup(look);
  TXMLWriter &w = *FExportWriter;
  if (!cell.Split) {
    WriteCell(w, FText, look);
    return;
  }
  // As WriteCell's first BeginNode: the row's start tag is closed before the first cell.
  w.CloseStartTag();
  cell.Write(w, FText);
}

const TCellMarkup &TDocxFileMaker::CellMarkup(const TCellLook &look) {
  if (FLastMarkup < FCellMarkups.size() && *FCellMarkups[FLastMarkup].first == look)
    return FCellMarkups[FLastMarkup].second;
  for (size_t i = 0; i < FCellMarkups.size(); ++i)
    if (*FCellMarkups[i].first == look) {
      FLastMarkup = i;
      return FCellMarkups[i].second;
    }
  auto render = [&](const QByteArray &text) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXMLWriter w(&buffer);
    WriteCell(w, text, look);
    w.Flush();
    return buffer.data();
  };
  FCellMarkups.emplace_back(std::make_unique<TCellLook>(look), TCellMarkup::Make(render));
  FLastMarkup = FCellMarkups.size() - 1;
  return FCellMarkups.back().second;
}

// A cell is its paragraph, named by its style (none for the default style); width and lines are the
// table's. Only a cell with a background of its own, and a text row's cell (across the table, without
// lines), has properties.
void TDocxFileMaker::WriteCell(TXMLWriter &w, const QByteArray &text, const TCellLook &look) {
  const TDocxParagraphStyle &style = FStyles[size_t(look.Style)];
  const bool shaded = style.Look.UseBackground && style.Look.BackgroundColor != clWhite;
  const bool spanned = look.TextRow && FColumnsCount > 1;
  const bool unlined = look.TextRow && FBordered;
  w.BeginNode("w:tc");
  if (shaded || spanned || unlined) {
    w.BeginNode("w:tcPr");
    if (spanned)
      w.CreateFullNode("w:gridSpan", {"w:val"}, {QByteArray::number(FColumnsCount)});
    if (unlined) {
      w.BeginNode("w:tcBorders");
      for (const char *side : {"w:top", "w:left", "w:bottom", "w:right"})
        w.CreateFullNode(side, {"w:val"}, {"nil"});
      w.EndNode(false);
    }
    if (shaded)
      w.CreateFullNode("w:shd", {"w:val", "w:color", "w:fill"},
                       {"clear", "auto", TColorHex(style.Look.BackgroundColor).View()});
    w.EndNode(false);
  }
  w.BeginNode("w:p");
  if (!style.Default) {
    w.BeginNode("w:pPr");
    w.CreateFullNode("w:pStyle", {"w:val"}, {style.Id});
    w.EndNode(false);
  }
  w.BeginNode("w:r");
  // A tab or a line end closes the w:t around <w:tab/> or <w:br/>.
  if (look.Preserve)
    w.CreateFullNode("w:t", {"xml:space"}, {"preserve"}, text);
  else
    w.CreateFullNode("w:t", text);
  w.EndNode(false);
  w.EndNode(false);
  w.EndNode(false);
}

void TDocxFileMaker::AddCaptionRow(int counter, const TExportColumns &columns, int style) {
  Q_UNUSED(counter);
  BeginRow(true);
  for (int i = 0; i < columns.Count(); ++i) {
    const QString &caption = columns[i].Caption;
    AddCell(caption, style, false);
    MeasureCell(i, caption, style, false);
  }
  FExportWriter->EndNode(false);
}

void TDocxFileMaker::AddDataRow(int counter, const QVector<QString> &values, const std::function<int(int)> &styleOf) {
  Q_UNUSED(counter);
  BeginRow();
  for (int i = 0; i < values.size(); ++i) {
    const int style = styleOf(i);
    AddCell(values[i], style, false);
    MeasureCell(i, values[i], style, true);
  }
  FExportWriter->EndNode(false);
}

void TDocxFileMaker::AddTextRow(int counter, const QString &text, int style) {
  Q_UNUSED(counter);
  BeginRow();
  AddCell(text, style, true);
  FExportWriter->EndNode(false);
}

void TDocxFileMaker::FinishExport(TExportPageOrientation APageOrientation) {
  // The rows are complete: the columns take the widths their texts need.
  {
    std::unique_ptr<TXMLWriter> writer = std::move(FExportWriter);
    std::unique_ptr<QFile> rows = std::move(FExportStream);
    writer->Flush();
    if (!rows->flush())
      throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                             .arg(QDir::toNativeSeparators(rows->fileName()), rows->errorString()));
    rows->close();
  }
  // Every word whole first, then every record on one line (a wrapped record makes every row of the
  // table taller), then the captions too.
  std::vector<std::vector<int>> levels(3);
  for (const TColumnNeed &need : FColumnNeeds) {
    const int record = qMax(need.Word, need.RecordLine);
    levels[0].push_back(CellMargins + ColumnSlack + need.Word);
    levels[1].push_back(CellMargins + ColumnSlack + record);
    levels[2].push_back(CellMargins + ColumnSlack + qMax(record, need.Line));
  }
  FColumnWidths = DocxColumnWidths(levels, PageLayout(APageOrientation).TextWidth);

  QFile file(TempFile(DocumentPart));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EExportError(QStringLiteral("Could not initialize temporary files: %1 (%2)")
                           .arg(file.errorString(), QDir::toNativeSeparators(file.fileName())));
  TXMLWriter w(&file);
  WriteDocumentStart(w);
  w.Flush();
  AppendTempFile(file, TempFile(RowsPart));
  if (!QFile::remove(TempFile(RowsPart)))
    throw EExportError(QStringLiteral("Could not delete temporary file"));

  w.EndNode(false);  // w:tbl
  w.CreateFullNode("w:p", "");
  WriteSection(w, APageOrientation);
  w.EndNode(false);  // w:body
  w.EndNode(false);  // w:document
  w.Flush();
  if (!file.flush())
    throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
  file.close();
}

void TDocxFileMaker::WriteSection(TXMLWriter &w, TExportPageOrientation orientation) {
  w.BeginNode("w:sectPr", {"w:rsidR", "w:rsidSect"}, {"00584319", "00584319"});
  const TPageLayout &page = PageLayout(orientation);
  if (orientation == poLandscape)
    w.CreateFullNode("w:pgSz", {"w:w", "w:h", "w:orient"}, {page.Width, page.Height, "landscape"});
  else
    w.CreateFullNode("w:pgSz", {"w:w", "w:h"}, {page.Width, page.Height});
  w.CreateFullNode("w:pgMar", {"w:top", "w:right", "w:bottom", "w:left", "w:header", "w:footer", "w:gutter"},
                   {page.Top, page.Right, page.Bottom, page.Left, "708", "708", "0"});
  w.CreateFullNode("w:cols", {"w:space"}, {"708"});
  w.CreateFullNode("w:docGrid", {"w:linePitch"}, {"360"});
  w.EndNode(false);  // w:sectPr
}

void TDocxFileMaker::CompressFile() {
  FZipper.SetFileName(FExportFileName);
  FZipper.Compress();
}

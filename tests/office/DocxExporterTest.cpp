// The DOCX writer: the worked fragment byte for byte, the end of the document, the fixed parts and
// the package order, cell options, strips, header and footer rows, and failures.

#include "OfficeTestSupport.h"
#include "export/core/ExportError.h"
#include "export/office/ExporterDocx.h"

#include <QRegularExpression>
#include <numeric>
#include <gtest/gtest.h>

namespace {

// The window's stored settings of ExportDOC.
void ConfigureLikeTheWindow(TExporterDocx &e) {
  e.SetOnlyVisibleFields(true);
  TExporterDocxOptions &o = e.DocxOptions();
  for (TDocxCellStyle *style : {&o.HeaderStyle, &o.CaptionRowStyle, &o.DataStyle}) {
    style->Font.SetHeightInPixels(15);
    style->Alignment = caCenter;
  }
  o.FooterStyle.Font.SetHeightInPixels(15);
  o.StripStyleType = TMSStripStyleType::ssColumn;
  o.UseBorder = true;
}

class DocxExport : public ::testing::Test {
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }

  TZipFile Export(TTestGrid grid, const std::function<void(TExporterDocx &)> &configure = {}) {
    TExporterDocx exporter;
    BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.doc")));
    ConfigureLikeTheWindow(exporter);
    if (configure)
      configure(exporter);
    exporter.Execute();
    return ReadZip(Path(QStringLiteral("out.doc")));
  }
  QByteArray Document(TTestGrid grid, const std::function<void(TExporterDocx &)> &configure = {}) {
    return Export(std::move(grid), configure).Data("word/document.xml");
  }

  QTemporaryDir FDir;
  TTempLocation FTemp;
  TOpenerScope FOpener;
};

// The texts of the document's w:t elements, with and without xml:space="preserve".
QStringList Texts(const QByteArray &document) {
  QStringList texts;
  static const QRegularExpression t(QStringLiteral("<w:t(?: xml:space=\"preserve\")?>([^<]*)</w:t>|<w:t(?: xml:space=\"preserve\")?/>"));
  for (auto it = t.globalMatch(QString::fromUtf8(document)); it.hasNext();)
    texts << it.next().captured(1);
  return texts;
}

// The widths of the table's columns, in twips.
QList<int> GridWidths(const QByteArray &document) {
  QList<int> widths;
  static const QRegularExpression col(QStringLiteral("<w:gridCol w:w=\"(\\d+)\"/>"));
  for (auto it = col.globalMatch(QString::fromUtf8(document)); it.hasNext();)
    widths << it.next().captured(1).toInt();
  return widths;
}

// A paragraph style as the document writes it: its start tag and name, its alignment, then its run
// properties, each element written whole followed by an empty line.
QByteArray StyleLines(const QString &start, const QString &name, const QString &alignment, const QStringList &run) {
  QStringList lines{start, QStringLiteral(R"(<w:name w:val="%1"/>)").arg(name), "", "<w:pPr>",
                    QStringLiteral(R"(<w:jc w:val="%1"/>)").arg(alignment), "</w:pPr>", "", "<w:rPr>"};
  for (int i = 0; i < run.size(); ++i) {
    if (i > 0)
      lines << "";
    lines << run[i];
  }
  lines << "</w:rPr>" << "</w:style>";
  return CrLfLines(lines);
}

}  // namespace

// The fragment with the mended bytes: the lines of the table stated once in its properties (no table
// style, which only slows a reader down), the
// column as wide as its text needs (the widest word "KENO", 622 twips in the measuring font, with the
// cell's margins of 2 x 108 and 60 to spare), the caption row repeated on every page, the cell
// naming its paragraph style and nothing else.
TEST_F(DocxExport, CaptionRowOfAOneColumnTableGivesTheMendedLines) {
  const QByteArray expected = CrLfLines({
      "<w:tblPr>",
      R"(<w:tblW w:w="0" w:type="auto"/>)",
      "",
      "<w:tblBorders>",
      R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:insideV w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "</w:tblBorders>",
      R"(<w:tblLook w:val="04A0"/>)",
      "</w:tblPr>",
      "<w:tblGrid>",
      R"(<w:gridCol w:w="898"/>)",
      "</w:tblGrid>",
      R"(<w:tr w:rsidR="003E55F7" w:rsidTr="003E55F7">)",
      "<w:trPr>",
      "<w:tblHeader/>",
      "</w:trPr>",
      "<w:tc>",
      "<w:p>",
      "<w:pPr>",
      R"(<w:pStyle w:val="CaptionRow"/>)",
      "</w:pPr>",
      "<w:r>",
      "<w:t>KENO</w:t>",
  });
  const QByteArray ending = CrLfLines({
      "</w:r></w:p></w:tc></w:tr></w:tbl>",
      "<w:p/>",
      "",
      R"(<w:sectPr w:rsidR="00584319" w:rsidSect="00584319">)",
      R"(<w:pgSz w:w="11906" w:h="16838"/>)",
      "",
      R"(<w:pgMar w:top="1134" w:right="850" w:bottom="1134" w:left="1701" w:header="708" w:footer="708" w:gutter="0"/>)",
      "",
      R"(<w:cols w:space="708"/>)",
      "",
      R"(<w:docGrid w:linePitch="360"/>)",
  }) + "</w:sectPr></w:body></w:document>";
  const QByteArray document = Document(TTestGrid(QList<QStringList>{{QStringLiteral("KENO")}}));
  EXPECT_EQ(From(document, "<w:tblPr>"), expected + ending);
  EXPECT_TRUE(document.startsWith(CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)", ""}) +
                                  R"(<w:document xmlns:ve="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                                  R"(xmlns:o="urn:schemas-microsoft-com:office:office" )"
                                  R"(xmlns:o12="http://schemas.microsoft.com/office/2004/7/core" )"));
  EXPECT_TRUE(document.contains("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\r\n"
                                "<w:body>\r\n<w:tbl>\r\n<w:tblPr>"));
  EXPECT_EQ(FOpener.Calls(), QStringList{QStringLiteral("open ") + Path(QStringLiteral("out.doc"))});
}

// A data cell of the window's table is its paragraph in the default style and its text: a few dozen
// bytes, which is what keeps a long table quick to open and its part inflating far below the ratio
// at which readers take a package for a zip bomb.
TEST_F(DocxExport, ADataCellIsItsTextInAFewDozenBytes) {
  const QByteArray document = Document(SportkaGrid());
  const QByteArray cell = CrLfLines({"", "<w:tc>", "<w:p>", "<w:r>", "<w:t>17</w:t>"}) + "</w:r></w:p></w:tc>";
  EXPECT_TRUE(document.contains(cell)) << document.toStdString();
  EXPECT_LT(cell.size(), 60);
  EXPECT_EQ(document.count("<w:tc>"), 9);
  EXPECT_EQ(document.count("<w:tcPr>"), 0);
  EXPECT_EQ(document.count("<w:pStyle "), 3) << "only the captions name their style";
}

TEST_F(DocxExport, PackageHoldsTheTenParts) {
  const TZipFile zip = Export(SportkaGrid());
  ASSERT_TRUE(zip.Valid);
  EXPECT_EQ(zip.Names(), QStringList({"docProps/app.xml", "docProps/core.xml", "word/document.xml",
                                      "word/fontTable.xml", "word/settings.xml", "word/styles.xml",
                                      "word/webSettings.xml",
                                      "word/_rels/document.xml.rels", "[Content_Types].xml", "_rels/.rels"}));
  for (const TZipEntry &entry : zip.Entries)
    EXPECT_EQ(entry.Method, 8) << entry.Name.toStdString();
  const QByteArray declaration = CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)", ""});
  EXPECT_EQ(zip.Data("_rels/.rels"),
            declaration + CrLfLines({
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)",
                R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)",
                "",
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)",
                "",
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)",
                "</Relationships>"}));
  const QByteArray core = zip.Data("docProps/core.xml");
  EXPECT_TRUE(core.contains("<dc:title/>\r\n"));
  EXPECT_TRUE(core.contains(R"(<dcterms:created xsi:type="dcterms:W3CDTF">2006-10-09T09:46:00Z</dcterms:created>)"));
  EXPECT_TRUE(zip.Data("docProps/app.xml").contains("<Company/>\r\n\r\n<LinksUpToDate>false</LinksUpToDate>"));
  EXPECT_TRUE(zip.Data("word/settings.xml")
                  .contains("<w:shapeDefaults>\r\n<o:shapedefaults v:ext=\"edit\" spidmax=\"2050\"/>\r\n\r\n"
                            "<o:shapelayout v:ext=\"edit\">\r\n<o:idmap v:ext=\"edit\" data=\"1\"/>\r\n"
                            "</o:shapelayout>\r\n</w:shapeDefaults>\r\n</w:settings>\r\n"));
  EXPECT_EQ(zip.Data("word/fontTable.xml").count("<w:font "), 3);
  EXPECT_EQ(zip.Data("[Content_Types].xml").count("<Override "), 7);

  // The paragraph styles the cells name are declared beside the defaults the cells leave unsaid.
  EXPECT_TRUE(zip.Data("[Content_Types].xml")
                  .contains(R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"));
  EXPECT_TRUE(zip.Data("word/_rels/document.xml.rels")
                  .contains(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"));
  EXPECT_EQ(zip.Data("word/styles.xml"),
            declaration + CrLfLines({
                R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)",
                "<w:docDefaults>",
                "<w:rPrDefault>",
                "<w:rPr>",
                R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/>)",
                "",
                R"(<w:sz w:val="22"/>)",
                "",
                R"(<w:szCs w:val="22"/>)",
                "",
                R"(<w:lang w:val="cs-CZ"/>)",
                "</w:rPr>",
                "</w:rPrDefault>",
                "</w:docDefaults>",
                "",
                R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="Header">)",
                R"(<w:name w:val="Header"/>)",
                "",
                "<w:pPr>",
                R"(<w:jc w:val="center"/>)",
                "</w:pPr>",
                "</w:style>",
                "",
                R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="Footer">)",
                R"(<w:name w:val="Footer"/>)",
                "",
                "<w:pPr>",
                R"(<w:jc w:val="left"/>)",
                "</w:pPr>",
                "</w:style>",
                "",
                R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="CaptionRow">)",
                R"(<w:name w:val="CaptionRow"/>)",
                "",
                "<w:pPr>",
                R"(<w:jc w:val="center"/>)",
                "</w:pPr>",
                "</w:style>",
                "",
                R"(<w:style w:type="paragraph" w:default="1" w:styleId="DataStyle">)",
                R"(<w:name w:val="DataStyle"/>)",
                "",
                "<w:pPr>",
                R"(<w:jc w:val="center"/>)",
                "</w:pPr>",
                "</w:style>",
                "</w:styles>"}));

  // Each column as wide as its widest text needs (the table is narrower than the page); only the
  // caption row repeats on every page.
  const QByteArray document = zip.Data("word/document.xml");
  const QList<int> widths = GridWidths(document);
  ASSERT_EQ(widths.size(), 3);
  EXPECT_GT(widths[0], widths[2]) << "Sportka is wider than 42";
  EXPECT_EQ(widths[1], widths[2]) << "1. číslo and 2. číslo";
  EXPECT_EQ(widths[0], DocxTextWidths(QStringLiteral("Sportka"), DefaultDocxFont()).second + 216 + 60);
  EXPECT_EQ(document.count("<w:tr "), 3);
  EXPECT_EQ(document.count("<w:tblHeader/>"), 1);
  EXPECT_LT(document.indexOf("<w:tblHeader/>"), document.indexOf("<w:tc>"));
  EXPECT_EQ(Texts(document), QStringList({"Sportka", "1. číslo", "2. číslo", "Pole 1", "5", "17", "Pole 2", "23", "42"}));
}

TEST(DocxColumnWidths, TakeTheWidestLevelThatFitsAndShareTheRest) {
  struct Case {
    std::vector<std::vector<int>> Levels;  // words, record lines, all lines
    int TextWidth;
    std::vector<int> Widths;
  } cases[] = {
      // Every line fits: each column as wide as its longest line.
      {{{500, 300, 100}, {800, 300, 100}, {900, 300, 100}}, 2000, {900, 300, 100}},
      // The records fit on one line, the captions do not: the room beyond the records goes to the
      // columns in proportion to what their captions lack (100 and 400 of 500 lacking, 300 to share).
      {{{500, 300, 100}, {800, 300, 100}, {900, 700, 100}}, 1500, {860, 540, 100}},
      // Only the words fit: the room beyond them in proportion to what the records lack (400 and
      // 400, 500 to share).
      {{{500, 300, 100}, {900, 700, 100}, {900, 700, 100}}, 1400, {750, 550, 100}},
      // Not even the words fit: every column in proportion to its longest word.
      {{{600, 300, 100}, {900, 300, 100}, {900, 300, 100}}, 500, {300, 150, 50}},
      {{{}, {}, {}}, 9355, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DocxColumnWidths(c.Levels, c.TextWidth), c.Widths) << c.TextWidth;
}

TEST(DocxTextWidths, MeasureTheWidestWordAndLine) {
  const TOfficeFont calibri = DefaultDocxFont();  // 11 points: an em is 220 twips
  // "0" is 637 thousandths of an em: 140.14 twips, rounded up.
  EXPECT_EQ(DocxTextWidths(QStringLiteral("0"), calibri), std::make_pair(141, 141));
  const auto [word, line] = DocxTextWidths(QStringLiteral("10. číslo"), calibri);
  EXPECT_EQ(word, DocxTextWidths(QStringLiteral("cislo"), calibri).first) << "accents as wide as their letter";
  EXPECT_EQ(line, DocxTextWidths(QStringLiteral("10. cislo"), calibri).second);
  EXPECT_EQ(DocxTextWidths(QStringLiteral("ab\ncd efgh"), calibri).second,
            DocxTextWidths(QStringLiteral("cd efgh"), calibri).second) << "the widest line";
  TOfficeFont bold = calibri;
  bold.Bold = true;
  EXPECT_GT(DocxTextWidths(QStringLiteral("Sportka"), bold).first, DocxTextWidths(QStringLiteral("Sportka"), calibri).first);
  TOfficeFont large = calibri;
  large.Size = 22;
  EXPECT_EQ(DocxTextWidths(QStringLiteral("KENO"), large).first, 2 * DocxTextWidths(QStringLiteral("KENO"), calibri).first - 1);
  EXPECT_EQ(DocxTextWidths(QStringLiteral("\t"), calibri).second, 708) << "to the first tab stop";
  EXPECT_EQ(DocxTextWidths(QString(), calibri), std::make_pair(0, 0));
}

// The columns of every game's table: each as wide as its texts need, the empty ones narrow, the
// table within the page's text width; in a ten-number table the labels column wide enough for
// "Pole 100", the number columns too narrow for "10. číslo" on one line but never for "číslo".
TEST_F(DocxExport, ColumnsTakeTheWidthTheirTextsNeedWithinThePage) {
  QStringList captions = {QStringLiteral("KENO")};
  for (int i = 1; i <= 10; ++i)
    captions << QStringLiteral("%1. číslo").arg(i);
  QList<QStringList> rows = {captions};
  for (int r = 1; r <= 100; ++r) {
    QStringList row = {QStringLiteral("Pole %1").arg(r)};
    for (int c = 1; c <= 10; ++c)
      row << QString::number((r * 7 + c * 13) % 70 + 1);
    rows << row;
  }
  const QList<int> keno = GridWidths(Document(TTestGrid(rows)));
  ASSERT_EQ(keno.size(), 11);
  EXPECT_LE(std::accumulate(keno.begin(), keno.end(), 0), 9355);
  const TOfficeFont calibri = DefaultDocxFont();
  // Every field's label on one line: a label that wraps makes every row twice as high.
  EXPECT_GE(keno[0], DocxTextWidths(QStringLiteral("Pole 100"), calibri).second + 216);
  for (int c = 1; c <= 10; ++c) {
    EXPECT_GT(keno[0], keno[c]) << "the labels column is the widest";
    EXPECT_GE(keno[c], DocxTextWidths(QStringLiteral("číslo"), calibri).first + 216) << c;
    EXPECT_LT(keno[c], DocxTextWidths(QStringLiteral("10. číslo"), calibri).second + 216) << c;
  }

  // Sportka: six numbers and four empty columns without captions.
  const QList<int> sportka = GridWidths(
      Document(TTestGrid({{"Sportka", "1. číslo", "2. číslo", "3. číslo", "4. číslo", "5. číslo", "6. číslo", "", "", "", ""},
                          {"Pole 1", "5", "17", "23", "31", "40", "49", "", "", "", ""}})));
  ASSERT_EQ(sportka.size(), 11);
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(sportka[c], DocxTextWidths(QStringLiteral("1. číslo"), calibri).second + 216 + 60) << c;
  for (int c = 7; c <= 10; ++c)
    EXPECT_EQ(sportka[c], 216 + 60) << c;
}

TEST_F(DocxExport, CellOptionsAndTexts) {
  const TZipFile zip = Export(TTestGrid({{QStringLiteral("a<b & c")}, {QString()}, {QStringLiteral(" x  y\tz")}}),
                              [](TExporterDocx &e) {
                                TDocxCellStyle &data = e.DocxOptions().DataStyle;
                                data.Font.Name = QStringLiteral("Arial");
                                data.Font.Size = 12;
                                data.Font.Color = 0x0000FF;
                                data.Font.Bold = data.Font.Italic = data.Font.Underline = data.Font.StrikeOut = true;
                                data.UseHighlight = true;
                                data.HighlightColor = hcDarkYellow;
                                data.UseBackground = true;
                                data.BackgroundColor = 0x00FF00;
                                data.Alignment = caJustify;
                                e.DocxOptions().Border.Style = dbsDashDotStroker;
                                e.DocxOptions().Border.Color = 0xFF0000;
                              });
  const QByteArray document = zip.Data("word/document.xml");
  EXPECT_TRUE(document.contains("<w:t>a&lt;b &amp; c</w:t>"));
  EXPECT_TRUE(document.contains("<w:t/>")) << "an empty cell";
  // White space at an end, or two in a row, is kept by xml:space; a tab closes the w:t.
  EXPECT_TRUE(document.contains(R"(<w:t xml:space="preserve"> x  y</w:t><w:tab/><w:t xml:space="preserve">z</w:t>)"));
  EXPECT_TRUE(document.contains(R"(<w:top w:val="dashDotStroker" w:sz="4" w:space="0" w:color="0000FF"/>)"));
  EXPECT_TRUE(document.contains(R"(<w:insideV w:val="dashDotStroker" w:sz="4" w:space="0" w:color="0000FF"/>)"));
  const QByteArray cell = document.mid(document.lastIndexOf("<w:tc>"));
  EXPECT_TRUE(cell.contains(CrLfLines({"<w:tcPr>", R"(<w:shd w:val="clear" w:color="auto" w:fill="00FF00"/>)"}) +
                            "</w:tcPr>"));
  // The look itself is the data's paragraph style, the document's default.
  const QByteArray styles = zip.Data("word/styles.xml");
  const QByteArray data = From(styles, R"(<w:style w:type="paragraph" w:default="1" w:styleId="DataStyle">)");
  EXPECT_TRUE(data.startsWith(StyleLines(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="DataStyle">)", "DataStyle", "both",
      {R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)", "<w:b/>", "<w:i/>", "<w:strike/>",
       R"(<w:color w:val="FF0000"/>)", R"(<w:sz w:val="24"/>)", R"(<w:szCs w:val="24"/>)",
       R"(<w:highlight w:val="darkYellow"/>)", R"(<w:u w:val="single"/>)"})))
      << styles.toStdString();
  // The other styles state every property the default style sets, so that none is taken from it.
  const QByteArray caption = From(styles, R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="CaptionRow">)");
  EXPECT_TRUE(caption.startsWith(StyleLines(
      R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="CaptionRow">)", "CaptionRow", "center",
      {R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/>)", R"(<w:b w:val="0"/>)",
       R"(<w:i w:val="0"/>)", R"(<w:strike w:val="0"/>)", R"(<w:color w:val="000000"/>)", R"(<w:sz w:val="22"/>)",
       R"(<w:szCs w:val="22"/>)", R"(<w:highlight w:val="none"/>)", R"(<w:u w:val="none"/>)"})))
      << styles.toStdString();

  // White with UseBackground, and no border.
  const QByteArray plain = Document(TTestGrid({{"A"}, {"1"}}), [](TExporterDocx &e) {
    e.DocxOptions().UseBorder = false;
    e.DocxOptions().DataStyle.UseBackground = true;
  });
  EXPECT_FALSE(plain.contains("<w:shd"));
  EXPECT_FALSE(plain.contains("<w:tblBorders>"));
  EXPECT_FALSE(plain.contains("<w:tcPr>"));
}

TEST_F(DocxExport, StripsHeaderFooterAndLandscape) {
  TDocxStripStyle bold;
  bold.Options.Font.Bold = true;
  TDocxStripStyle italic;
  italic.Options.Font.Italic = true;
  const auto styles = [](const QByteArray &document) {
    QStringList cells;
    static const QRegularExpression style(QStringLiteral("<w:tc>\r\n(?:<w:tcPr>[\\s\\S]*?</w:tcPr>\r\n)?<w:p>\r\n"
                                                         "(?:<w:pPr>\r\n<w:pStyle w:val=\"(\\w+)\"/>)?"));
    for (auto it = style.globalMatch(QString::fromUtf8(document)); it.hasNext();)
      cells << it.next().captured(1);
    return cells;
  };
  const TZipFile byColumn = Export(TTestGrid({{"A", "B", "C"}, {"1", "2", "3"}}), [&](TExporterDocx &e) {
    e.DocxOptions().StripStylesList = {bold, italic};
  });
  EXPECT_EQ(styles(byColumn.Data("word/document.xml")),
            QStringList({"CaptionRow", "CaptionRow", "CaptionRow", "StripStyle1", "StripStyle2", "StripStyle1"}));
  EXPECT_TRUE(byColumn.Data("word/styles.xml").contains(CrLfLines({
      R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="StripStyle2">)", R"(<w:name w:val="StripStyle2"/>)", "",
      "<w:pPr>", R"(<w:jc w:val="left"/>)", "</w:pPr>", "", "<w:rPr>", "<w:i/>", "</w:rPr>", "</w:style>"})));
  const QByteArray byRow = Document(TTestGrid({{"A", "B"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}), [&](TExporterDocx &e) {
    e.DocxOptions().StripStyleType = TMSStripStyleType::ssRow;
    e.DocxOptions().StripStylesList = {bold, italic};
  });
  EXPECT_EQ(styles(byRow), QStringList({"CaptionRow", "CaptionRow", "StripStyle1", "StripStyle1", "StripStyle2",
                                        "StripStyle2", "StripStyle1", "StripStyle1"}));
  // Without a strip, the data cells are in the default style and name none.
  EXPECT_EQ(styles(Document(TTestGrid({{"A", "B"}, {"1", "2"}}))), QStringList({"CaptionRow", "CaptionRow", "", ""}));

  const QByteArray framed = Document(TTestGrid({{"A", "B"}, {"1", "2"}}), [](TExporterDocx &e) {
    e.SetHeader({QStringLiteral("Tah 1")});
    e.SetFooter({QStringLiteral("konec")});
    e.DocxOptions().PageOrientation = poLandscape;
  });
  EXPECT_EQ(Texts(framed), QStringList({"Tah 1", "A", "B", "1", "2", "konec"}));
  EXPECT_EQ(styles(framed), QStringList({"Header", "CaptionRow", "CaptionRow", "", "", "Footer"}));
  // Header and footer lines are one cell across the table, without the table's lines.
  const QByteArray textCell = CrLfLines({"", "<w:tc>", "<w:tcPr>", R"(<w:gridSpan w:val="2"/>)", "", "<w:tcBorders>",
                                         R"(<w:top w:val="nil"/>)", "", R"(<w:left w:val="nil"/>)", "",
                                         R"(<w:bottom w:val="nil"/>)", "", R"(<w:right w:val="nil"/>)"}) +
                              "</w:tcBorders></w:tcPr>";
  EXPECT_EQ(framed.count(textCell), 2);
  EXPECT_EQ(framed.count("<w:tcPr>"), 2);
  EXPECT_TRUE(framed.indexOf("<w:tblGrid>") < framed.indexOf("<w:tr "));
  EXPECT_TRUE(framed.contains(R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"));
  EXPECT_TRUE(framed.contains(R"(<w:pgMar w:top="1701" w:right="1134" w:bottom="850" w:left="1134" w:header="708" w:footer="708" w:gutter="0"/>)"));
  // A table wider than the portrait page's text fits the landscape page's.
  QStringList wide;
  for (int i = 0; i < 8; ++i)
    wide << QStringLiteral("Příliš žluťoučký kůň %1").arg(i);
  const auto sum = [](const QList<int> &widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
  EXPECT_EQ(sum(GridWidths(Document(TTestGrid({wide}), [](TExporterDocx &e) {
              e.DocxOptions().PageOrientation = poLandscape;
            }))),
            16838 - 1134 - 1134);
  EXPECT_EQ(sum(GridWidths(Document(TTestGrid({wide})))), 11906 - 850 - 1701);
}

TEST_F(DocxExport, AFailureLeavesTheOldFileAndNoScratchFolder) {
  WriteAll(Path(QStringLiteral("out.doc")), "old content");
  EXPECT_THROW(Export(SportkaGrid(),
                      [](TExporterDocx &e) {
                        e.OnExportedRecord = [](TExporter *, int) { throw EExportError(QStringLiteral("stop")); };
                      }),
               EExportError);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.doc"))), "old content");
  EXPECT_EQ(FilesIn(FDir.path()), QStringList({"out.doc"}));
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());

  // A temporary location without room for the package's folders is an error, not a silent no-op.
  qputenv("TMPDIR", QFile::encodeName(Path(QStringLiteral("missing"))));
  EXPECT_THROW(Export(SportkaGrid()), EExportError);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.doc"))), "old content");
  EXPECT_TRUE(FOpener.Calls().isEmpty());
}

// The DOCX writer: the worked fragment byte for byte, the end of the document, the fixed parts and
// the package order, cell options, strips, header and footer rows, and failures.

#include "OfficeTestSupport.h"
#include "export/core/ExportError.h"
#include "export/office/ExporterDocx.h"

#include <QRegularExpression>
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

QStringList Texts(const QByteArray &document) {
  QStringList texts;
  static const QRegularExpression t(QStringLiteral("<w:t xml:space=\"preserve\">([^<]*)</w:t>|<w:t xml:space=\"preserve\"/>"));
  for (auto it = t.globalMatch(QString::fromUtf8(document)); it.hasNext();)
    texts << it.next().captured(1);
  return texts;
}

}  // namespace

// The fragment with the mended bytes: the column as wide as the portrait page's text (11906 less the
// margins 1701 and 850), the caption row repeated on every page, Czech text that keeps its spaces.
TEST_F(DocxExport, CaptionRowOfAOneColumnTableGivesTheThirtyFiveLines) {
  const QByteArray expected = CrLfLines({
      R"(<w:tblLook w:val="04A0"/>)",
      R"(</w:tblPr>)",
      R"(<w:tblGrid>)",
      R"(<w:gridCol w:w="9355"/>)",
      R"(</w:tblGrid>)",
      R"(<w:tr w:rsidR="003E55F7" w:rsidTr="003E55F7">)",
      R"(<w:trPr>)",
      R"(<w:tblHeader/>)",
      R"(</w:trPr>)",
      R"(<w:tc>)",
      R"(<w:tcPr>)",
      R"(<w:tcW w:w="9355" w:type="dxa"/>)",
      "",
      R"(<w:tcBorders>)",
      R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      "",
      R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="000000"/>)",
      R"(</w:tcBorders></w:tcPr>)",
      R"(<w:p>)",
      R"(<w:pPr>)",
      R"(<w:jc w:val="center"/>)",
      "",
      R"(<w:rPr>)",
      R"(<w:lang w:val="cs-CZ"/>)",
      R"(</w:rPr></w:pPr>)",
      R"(<w:r w:rsidR="003E55F7">)",
      R"(<w:rPr>)",
      R"(<w:lang w:val="cs-CZ"/>)",
      R"(</w:rPr>)",
      R"(<w:t xml:space="preserve">KENO</w:t>)",
  }) + "</w:r></w:p></w:tc></w:tr>";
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
  EXPECT_EQ(From(document, "<w:tblLook"), expected + ending.mid(int(qstrlen("</w:r></w:p></w:tc></w:tr>"))));
  EXPECT_TRUE(document.endsWith(ending));
  EXPECT_TRUE(document.startsWith(CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)", ""}) +
                                  R"(<w:document xmlns:ve="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                                  R"(xmlns:o="urn:schemas-microsoft-com:office:office" )"
                                  R"(xmlns:o12="http://schemas.microsoft.com/office/2004/7/core" )"));
  EXPECT_EQ(FOpener.Calls(), QStringList{QStringLiteral("open ") + Path(QStringLiteral("out.doc"))});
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

  // The table style the document names is declared, with no formatting of its own, beside the
  // defaults the cells leave unsaid.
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
                R"(<w:style w:type="table" w:styleId="TableGrid">)",
                R"(<w:name w:val="Table Grid"/>)",
                "</w:style>",
                "</w:styles>"}));

  // Three columns share the text width of the portrait page, 9355 twips; only the caption row
  // repeats on every page.
  const QByteArray document = zip.Data("word/document.xml");
  EXPECT_EQ(document.count(R"(<w:gridCol w:w="3118"/>)"), 3);
  EXPECT_EQ(document.count(R"(<w:tcW w:w="3118" w:type="dxa"/>)"), 9);
  EXPECT_EQ(document.count("<w:tr "), 3);
  EXPECT_EQ(document.count("<w:tblHeader/>"), 1);
  EXPECT_LT(document.indexOf("<w:tblHeader/>"), document.indexOf("<w:tc>"));
  EXPECT_EQ(Texts(document), QStringList({"Sportka", "1. číslo", "2. číslo", "Pole 1", "5", "17", "Pole 2", "23", "42"}));
}

TEST_F(DocxExport, CellOptionsAndTexts) {
  const QByteArray document = Document(
      TTestGrid({{QStringLiteral("a<b & c")}, {QString()}}), [](TExporterDocx &e) {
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
  EXPECT_TRUE(document.contains(R"(<w:t xml:space="preserve">a&lt;b &amp; c</w:t>)"));
  EXPECT_TRUE(document.contains(R"(<w:t xml:space="preserve"/>)")) << "an empty cell";
  const QByteArray cell = document.mid(document.lastIndexOf("<w:tc>"));
  EXPECT_TRUE(cell.contains(R"(<w:top w:val="dashDotStroker" w:sz="4" w:space="0" w:color="0000FF"/>)"));
  EXPECT_TRUE(cell.contains(R"(<w:shd w:val="clear" w:color="auto" w:fill="00FF00"/>)"));
  EXPECT_TRUE(cell.contains(R"(<w:jc w:val="both"/>)"));
  EXPECT_TRUE(cell.contains(CrLfLines({
      R"(<w:rPr>)",
      R"(<w:color w:val="FF0000"/>)",
      "",
      R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)",
      "",
      R"(<w:sz w:val="24"/>)",
      "",
      R"(<w:szCs w:val="24"/>)",
      "",
      "<w:b/>",
      "",
      "<w:i/>",
      "",
      R"(<w:u w:val="single"/>)",
      "",
      "<w:strike/>",
      "",
      R"(<w:highlight w:val="darkYellow"/>)",
      "",
      R"(<w:lang w:val="cs-CZ"/>)",
      "</w:rPr>"})))
      << cell.toStdString();

  // White with UseBackground, and no border.
  const QByteArray plain = Document(TTestGrid({{"A"}, {"1"}}), [](TExporterDocx &e) {
    e.DocxOptions().UseBorder = false;
    e.DocxOptions().DataStyle.UseBackground = true;
  });
  EXPECT_FALSE(plain.contains("<w:shd"));
  EXPECT_FALSE(plain.contains("<w:tcBorders>"));
  EXPECT_FALSE(plain.contains("<w:rFonts"));
  EXPECT_FALSE(plain.contains("<w:sz "));
}

TEST_F(DocxExport, StripsHeaderFooterAndLandscape) {
  TDocxStripStyle bold;
  bold.Options.Font.Bold = true;
  TDocxStripStyle italic;
  italic.Options.Font.Italic = true;
  const auto marks = [](const QByteArray &document) {
    QStringList cells;
    for (const QByteArray &tc : document.split('\n'))
      if (tc.startsWith("<w:b/>"))
        cells << "b";
      else if (tc.startsWith("<w:i/>"))
        cells << "i";
    return cells;
  };
  const QByteArray byColumn = Document(TTestGrid({{"A", "B", "C"}, {"1", "2", "3"}}), [&](TExporterDocx &e) {
    e.DocxOptions().StripStylesList = {bold, italic};
  });
  EXPECT_EQ(marks(byColumn), QStringList({"b", "i", "b"}));
  const QByteArray byRow = Document(TTestGrid({{"A", "B"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}), [&](TExporterDocx &e) {
    e.DocxOptions().StripStyleType = TMSStripStyleType::ssRow;
    e.DocxOptions().StripStylesList = {bold, italic};
  });
  EXPECT_EQ(marks(byRow), QStringList({"b", "b", "i", "i", "b", "b"}));

  const QByteArray framed = Document(TTestGrid({{"A", "B"}, {"1", "2"}}), [](TExporterDocx &e) {
    e.SetHeader({QStringLiteral("Tah 1")});
    e.SetFooter({QStringLiteral("konec")});
    e.DocxOptions().PageOrientation = poLandscape;
  });
  EXPECT_EQ(Texts(framed), QStringList({"Tah 1", "A", "B", "1", "2", "konec"}));
  // Two columns on the landscape page's text width: 16838 less the margins 1134 and 1134.
  EXPECT_EQ(framed.count(R"(<w:gridCol w:w="7285"/>)"), 2);
  EXPECT_EQ(framed.count("<w:tcBorders>"), 4) << "header and footer rows have no border";
  EXPECT_TRUE(framed.indexOf("<w:tblGrid>") < framed.indexOf("<w:tr "));
  EXPECT_TRUE(framed.contains(R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"));
  EXPECT_TRUE(framed.contains(R"(<w:pgMar w:top="1701" w:right="1134" w:bottom="850" w:left="1134" w:header="708" w:footer="708" w:gutter="0"/>)"));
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

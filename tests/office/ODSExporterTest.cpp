// The ODS writer: the worked fragment byte for byte, the package it makes, the strip and header
// options, the escaping of texts and names, and what a failed or aborted export leaves behind.

#include "OfficeTestSupport.h"
#include "export/core/ExportError.h"
#include "export/office/ExporterODS.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ODSExport : public ::testing::Test {
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }

  // Exports grid with the window's settings and returns the package.
  TZipFile Export(TTestGrid grid, const std::function<void(TExporterODS &)> &configure = {}) {
    TExporterODS exporter;
    BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.ods")));
    exporter.SetSheetName(QStringLiteral("Keno"));
    for (TODSCellParagraphStyle *style : {&exporter.ODSOptions().HeaderStyle, &exporter.ODSOptions().FooterStyle,
                                          &exporter.ODSOptions().CaptionRowStyle, &exporter.ODSOptions().DataStyle})
      style->Font.SetHeightInPixels(13);
    if (configure)
      configure(exporter);
    exporter.Execute();
    return ReadZip(Path(QStringLiteral("out.ods")));
  }
  QByteArray Content(TTestGrid grid, const std::function<void(TExporterODS &)> &configure = {}) {
    return Export(std::move(grid), configure).Data("content.xml");
  }

  QTemporaryDir FDir;
  TTempLocation FTemp;  // after FDir, which stays in the usual place
  TOpenerScope FOpener;
};

TTestGrid KenoGrid() {
  return TTestGrid({{QStringLiteral("KENO"), QStringLiteral("1. číslo")}, {QStringLiteral("Pole 1"), QString()}});
}

// The style names of the data cells, row by row.
QList<QStringList> DataCellStyles(const QByteArray &content) {
  QList<QStringList> rows;
  static const QRegularExpression cell(QStringLiteral("<table:table-cell office:value-type=\"string\" "
                                                      "table:style-name=\"([^\"]*)\" >"));
  for (const QString &row : QString::fromUtf8(content).split(QStringLiteral("<table:table-row "))) {
    QStringList styles;
    for (auto it = cell.globalMatch(row); it.hasNext();)
      styles << it.next().captured(1);
    if (!styles.isEmpty())
      rows << styles;
  }
  return rows;
}

}  // namespace

TEST_F(ODSExport, KenoSheetGivesTheThirtyLineFragment) {
  const QByteArray expected = CrLfLines({
      R"(<style:style style:name="DataStyle" style:family="table-cell" style:parent-style-name="Default" >)",
      R"(<style:table-cell-properties style:text-align-source="fix" style:repeat-content="false" fo:border="none" style:vertical-align="bottom" fo:background-color="#FFFFFF" />)",
      R"(<style:paragraph-properties fo:text-align="start" />)",
      R"(<style:text-properties style:font-name="Arial" fo:font-size="10pt" fo:color="#000000" /></style:style>)",
      R"(</office:automatic-styles>)",
      "",
      R"(<office:body>)",
      R"(<office:spreadsheet>)",
      R"(<table:table table:name="Keno" table:style-name="DefaultTableStyle" >)",
      R"(<table:table-column table:style-name="DefaultColumnStyle" />)",
      R"(<table:table-column table:style-name="DefaultColumnStyle" />)",
      R"(<table:table-row table:style-name="DefaultRowStyle" >)",
      R"(<table:table-cell table:style-name="CaptionRow" office:value-type="string" >)",
      R"(<text:p>KENO</text:p></table:table-cell>)",
      "",
      R"(<table:table-cell table:style-name="CaptionRow" office:value-type="string" >)",
      R"(<text:p>1. číslo</text:p></table:table-cell>)",
      R"(</table:table-row>)",
      "",
      R"(<table:table-row table:style-name="DefaultRowStyle" >)",
      R"(<table:table-cell office:value-type="string" table:style-name="DataStyle" >)",
      R"(<text:p>Pole 1</text:p></table:table-cell>)",
      "",
      R"(<table:table-cell office:value-type="string" table:style-name="DataStyle" >)",
      R"(<text:p/></table:table-cell>)",
      R"(</table:table-row>)",
      R"(</table:table>)",
      R"(</office:spreadsheet>)",
      R"(</office:body>)",
      R"(</office:document-content>)",
  });
  EXPECT_EQ(From(Content(KenoGrid()), R"(<style:style style:name="DataStyle")"), expected);
  EXPECT_EQ(FOpener.Calls(), QStringList{QStringLiteral("open ") + Path(QStringLiteral("out.ods"))});
}

TEST_F(ODSExport, AnExporterUsedAgainWritesTheSameDocument) {
  // The window keeps one exporter for all its exports: the second must declare its fonts too.
  TTestGrid grid = KenoGrid();
  TExporterODS exporter;
  BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.ods")));
  exporter.SetSheetName(QStringLiteral("Keno"));
  exporter.Execute();
  const QByteArray first = ReadZip(Path(QStringLiteral("out.ods"))).Data("content.xml");
  exporter.Execute();
  const QByteArray second = ReadZip(Path(QStringLiteral("out.ods"))).Data("content.xml");
  EXPECT_TRUE(first.contains(R"(<style:font-face style:name="Arial")"));
  EXPECT_EQ(second, first);
}

TEST_F(ODSExport, PackageHoldsTheSixEntriesDeflatedAndTheFullParts) {
  const TZipFile zip = Export(KenoGrid(), [](TExporterODS &e) {
    e.ODSFile().Clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
  });
  ASSERT_TRUE(zip.Valid);
  EXPECT_EQ(zip.Names(), ODFEntries());
  // The media type first, stored as it is; every other entry deflated.
  EXPECT_EQ(zip.Entries[0].Method, 0);
  EXPECT_EQ(zip.Data("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
  for (size_t i = 1; i < zip.Entries.size(); ++i)
    EXPECT_EQ(zip.Entries[i].Method, 8) << zip.Entries[i].Name.toStdString();
  EXPECT_TRUE(zip.Data("Configurations2/accelerator/current.xml").isEmpty());

  const QByteArray ns = R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                        R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                        R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
                        R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
                        R"(xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/" )"
                        R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" )"
                        R"(xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" )"
                        R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
                        R"(xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0" )"
                        R"(xmlns:dr3d="urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0" )"
                        R"(xmlns:math="http://www.w3.org/1998/Math/MathML" )"
                        R"(xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" )"
                        R"(xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0" )"
                        R"(xmlns:ooo="http://openoffice.org/2004/office" xmlns:ooow="http://openoffice.org/2004/writer" )"
                        R"(xmlns:oooc="http://openoffice.org/2004/calc" xmlns:dom="http://www.w3.org/2001/xml-events" )"
                        R"(xmlns:xforms="http://www.w3.org/2002/xforms" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
                        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" office:version="1.0" >)";
  const QByteArray content = zip.Data("content.xml");
  const QByteArray contentStart = CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" ?>)", "", QString::fromUtf8(ns)}) +
                                  CrLfLines({"<office:scripts/>"}) + CrLfLines({
                                      "<office:font-face-decls>",
                                      R"(<style:font-face style:name="Arial" svg:font-family="Arial" style:font-pitch="variable" /></office:font-face-decls>)",
                                      "",
                                      "<office:automatic-styles>",
                                      R"(<style:style style:name="DefaultTableStyle" style:family="table" style:master-page-name="Default" >)",
                                      R"(<style:table-properties table:display="true" style:writing-mode="lr-tb" /></style:style>)",
                                      "",
                                      R"(<style:style style:name="DefaultRowStyle" style:family="table-row" >)",
                                      R"(<style:table-row-properties/></style:style>)",
                                      "",
                                      R"(<style:style style:name="DefaultColumnStyle" style:family="table-column" >)",
                                      R"(<style:table-column-properties/></style:style>)",
                                      "",
                                      R"(<style:style style:name="DefaultCell" style:family="table-cell" style:parent-style-name="Default" >)",
                                      R"(<style:table-cell-properties fo:background-color="#FFFFFF" style:text-align-source="fix" style:repeat-content="false" style:vertical-align="bottom" />)",
                                      R"(<style:paragraph-properties fo:text-align="start" />)",
                                      R"(<style:text-properties style:font-name="Arial" fo:font-size="10pt" fo:color="#000000" /></style:style>)",
                                      "",
                                      R"(<style:style style:name="Header" style:family="table-cell" style:parent-style-name="Default" >)",
                                  });
  EXPECT_TRUE(content.startsWith(contentStart)) << content.left(contentStart.size() + 200).toStdString();
  for (const char *style : {"Header", "Footer", "CaptionRow", "DataStyle"})
    EXPECT_EQ(content.count(QByteArray(R"(<style:style style:name=")") + style + "\""), 1) << style;

  const QByteArray styles = zip.Data("styles.xml");
  EXPECT_TRUE(styles.startsWith(CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" ?>)", ""}) +
                                QByteArray(ns).replace("document-content", "document-styles")));
  // The sheet's page: one page wide, as many down as it takes, with the sheet's name above and the
  // page number below.
  EXPECT_TRUE(styles.endsWith(CrLfLines({
      "</office:styles>",
      "",
      "<office:automatic-styles>",
      R"(<style:page-layout style:name="PageLayout" >)",
      R"(<style:page-layout-properties xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0" loext:scale-to-X="1" loext:scale-to-Y="0" />)",
      "<style:header-style>",
      R"(<style:header-footer-properties fo:min-height="0.75cm" fo:margin-bottom="0.25cm" /></style:header-style>)",
      "",
      "<style:footer-style>",
      R"(<style:header-footer-properties fo:min-height="0.75cm" fo:margin-top="0.25cm" /></style:footer-style>)",
      "</style:page-layout>",
      "</office:automatic-styles>",
      "",
      "<office:master-styles>",
      R"(<style:master-page style:name="Default" style:page-layout-name="PageLayout" >)",
      "<style:header>",
      "<text:p>",
      "<text:sheet-name>???</text:sheet-name></text:p>",
      "</style:header>",
      "",
      "<style:footer>",
      "<text:p>",
      "<text:page-number>1</text:page-number></text:p>",
      "</style:footer>",
      "</style:master-page>",
      "</office:master-styles>",
      "</office:document-styles>",
  })))
      << styles.right(1500).toStdString();
  EXPECT_EQ(styles.count("<style:style "), 6) << "Default, DefaultCell and the four cell styles";
  EXPECT_TRUE(styles.contains(CrLfLines({"<office:styles>",
                                         R"(<style:style style:name="Default" style:family="table-cell" ></style:style>)",
                                         "",
                                         R"(<style:style style:name="DefaultCell" style:family="table-cell" style:parent-style-name="Default" >)"})))
      << "the parent the cell styles name is declared";
  EXPECT_EQ(styles.count("<style:font-face "), 1);

  EXPECT_EQ(zip.Data("meta.xml"),
            CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" ?>)", "",
                       R"(<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:ooo="http://openoffice.org/2004/office" office:version="1.0" >)",
                       "<office:meta>",
                       "<meta:generator/>",
                       "<meta:creation-date>2026-03-05T14:07:09</meta:creation-date>",
                       "<dc:date>2026-03-05T14:07:09</dc:date>",
                       "<dc:language>cs-CZ</dc:language>",
                       "<meta:editing-cycles>0</meta:editing-cycles>",
                       "<meta:editing-duration/>",
                       R"(<meta:user-defined meta:name="Info 1" />)",
                       R"(<meta:user-defined meta:name="Info 2" />)",
                       R"(<meta:user-defined meta:name="Info 3" />)",
                       R"(<meta:user-defined meta:name="Info 4" />)",
                       "<meta:document-statistic/></office:meta>",
                       "</office:document-meta>"}));

  // The manifest lists what the package holds: no settings, no thumbnail, no empty folders.
  EXPECT_EQ(zip.Data("META-INF/manifest.xml"),
            CrLfLines({R"(<?xml version="1.0" encoding="UTF-8" ?>)", "",
                       R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" >)",
                       R"(<manifest:file-entry manifest:media-type="application/vnd.oasis.opendocument.spreadsheet" manifest:full-path="/" />)",
                       R"(<manifest:file-entry manifest:media-type="" manifest:full-path="Configurations2/accelerator/current.xml" />)",
                       R"(<manifest:file-entry manifest:media-type="" manifest:full-path="Configurations2/accelerator/" />)",
                       R"(<manifest:file-entry manifest:media-type="application/vnd.sun.xml.ui.configuration" manifest:full-path="Configurations2/" />)",
                       R"(<manifest:file-entry manifest:media-type="text/xml" manifest:full-path="content.xml" />)",
                       R"(<manifest:file-entry manifest:media-type="text/xml" manifest:full-path="styles.xml" />)",
                       R"(<manifest:file-entry manifest:media-type="text/xml" manifest:full-path="meta.xml" /></manifest:manifest>)"}));
}

TEST_F(ODSExport, TextsAndNamesAreEscapedAndNeverTakenAsNumbers) {
  const QByteArray content =
      Content(TTestGrid({{QStringLiteral("a<b c"), QStringLiteral("x")},
                         {QStringLiteral("12"), QStringLiteral("R&D \"q\" 'a' >")},
                         {QStringLiteral("   "), QString::fromUtf8("ctl\x01 \xF0\x9F\x8E\xB2 ") + QChar(0xD800)}}),
              [](TExporterODS &e) { e.SetSheetName(QStringLiteral("A&B <\"x\"> 1")); });
  EXPECT_TRUE(content.contains(R"(<table:table table:name="A&amp;B &lt;&quot;x&quot;&gt; 1" )"));
  EXPECT_TRUE(content.contains("<text:p>a&lt;b c</text:p>"));
  EXPECT_TRUE(content.contains("<text:p>12</text:p>"));
  EXPECT_FALSE(content.contains("office:value=")) << "every cell is a string cell";
  EXPECT_TRUE(content.contains("<text:p>R&amp;D &quot;q&quot; 'a' &gt;</text:p>"));
  EXPECT_TRUE(content.contains(R"(<text:p><text:s text:c="3"/></text:p>)"));
  EXPECT_TRUE(content.contains("<text:p>ctl\xEF\xBF\xBD \xF0\x9F\x8E\xB2 \xEF\xBF\xBD</text:p>"));
}

TEST_F(ODSExport, StripStylesCycleByColumnOrByRow) {
  TTestGrid wide({QStringList(11, QStringLiteral("c")), QStringList(11, QStringLiteral("v")),
                  QStringList(11, QStringLiteral("w"))});
  const auto strips = [](TODFStripStyleType type, int count) {
    return [type, count](TExporterODS &e) {
      e.ODSOptions().StripStyle = type;
      e.ODSOptions().StripStylesList.resize(count);
    };
  };
  const QStringList byColumn = {"StripStyle1", "StripStyle2", "StripStyle1", "StripStyle2", "StripStyle1", "StripStyle2",
                                "StripStyle1", "StripStyle2", "StripStyle1", "StripStyle2", "StripStyle1"};
  EXPECT_EQ(DataCellStyles(Content(wide, strips(sstColumn, 2))), QList<QStringList>({byColumn, byColumn}));

  TTestGrid tall({{"c"}, {"1"}, {"2"}, {"3"}, {"4"}});
  EXPECT_EQ(DataCellStyles(Content(tall, strips(sstRow, 3))),
            QList<QStringList>({{"StripStyle1"}, {"StripStyle2"}, {"StripStyle3"}, {"StripStyle1"}}));
  const QByteArray content = Content(tall, strips(sstRow, 3));
  EXPECT_TRUE(content.contains(R"(<style:style style:name="StripStyle3" style:family="table-cell")"));
  EXPECT_FALSE(content.contains("StripStyle4"));

  // A strip type without strips keeps the data style instead of failing.
  EXPECT_EQ(DataCellStyles(Content(tall, strips(sstRow, 0))),
            QList<QStringList>({{"DataStyle"}, {"DataStyle"}, {"DataStyle"}, {"DataStyle"}}));
}

TEST_F(ODSExport, StyleOptionsReachTheCellStyles) {
  const QByteArray content = Content(KenoGrid(), [](TExporterODS &e) {
    TODSCellParagraphStyle &data = e.ODSOptions().DataStyle;
    data.Font.Name = QStringLiteral("Times New Roman");
    data.Font.Size = 12;
    data.Font.Color = 0x0000FF;  // red
    data.Font.Bold = data.Font.Italic = data.Font.Underline = data.Font.StrikeOut = true;
    data.Alignment = taODFJustify;
    data.VerticalAligment = taODFMiddle;
    data.AllowBackground = false;
    data.Border.BorderStyle = bsODFSolid;
    data.Border.SetBorderWidth(25);
    TODSStripCellParagraphStyle strip;
    strip.Font.Name = QStringLiteral("arial");  // another letter case is another font
    strip.Border.BorderStyle = bsODFSolid;
    e.ODSOptions().StripStylesList = {strip};
    e.ODSOptions().CaptionRowStyle.Font.Name = QStringLiteral("Times New Roman");
  });
  EXPECT_TRUE(content.contains(CrLfLines({
      R"(<style:style style:name="DataStyle" style:family="table-cell" style:parent-style-name="Default" >)",
      R"(<style:table-cell-properties style:text-align-source="fix" style:repeat-content="false" fo:border="0.352cm solid #000000" style:vertical-align="middle" />)",
      R"(<style:paragraph-properties fo:text-align="justify" />)",
      R"(<style:text-properties style:font-name="Times New Roman" fo:font-size="12pt" fo:color="#FF0000" fo:font-style="italic" fo:font-weight="bold" style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color" style:text-line-through-style="solid" /></style:style>)"})));
  // The strip takes DataStyle's border.
  EXPECT_TRUE(From(content, R"(style:name="StripStyle1")").contains(R"(fo:border="0.352cm solid #000000")"));
  const QByteArray faces = content.left(content.indexOf("</office:font-face-decls>"));
  EXPECT_EQ(faces.count("<style:font-face "), 3);
  EXPECT_TRUE(faces.contains(R"(style:name="Times New Roman")"));
  EXPECT_TRUE(faces.contains(R"(style:name="arial")"));
}

TEST_F(ODSExport, HeaderFooterCaptionsAndEmptyTables) {
  const QByteArray content = Content(TTestGrid(QList<QStringList>{{"A", "B"}}), [](TExporterODS &e) {
    e.SetHeader({QStringLiteral("Tah 1"), QStringLiteral("x<y")});
    e.SetFooter({QStringLiteral("konec")});
  });
  EXPECT_TRUE(content.contains(CrLfLines({
      R"(<table:table-column table:style-name="DefaultColumnStyle" />)",
      R"(<table:table-row table:style-name="DefaultRowStyle" >)",
      R"(<table:table-cell table:style-name="Header" office:value-type="string" >)",
      R"(<text:p>Tah 1</text:p>)",
      R"(<text:p>x&lt;y</text:p></table:table-cell>)",
      R"(</table:table-row>)",
      "",
      R"(<table:table-row table:style-name="DefaultRowStyle" >)",
      R"(<table:table-cell table:style-name="CaptionRow" office:value-type="string" >)"})));
  EXPECT_TRUE(content.contains(R"(<table:table-cell table:style-name="Footer" office:value-type="string" >)"
                               "\r\n<text:p>konec</text:p></table:table-cell>\r\n</table:table-row>\r\n</table:table>"));
  EXPECT_EQ(content.count("<table:table-row "), 3) << "header, caption row, footer: no data rows";

  const QByteArray noCaptions = Content(KenoGrid(), [](TExporterODS &e) { e.SetAllowCaptions(false); });
  EXPECT_FALSE(noCaptions.contains("KENO"));
  EXPECT_EQ(noCaptions.count("<table:table-row "), 1);

  // A source without columns (an empty CSV file) still gives a table of one column whose rows hold
  // one empty cell each: a table and a row cannot be empty.
  const QByteArray empty = Content(TTestGrid(QList<QStringList>{{}, {}}));
  EXPECT_EQ(empty.count("<table:table-column "), 1);
  EXPECT_EQ(empty.count("<table:table-row "), 2);
  EXPECT_EQ(empty.count("<table:table-cell "), 2);
  EXPECT_EQ(empty.count("<text:p/></table:table-cell>"), 2);
}

TEST_F(ODSExport, EmptySheetNameIsRefusedBeforeAnythingIsWritten) {
  TTestGrid grid = KenoGrid();
  TExporterODS exporter;
  BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.ods")));
  exporter.SetSheetName(QString());
  try {
    exporter.Execute();
    FAIL() << "no error";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), "Sheet name is not defined");
  }
  EXPECT_TRUE(FilesIn(FDir.path()).isEmpty());
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
  EXPECT_EQ(TExporterODS().SheetName(), "Sheet1");
}

TEST_F(ODSExport, AFailureInTheRowsLeavesTheOldFileAndNoScratchFolder) {
  WriteAll(Path(QStringLiteral("out.ods")), "old content");
  EXPECT_THROW(Export(KenoGrid(),
                      [](TExporterODS &e) {
                        e.OnExportedRecord = [](TExporter *, int) { throw EExportError(QStringLiteral("stop")); };
                      }),
               EExportError);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.ods"))), "old content");
  EXPECT_EQ(FilesIn(FDir.path()), QStringList({"out.ods"}));
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
  EXPECT_TRUE(FOpener.Calls().isEmpty());

  // The next export starts afresh and succeeds.
  EXPECT_EQ(Export(KenoGrid()).Names(), ODFEntries());
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
}

TEST_F(ODSExport, AbortedRunsAreNotOpened) {
  // Aborted in the rows: the package is completed but not opened.
  const TZipFile zip = Export(TTestGrid({{"c"}, {"1"}, {"2"}}), [](TExporterODS &e) {
    e.OnExportedRecord = [](TExporter *sender, int) { sender->Abort(); };
  });
  EXPECT_TRUE(zip.Valid);
  EXPECT_TRUE(zip.Data("content.xml").contains("<text:p>1</text:p>"));
  EXPECT_FALSE(zip.Data("content.xml").contains("<text:p>2</text:p>"));
  EXPECT_TRUE(FOpener.Calls().isEmpty());

  // Aborted before the sheet: no package, the old file stays.
  WriteAll(Path(QStringLiteral("out.ods")), "old content");
  Export(KenoGrid(), [](TExporterODS &e) { e.OnBeginExport = [](TExporter *sender) { sender->Abort(); }; });
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.ods"))), "old content");
  EXPECT_EQ(FilesIn(FDir.path()), QStringList({"out.ods"}));
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
  EXPECT_TRUE(FOpener.Calls().isEmpty());
}

// How a cell text becomes the content of a paragraph (text:p) and of a Word run (w:t kept with
// xml:space="preserve"): ordinary spaces stay spaces; what a reader would collapse or drop is an
// element.
TEST(OfficeTextEscaping, SpacesTabsAndLineEndsAreKept) {
  struct TCase {
    QString Text;
    QByteArray ODF, Docx;
  };
  const QByteArray tab = R"(</w:t><w:tab/><w:t xml:space="preserve">)";
  const QByteArray br = R"(</w:t><w:br/><w:t xml:space="preserve">)";
  const TCase cases[] = {
      {"Pole 1", "Pole 1", "Pole 1"},
      {"a  b", R"(a <text:s/>b)", "a  b"},
      {"mid    dle", R"(mid <text:s text:c="3"/>dle)", "mid    dle"},
      {" lead", R"(<text:s/>lead)", " lead"},
      {"trail  ", R"(trail<text:s text:c="2"/>)", "trail  "},
      {"   ", R"(<text:s text:c="3"/>)", "   "},
      {"a\tb", "a<text:tab/>b", "a" + tab + "b"},
      {"a \tb", "a<text:s/><text:tab/>b", "a " + tab + "b"},
      {"x\r\ny", "x<text:line-break/>y", "x" + br + "y"},
      {"x\ny\rz", "x<text:line-break/>y<text:line-break/>z", "x" + br + "y" + br + "z"},
      {"\n\r", "<text:line-break/><text:line-break/>", br + br},
      {"a & <b> \"c\"", "a &amp; &lt;b&gt; &quot;c&quot;", "a &amp; &lt;b&gt; &quot;c&quot;"},
      {QString::fromUtf8("bell\x07") + QChar(0xDC00), "bell\xEF\xBF\xBD\xEF\xBF\xBD", "bell\xEF\xBF\xBD\xEF\xBF\xBD"},
      {QString(), QByteArray(), QByteArray()},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ODFText(c.Text), c.ODF) << c.Text.toStdString();
    EXPECT_EQ(DocxText(c.Text), c.Docx) << c.Text.toStdString();
    // A spreadsheet cell holds one paragraph per line.
    EXPECT_EQ(ODSCellText(c.Text), QByteArray(c.ODF).replace("<text:line-break/>", "</text:p><text:p>"))
        << c.Text.toStdString();
  }
  // An attribute value keeps its spaces and carries white space as references.
  EXPECT_EQ(ODFAttribute(QStringLiteral(" a\tb\r\n ")), " a&#9;b&#13;&#10; ");
}

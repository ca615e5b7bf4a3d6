// The ODT writer: the worked fragment byte for byte, the border variants of the last row and the
// last column, strips, header and footer paragraphs, and the style set it declares.

#include "OfficeTestSupport.h"
#include "export/core/ExportError.h"
#include "export/office/ExporterODT.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ODTExport : public ::testing::Test {
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }

  // Runs one export the way the window does: it binds the grid and out.odt, names the table
  // "Keno", gives all four paragraph styles a 13-pixel font and centred text, applies the test's
  // configure callback, executes, and reads the package back. Because configure runs after these
  // defaults, a test can override any of them, such as the border or the strip type.
  TZipFile Export(TTestGrid grid, const std::function<void(TExporterODT &)> &configure = {}) {
    TExporterODT exporter;
    BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.odt")));
    exporter.SetTableName(QStringLiteral("Keno"));
    TExportODTOptions &o = exporter.ODTOptions();
    // The casts give all four elements the one pointer type TODTParagraphStyle *, so the braced
    // list deduces a single element type even though some options are of derived style types.
    for (TODTParagraphStyle *style : {static_cast<TODTParagraphStyle *>(&o.HeaderStyle), &o.FooterStyle,
                                      static_cast<TODTParagraphStyle *>(&o.CaptionRowStyle),
                                      static_cast<TODTParagraphStyle *>(&o.DataStyle)}) {
      style->Font.SetHeightInPixels(13);
      style->Alignment = taODFCenter;
    }
    if (configure)
      configure(exporter);
    exporter.Execute();
    return ReadZip(Path(QStringLiteral("out.odt")));
  }
  // Shorthand for tests that check only content.xml of the package just written.
  QByteArray Content(TTestGrid grid, const std::function<void(TExporterODT &)> &configure = {}) {
    return Export(std::move(grid), configure).Data("content.xml");
  }

  // Members are built in declaration order and destroyed in reverse, so the temporary directory
  // exists before FTemp and FOpener take effect and outlives both.
  QTemporaryDir FDir;
  TTempLocation FTemp;
  TOpenerScope FOpener;
};

// Cell styles of the table, row by row.
QList<QStringList> CellStyles(const QByteArray &content) {
  // Cuts the content at the first table so style declarations before it cannot match, then splits
  // at each plain table-row tag and keeps one list per chunk that has cells. For the Keno table
  // this gives {CaptionCellRow, EnderCaptionCellRow} and {LayerDataCellStyle,
  // LayerEnderDataCellStyle}.
  QList<QStringList> rows;
  static const QRegularExpression cell(QStringLiteral("<table:table-cell table:style-name=\"([^\"]*)\""));
  const QString body = QString::fromUtf8(From(content, "<table:table "));
  for (const QString &row : body.split(QStringLiteral("<table:table-row>"))) {
    QStringList styles;
    for (auto it = cell.globalMatch(row); it.hasNext();)
      styles << it.next().captured(1);
    if (!styles.isEmpty())
      rows << styles;
  }
  return rows;
}

// Names of the style:style elements of a part, in order, but for the column style and the
// paragraphs' parent, which every document declares.
QStringList StyleNames(const QByteArray &part) {
  QStringList names;
  // Cell styles put style:name first, while paragraph styles write family and parent before the
  // name; the optional group accepts both orders.
  static const QRegularExpression style(QStringLiteral("<style:style (?:style:family=\"paragraph\" "
                                                       "style:parent-style-name=\"Dororede\" )?style:name=\"([^\"]*)\""));
  for (auto it = style.globalMatch(QString::fromUtf8(part)); it.hasNext();)
    names << it.next().captured(1);
  // Dororede is declared with its name first, so the plain form of the pattern matches it and it
  // has to be removed here.
  names.removeAll(QStringLiteral("DefaultColumnStyle"));
  names.removeAll(QStringLiteral("Dororede"));
  return names;
}

}  // namespace

// The caption row sits inside table-header-rows; the last column takes the Ender variant and the
// last row takes the Layer variant.
TEST_F(ODTExport, KenoTableGivesTheTwentyOneLineFragment) {
  // The text after office:text begins with a line end, so the expected fragment starts with CR LF
  // too.
  const QByteArray expected = "\r\n" + CrLfLines({
      R"(<table:table table:name="Keno" >)",
      R"(<table:table-column table:style-name="DefaultColumnStyle" />)",
      R"(<table:table-column table:style-name="DefaultColumnStyle" />)",
      R"(<table:table-header-rows>)",
      R"(<table:table-row>)",
      R"(<table:table-cell table:style-name="CaptionCellRow" office:value-type="string" >)",
      R"(<text:p text:style-name="CaptionRow" >KENO</text:p></table:table-cell>)",
      "",
      R"(<table:table-cell table:style-name="EnderCaptionCellRow" office:value-type="string" >)",
      R"(<text:p text:style-name="CaptionRow" >1. číslo</text:p></table:table-cell>)",
      R"(</table:table-row>)",
      R"(</table:table-header-rows>)",
      "",
      R"(<table:table-row>)",
      R"(<table:table-cell table:style-name="LayerDataCellStyle" office:value-type="string" >)",
      R"(<text:p text:style-name="DataStyle" >Pole 1</text:p></table:table-cell>)",
      "",
      R"(<table:table-cell table:style-name="LayerEnderDataCellStyle" office:value-type="string" >)",
      R"(<text:p text:style-name="DataStyle" >7</text:p></table:table-cell>)",
      R"(</table:table-row>)",
      R"(</table:table>)",
  });
  const TZipFile zip = Export(TTestGrid({{QStringLiteral("KENO"), QStringLiteral("1. číslo")},
                                         {QStringLiteral("Pole 1"), QStringLiteral("7")}}));
  ASSERT_TRUE(zip.Valid);
  EXPECT_EQ(zip.Names(), ODFEntries());
  const QByteArray content = zip.Data("content.xml");
  // mid drops the office:text tag itself, so the comparison starts right after it.
  const QByteArray afterText = From(content, "<office:text>").mid(int(qstrlen("<office:text>")));
  EXPECT_EQ(afterText, expected + CrLfLines({"</office:text>", "</office:body>", "</office:document-content>"}));
  EXPECT_TRUE(zip.Data("META-INF/manifest.xml").contains(
      R"(manifest:media-type="application/vnd.oasis.opendocument.text" manifest:full-path="/" />)"));
  EXPECT_EQ(zip.Data("mimetype"), "application/vnd.oasis.opendocument.text");
  // The mimetype entry must come first and be stored uncompressed (method 0).
  EXPECT_EQ(zip.Entries[0].Method, 0);
  EXPECT_EQ(FOpener.Calls(), QStringList{QStringLiteral("open ") + Path(QStringLiteral("out.odt"))});
}

// Uses the exporter's own defaults, with no pixel height and no alignment. The second Execute must
// reproduce content.xml exactly, including the font-face declarations.
TEST_F(ODTExport, AnExporterUsedAgainWritesTheSameDocument) {
  TTestGrid grid({{QStringLiteral("KENO"), QStringLiteral("1. číslo")}, {QStringLiteral("Pole 1"), QStringLiteral("7")}});
  TExporterODT exporter;
  BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.odt")));
  exporter.SetTableName(QStringLiteral("Keno"));
  exporter.Execute();
  const QByteArray first = ReadZip(Path(QStringLiteral("out.odt"))).Data("content.xml");
  exporter.Execute();
  EXPECT_TRUE(first.contains("<style:font-face "));
  EXPECT_EQ(ReadZip(Path(QStringLiteral("out.odt"))).Data("content.xml"), first);
}

// Eleven columns with a caption row and three data rows. content.xml and styles.xml declare the
// same named styles in the same order.
TEST_F(ODTExport, StyleSetOfATicketTable) {
  QList<QStringList> rows = {QStringList(11, QStringLiteral("c"))};
  for (int r = 1; r <= 3; ++r)
    rows << QStringList(11, QString::number(r));
  const TZipFile zip = Export(TTestGrid(rows));
  const QStringList set = {"CaptionCellRow", "DataCellStyle", "EnderCaptionCellRow", "LayerDataCellStyle",
                           "LayerEnderDataCellStyle", "EnderDataCellStyle", "Header", "Footer", "CaptionRow",
                           "DataStyle"};
  const QByteArray content = zip.Data("content.xml");
  EXPECT_EQ(StyleNames(content), set);
  EXPECT_EQ(StyleNames(zip.Data("styles.xml")), set);
  // The column style the columns name and the paragraphs' parent are declared.
  EXPECT_TRUE(content.contains(CrLfLines({"<office:automatic-styles>",
                                          R"(<style:style style:name="DefaultColumnStyle" style:family="table-column" >)",
                                          R"(<style:table-column-properties/></style:style>)"})));
  EXPECT_TRUE(zip.Data("styles.xml").contains(CrLfLines({"<office:styles>",
                                                         R"(<style:style style:name="Dororede" style:family="paragraph" ></style:style>)"})));
  // The last cell of the last row carries all four borders: the bottom one from Layer and the
  // right one from Ender.
  EXPECT_TRUE(content.contains(CrLfLines({
      R"(<style:style style:name="LayerEnderDataCellStyle" style:family="table-cell" >)",
      R"(<style:table-cell-properties fo:padding="0.035cm" fo:border-top="0.017cm solid #000000" fo:border-left="0.017cm solid #000000" style:vertical-align="bottom" fo:border-bottom="0.017cm solid #000000" fo:border-right="0.017cm solid #000000" fo:background-color="#FFFFFF" /></style:style>)"})));
  // The centred alignment set by the fixture reaches the paragraph style, not the cell style.
  EXPECT_TRUE(content.contains(CrLfLines({
      R"(<style:style style:family="paragraph" style:parent-style-name="Dororede" style:name="DataStyle" >)",
      R"(<style:paragraph-properties fo:text-align="center" fo:background-color="#FFFFFF" />)",
      R"(<style:text-properties style:font-name="Arial" fo:font-size="10pt" fo:color="#000000" /></style:style>)"})));
  // Expected cells: ten base cells plus one Ender cell per row; only the last data row uses the
  // Layer forms, and the caption row never does because data rows follow it.
  const QStringList middle = QStringList(10, "DataCellStyle") << "EnderDataCellStyle";
  const QStringList last = QStringList(10, "LayerDataCellStyle") << "LayerEnderDataCellStyle";
  EXPECT_EQ(CellStyles(content),
            QList<QStringList>({QStringList(10, "CaptionCellRow") << "EnderCaptionCellRow", middle, middle, last}));
  EXPECT_EQ(content.count("<style:font-face "), 1);
}

TEST_F(ODTExport, CaptionOnlyNoCaptionsNoBorderAndOneColumn) {
  struct TCase {
    const char *Name;
    QList<QStringList> Rows;
    std::function<void(TExporterODT &)> Configure;
    QList<QStringList> Styles;
    // Variants is compared in declaration order after the base and paragraph names are removed.
    QStringList Variants;  // declared besides the base cell styles and the paragraph styles
  };
  // With only a caption row, that row is also the last row, so it takes the Layer caption
  // variants. Without a border, no variant is declared and every cell keeps its base style. With
  // one column, every cell is in the last column, so each is an Ender variant.
  const TCase cases[] = {
      {"caption row only", {{"A", "B"}}, {}, {{"LayerCaptionCellRow", "LayerEnderCaptionCellRow"}},
       {"LayerCaptionCellRow", "LayerEnderCaptionCellRow"}},
      {"no captions", {{"A", "B"}, {"1", "2"}, {"3", "4"}}, [](TExporterODT &e) { e.SetAllowCaptions(false); },
       {{"DataCellStyle", "EnderDataCellStyle"}, {"LayerDataCellStyle", "LayerEnderDataCellStyle"}},
       {"LayerDataCellStyle", "LayerEnderDataCellStyle", "EnderDataCellStyle"}},
      {"no border", {{"A", "B"}, {"1", "2"}}, [](TExporterODT &e) { e.ODTOptions().Border.BorderStyle = bsODFNone; },
       {{"CaptionCellRow", "CaptionCellRow"}, {"DataCellStyle", "DataCellStyle"}}, {}},
      {"one column", {{"A"}, {"1"}, {"2"}}, {},
       {{"EnderCaptionCellRow"}, {"EnderDataCellStyle"}, {"LayerEnderDataCellStyle"}},
       {"EnderCaptionCellRow", "LayerDataCellStyle", "LayerEnderDataCellStyle", "EnderDataCellStyle"}},
  };
  // Removing the two base cell styles and the four paragraph styles leaves only the declared
  // variants to compare.
  for (const TCase &c : cases) {
    const QByteArray content = Content(TTestGrid(c.Rows), c.Configure);
    EXPECT_EQ(CellStyles(content), c.Styles) << c.Name;
    QStringList names = StyleNames(content);
    names.removeAll("CaptionCellRow");
    names.removeAll("DataCellStyle");
    for (const char *paragraph : {"Header", "Footer", "CaptionRow", "DataStyle"})
      names.removeAll(paragraph);
    EXPECT_EQ(names, c.Variants) << c.Name;
  }
  // With the border style set to none, no style anywhere mentions a solid line.
  EXPECT_FALSE(Content(TTestGrid({{"A", "B"}, {"1", "2"}}), [](TExporterODT &e) {
                 e.ODTOptions().Border.BorderStyle = bsODFNone;
               }).contains("solid"));
  // A source without columns (an empty CSV file): one empty column, one cell per row.
  const QByteArray empty = Content(TTestGrid(QList<QStringList>{{}, {}}));
  // The single empty column makes the caption cell Ender and the data cell both Layer and Ender.
  EXPECT_EQ(empty.count("<table:table-column "), 1);
  EXPECT_EQ(CellStyles(empty), QList<QStringList>({{"EnderCaptionCellRow"}, {"LayerEnderDataCellStyle"}}));
  // No captions: the caption row is not written at all.
  EXPECT_FALSE(Content(TTestGrid({{"A", "B"}, {"1", "2"}}), [](TExporterODT &e) { e.SetAllowCaptions(false); })
                   .contains("table-header-rows>"));
}

// One caption row and four data rows of three columns each.
TEST_F(ODTExport, StripsByRowAndByColumn) {
  QList<QStringList> rows = {{"a", "b", "c"}};
  for (int r = 1; r <= 4; ++r)
    rows << QStringList{"x", "y", "z"};
  const auto strips = [](TODFStripStyleType type, int count) {
    return [type, count](TExporterODT &e) {
      e.ODTOptions().StripStyle = type;
      e.ODTOptions().StripStylesList.resize(count);
    };
  };
  // Three row strips over four data rows cycle 1, 2, 3, 1. The last row therefore uses strip 1 in
  // its Layer form, and each row's last cell uses the Ender form.
  const QByteArray byRow = Content(TTestGrid(rows), strips(sstRow, 3));
  const QList<QStringList> rowStyles = CellStyles(byRow);
  // Index 0 is the caption row, so data row n is at index n.
  ASSERT_EQ(rowStyles.size(), 5);
  EXPECT_EQ(rowStyles[1], QStringList({"StripCellStyle1", "StripCellStyle1", "EnderStripCellStyle1"}));
  EXPECT_EQ(rowStyles[3], QStringList({"StripCellStyle3", "StripCellStyle3", "EnderStripCellStyle3"}));
  EXPECT_EQ(rowStyles[4], QStringList({"LayerStripCellStyle1", "LayerStripCellStyle1", "LayerEnderStripCellStyle1"}));
  // The paragraphs of a strip row name the strip's own paragraph style, here StripStyle2 for the
  // second data row.
  EXPECT_TRUE(byRow.contains(R"(<text:p text:style-name="StripStyle2" >y</text:p>)"));
  // Only variants that some cell uses are declared: Layer forms exist for strip 1 alone, because
  // only strip 1 reaches the last row.
  EXPECT_EQ(StyleNames(byRow).mid(5, 6),
            QStringList({"EnderStripCellStyle1", "EnderStripCellStyle2", "EnderStripCellStyle3",
                         "LayerStripCellStyle1", "LayerEnderStripCellStyle1", "EnderCaptionCellRow"}));

  // Two column strips over three columns cycle 1, 2, 1, so the last column is strip 1. This
  // declares Layer forms for both strips but an Ender form only for strip 1.
  const QByteArray byColumn = Content(TTestGrid(rows), strips(sstColumn, 2));
  EXPECT_EQ(CellStyles(byColumn)[4], QStringList({"LayerStripCellStyle1", "LayerStripCellStyle2",
                                                  "LayerEnderStripCellStyle1"}));
  EXPECT_EQ(StyleNames(byColumn).mid(4, 5),
            QStringList({"LayerStripCellStyle1", "LayerStripCellStyle2", "EnderStripCellStyle1",
                         "LayerEnderStripCellStyle1", "EnderCaptionCellRow"}));

  // A strip type without strips keeps the data styles.
  EXPECT_EQ(CellStyles(Content(TTestGrid(rows), strips(sstRow, 0)))[4],
            QStringList({"LayerDataCellStyle", "LayerDataCellStyle", "LayerEnderDataCellStyle"}));
}

// Header lines become paragraphs before the table and footer lines become paragraphs after it; an
// empty footer line becomes a self-closing paragraph. Texts and the table name are escaped.
TEST_F(ODTExport, HeaderAndFooterAreParagraphsAroundTheTable) {
  const QByteArray content = Content(TTestGrid({{"A"}, {"1"}}), [](TExporterODT &e) {
    e.SetHeader({QStringLiteral("Tah <1>")});
    e.SetFooter({QStringLiteral("a & b"), QString()});
    e.SetTableName(QStringLiteral("Lucky \"Lines\""));
  });
  EXPECT_TRUE(content.contains("<office:text>\r\n<text:p text:style-name=\"Header\" >Tah &lt;1&gt;</text:p>\r\n"
                               "<table:table table:name=\"Lucky &quot;Lines&quot;\" >"));
  EXPECT_TRUE(content.contains("</table:table>\r\n\r\n<text:p text:style-name=\"Footer\" >a &amp; b</text:p>"
                               "\r\n<text:p text:style-name=\"Footer\" /></office:text>"));
}

// An empty table name raises an error before any file is written; a new exporter defaults to
// Table1.
TEST_F(ODTExport, EmptyTableNameIsRefused) {
  TTestGrid grid({{"A"}, {"1"}});
  TExporterODT exporter;
  BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.odt")));
  exporter.SetTableName(QString());
  try {
    exporter.Execute();
    FAIL() << "no error";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), "Table name is not defined");
  }
  EXPECT_TRUE(FilesIn(FDir.path()).isEmpty());
  EXPECT_EQ(TExporterODT().TableName(), "Table1");
}

// The error thrown from the record callback when it receives 1 leaves the existing file as it was,
// and no scratch files remain in the temporary location.
TEST_F(ODTExport, AFailureLeavesTheOldFileAndNoScratchFolder) {
  WriteAll(Path(QStringLiteral("out.odt")), "old content");
  EXPECT_THROW(Export(TTestGrid({{"A"}, {"1"}, {"2"}}),
                      [](TExporterODT &e) {
                        e.OnExportedRecord = [](TExporter *, int n) {
                          if (n == 1)
                            throw EExportError(QStringLiteral("stop"));
                        };
                      }),
               EExportError);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.odt"))), "old content");
  EXPECT_EQ(FilesIn(FDir.path()), QStringList({"out.odt"}));
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
}

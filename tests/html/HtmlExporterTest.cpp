// The HTML exporter: the page of a ticket table byte for byte, escaping, the colour templates,
// cell parameters, the border frame, and multi-page output with navigation and index.

#include "ExportTestSupport.h"
#include "export/core/ExportError.h"
#include "export/html/ExporterHTML.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main window's stored settings of its HTML exporter.
void StoredHTMLSettings(TExporterHTML &exporter) {
  // Mirrors the window's stored exporter settings. With doFontSize, the page's styles name the
  // font family but give no size; FontLinesFollowTheDefaultOptions shows the reverse. Generating
  // the index only matters once pages are split.
  exporter.SetHTMLTemplate(htMS_Money);
  exporter.HTMLOptions().TextFont.Name = QStringLiteral("Arial");
  exporter.HTMLOptions().TextFont.Color = clBlack;
  exporter.HTMLOptions().TextFont.Size = 8;
  exporter.HTMLOptions().DefaultOptions = doFontSize;
  exporter.SetGenerateIndex(true);
}

// Each test gets its own temporary folder. FOpener collects every request to open an exported file
// as "open <path>", so tests can check which file, if any, the exporter asked to open.
class HtmlExport : public ::testing::Test {
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }

  // Exports grid with the window's settings and Title "Sportka" to out.html; returns its lines.
  QStringList Export(TTestGrid grid, const std::function<void(TExporterHTML &)> &configure = {}) {
    TExporterHTML exporter;
    BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.html")));
    StoredHTMLSettings(exporter);
    exporter.SetTitle(QStringLiteral("Sportka"));
    // Runs after the stored settings and the title, so a case can override either of them.
    if (configure)
      configure(exporter);
    exporter.Execute();
    return Lines(ReadAll(Path(QStringLiteral("out.html"))));
  }

  // The file is split on CR LF. A file that ends with CR LF leaves one empty string at the end.
  // That string is checked and removed, so the result holds only real lines.
  static QStringList Lines(const QByteArray &bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line ends with CR LF";
    return lines;
  }

  QTemporaryDir FDir;
  TOpenerScope FOpener;
};

// Keeps only data-row cells: four spaces, then "<td class=" with a class starting with Tr, such as
// TrOdd or TrRows. Caption cells (ThRows), navigation cells (no class) and the style lines are
// left out.
QStringList DataCells(const QStringList &lines) {
  QStringList cells;
  for (const QString &line : lines)
    if (line.startsWith(QLatin1String("    <td class=\"Tr")))
      cells << line;
  return cells;
}

// The whole expected page for SportkaGrid with the stored settings, 51 lines. Data rows alternate,
// TrOdd first, and spaces inside cells become &#160;.
const QStringList SportkaPage = {
    "<HTML>",
    "<HEAD>",
    R"(<META http-equiv="content-type" content="text/html; charset=UTF-8">)",
    " <Title>Sportka</Title>",
    R"(<Style type="text/css">)",
    "  BODY { background: #FFFFFF; color: #000000;",
    "         font-family: Arial;",
    "  }",
    "  A:link { color: #FF0000 }",
    "  A:visited { color: #800080 }",
    "  A:active { color: #0000FF }",
    "  .ThRows { ",
    "            background-color: #CEC6B5;",
    "            color: #000000;",
    "            font-weight: bold; text-align: center;",
    "            font-family: Arial;",
    "  }",
    "  .TrRows {",
    "            background-color: #DEE7DE;",
    "            color: #000000;",
    "            font-family: Arial;",
    "  }",
    "  .TrOdd  {",
    "            background-color: #FFFBF0;",
    "            color: #000000;",
    "            font-family: Arial;",
    "  }",
    "</STYLE>",
    "</HEAD>",
    "<BODY>",
    "<br>",
    R"(<Table Border="1" Cellpadding="4" Cellspacing="1">)",
    "  <tr>",
    R"(    <td class="ThRows">Sportka</td>)",
    R"(    <td class="ThRows">1.&#160;číslo</td>)",
    R"(    <td class="ThRows">2.&#160;číslo</td>)",
    "  </tr>",
    "  <tr>",
    R"(    <td class="TrOdd" align=Left>Pole&#160;1</td>)",
    R"(    <td class="TrOdd" align=Left>5</td>)",
    R"(    <td class="TrOdd" align=Left>17</td>)",
    "  </tr>",
    "  <tr>",
    R"(    <td class="TrRows" align=Left>Pole&#160;2</td>)",
    R"(    <td class="TrRows" align=Left>23</td>)",
    R"(    <td class="TrRows" align=Left>42</td>)",
    "  </tr>",
    "</Table>",
    "<br>",
    "</BODY>",
    "</HTML>",
};

}  // namespace

// The file is compared byte for byte with CR LF line ends. After the run, exactly one open request
// is recorded, for the written file.
TEST_F(HtmlExport, SportkaTableGivesTheFiftyOneLinePage) {
  ASSERT_EQ(SportkaPage.size(), 51);
  Export(SportkaGrid());
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.html"))), CrLfLines(SportkaPage));
  EXPECT_EQ(FOpener.Calls(), QStringList{QStringLiteral("open ") + Path(QStringLiteral("out.html"))});

  // The same bytes reach a stream the caller owns.
  TTestGrid grid = SportkaGrid();
  TExporterHTML exporter;
  // An empty file name together with ExportToStream writes into the caller's buffer instead of a
  // file.
  BindLikeTheWindow(exporter, grid, QString());
  StoredHTMLSettings(exporter);
  exporter.SetTitle(QStringLiteral("Sportka"));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.ExportToStream(&buffer);
  EXPECT_EQ(buffer.data(), CrLfLines(SportkaPage));
}

// With interpreted tags, <, >, & and " become entities and each line end becomes <br>. Spaces
// become &#160; either way, and control characters, lone surrogates and noncharacters become
// U+FFFD either way. Trace of the fifth case: LF, then CR (an LF CR pair counts as two breaks),
// "a", a lone CR, CR LF, "b", LF. That gives five breaks in total.
TEST(HtmlNormalString, EscapesWithAndWithoutInterpretTags) {
  struct Case {
    QString text, interpreted, literal;
  } cases[] = {
      {"a<b", "a&lt;b", "a<b"},
      {"x & \"y\" > z", "x&#160;&amp;&#160;&quot;y&quot;&#160;&gt;&#160;z", "x&#160;&&#160;\"y\"&#160;>&#160;z"},
      // Every line end is one break: CR LF, a lone LF, a lone CR; LF CR is two.
      {"a\r\nb", "a<br>b", "a\r\nb"},
      {"a\nb\rc", "a<br>b<br>c", "a\nb\rc"},
      {"\n\ra\r\r\nb\n", "<br><br>a<br><br>b<br>", "\n\ra\r\r\nb\n"},
      {"&#160;", "&amp;#160;", "&#160;"},
      {"'", "'", "'"},
      {QStringLiteral("bell\x07") + QChar(0xDC00), "bell\uFFFD\uFFFD", "bell\uFFFD\uFFFD"},
      // DEL, C1 controls and noncharacters, also beyond the first plane; other astral text stays
      {QString::fromUtf16(u"d\x7f c\x80\x85\x9f n\xFDD0\xFFFE \xD83F\xDFFF \xD83C\xDFB2"),
       QString::fromUtf16(u"d\xFFFD&#160;c\xFFFD\xFFFD\xFFFD&#160;n\xFFFD\xFFFD&#160;\xFFFD&#160;\xD83C\xDFB2"),
       QString::fromUtf16(u"d\xFFFD&#160;c\xFFFD\xFFFD\xFFFD&#160;n\xFFFD\xFFFD&#160;\xFFFD&#160;\xD83C\xDFB2")},
  };
  // One exporter is reused and its setting switched before each call, which shows NormalString
  // reads InterpretTags at the moment it is called.
  TExporterHTML exporter;
  for (const Case &c : cases) {
    exporter.SetInterpretTags(true);
    EXPECT_EQ(exporter.NormalString(c.text), c.interpreted) << c.text.toStdString();
    exporter.SetInterpretTags(false);
    EXPECT_EQ(exporter.NormalString(c.text), c.literal) << c.text.toStdString();
  }
}

TEST_F(HtmlExport, CellsAndTheTitleEscapeMarkup) {
  // The first grid row becomes the caption row. An empty caption cell stays empty, but an empty
  // data cell is written as &nbsp;, and "a\nb" becomes a<br>b.
  const QStringList lines = Export(TTestGrid({{"a<b", "", "c"}, {"x < y", "", "a\nb"}}), [](TExporterHTML &e) {
    e.SetTitle(QStringLiteral("Tom & Jerry"));
  });
  EXPECT_TRUE(lines.contains(" <Title>Tom &amp; Jerry</Title>"));
  EXPECT_TRUE(lines.contains(R"(    <td class="ThRows">a&lt;b</td>)"));
  EXPECT_TRUE(lines.contains(R"(    <td class="ThRows"></td>)"));
  EXPECT_EQ(DataCells(lines), (QStringList{R"(    <td class="TrOdd" align=Left>x&#160;&lt;&#160;y</td>)",
                                           R"(    <td class="TrOdd" align=Left>&nbsp;</td>)",
                                           R"(    <td class="TrOdd" align=Left>a<br>b</td>)"}));

  const QStringList literal =
      Export(TTestGrid({{"a<b"}, {"x < y"}}), [](TExporterHTML &e) { e.SetInterpretTags(false); });
  EXPECT_TRUE(literal.contains(R"(    <td class="ThRows">a<b</td>)"));
  EXPECT_EQ(DataCells(literal), QStringList{R"(    <td class="TrOdd" align=Left>x&#160;<&#160;y</td>)"});
}

// TitleText is static and escapes whatever InterpretTags says. It also turns ' into &#39;, which
// NormalString leaves alone, and it replaces the controls 0x01 and 0x85 with U+FFFD.
TEST(HtmlTitle, IsTextNeverMarkup) {
  EXPECT_EQ(TExporterHTML::TitleText(QStringLiteral("</Title><script>alert(1)</script>")),
            QStringLiteral("&lt;/Title&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_EQ(TExporterHTML::TitleText(QStringLiteral("\"Můj\" 'tiket' & co\x01\x85")),
            QStringLiteral("&quot;Můj&quot; &#39;tiket&#39; &amp; co\uFFFD\uFFFD"));
}

TEST(HtmlExporterOutsideARun, ValuesNeedNoWriter) {
  TTestGrid grid = SportkaGrid();
  TExporterHTML exporter;
  TExportCol loose(nullptr, QStringLiteral("Field9"));
  loose.Value = QStringLiteral("x < y");
  loose.ColumnIndex = 9;
  // Before any run, GetExportedValue gives only the escaped value.
  EXPECT_EQ(exporter.GetExportedValue(loose), QStringLiteral("x&#160;&lt;&#160;y")) << "before any run";

  BindLikeTheWindow(exporter, grid, QString());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.ExportToStream(&buffer);
  loose.ColumnIndex = 1;
  // After a run, the result for column 1 starts with the cell's attribute tail " align=Left>", so
  // the returned text depends on what the run has already set up.
  EXPECT_EQ(exporter.GetExportedValue(loose), QStringLiteral(" align=Left>x&#160;&lt;&#160;y")) << "after a run";
}

TEST_F(HtmlExport, WithoutCaptionsThereIsNoCaptionRowAndNoCaptionStyle) {
  // Without captions there is no .ThRows style block and no ThRows cell. The two records still
  // give six cells, and the table opens straight onto the "Pole 1" row, which is styled TrOdd.
  const QStringList lines = Export(SportkaGrid(), [](TExporterHTML &e) { e.SetAllowCaptions(false); });
  EXPECT_FALSE(lines.contains("  .ThRows { "));
  for (const QString &line : lines)
    EXPECT_FALSE(line.contains(QLatin1String("ThRows"))) << line.toStdString();
  EXPECT_EQ(DataCells(lines).size(), 6);
  const int table = lines.indexOf(R"(<Table Border="1" Cellpadding="4" Cellspacing="1">)");
  EXPECT_EQ(lines.value(table + 1), "  <tr>");
  EXPECT_EQ(lines.value(table + 2), R"(    <td class="TrOdd" align=Left>Pole&#160;1</td>)");
}

TEST_F(HtmlExport, TemplatesColourTheStyleSheet) {
  struct Case {
    THTMLTemplate htmlTemplate;
    QStringList lines;
  } cases[] = {
      {htClassic,
       {"  BODY { background: #333399; color: #FFFFFF;", "  A:link { color: #69EF7D }",
        "            background-color: #FF0000;", "            background-color: #007AEC;",
        "            background-color: #006BCE;", "            color: #FFFFFF;"}},
      {htMurky,
       {"  BODY { background: #317676; color: #FFFFFF;", "  A:visited { color: #CCCC39 }",
        "            background-color: #3A9393;", "            background-color: #276262;",
        "            color: #FFE760;", "            background-color: #367800;"}},
      {htOlive,
       {"  BODY { background: #FFFFFF; color: #5F605F;", "  A:active { color: #0000FF }",
        "            background-color: #CFC890;", "            background-color: #FFFFCF;"}},
  };
  for (const Case &c : cases) {
    // Each template must write its own colour lines into BODY, the link styles and the row
    // classes. Only a sample of lines is checked per template.
    const QStringList lines = Export(SportkaGrid(), [&c](TExporterHTML &e) { e.SetHTMLTemplate(c.htmlTemplate); });
    for (const QString &line : c.lines)
      EXPECT_TRUE(lines.contains(line)) << int(c.htmlTemplate) << ": " << line.toStdString();
  }

  // Colours are stored with red in the low byte; htCustom copies nothing.
  TExporterHTML exporter;
  // A new exporter starts on htClassic.
  EXPECT_EQ(exporter.HTMLTemplate(), htClassic);
  exporter.SetHTMLTemplate(htMS_Money);
  EXPECT_EQ(exporter.TableOptions().HeadersRowBgColor, 11912910u);
  EXPECT_EQ(exporter.TableOptions().TableBgColor, 14608350u);
  // The stored value 0xF0FBFF is written to the page as #FFFBF0 (see SportkaPage's .TrOdd).
  EXPECT_EQ(exporter.TableOptions().OddRowBgColor, 0xF0FBFFu);
  exporter.TableOptions().OddRowBgColor = 0x123456;
  // A hand-set colour survives switching to htCustom.
  exporter.SetHTMLTemplate(htCustom);
  EXPECT_EQ(exporter.TableOptions().OddRowBgColor, 0x123456u);
  // Byte order worked through: with 0x123456, red is the low byte 0x56, green is 0x34 and blue is
  // 0x12, which gives #563412.
  EXPECT_EQ(ColorToHTML(0x123456), "#563412");
}

TEST_F(HtmlExport, FontLinesFollowTheDefaultOptions) {
  // With doFontName, no font-family line appears anywhere and BODY gets the size instead. A
  // background file adds a background-image line before BODY's closing brace.
  const QStringList lines = Export(SportkaGrid(), [](TExporterHTML &e) {
    e.HTMLOptions().DefaultOptions = doFontName;
    e.HTMLOptions().TextFont.Size = 10;
    e.HTMLOptions().BackgroundFileName = QStringLiteral("paper.png");
  });
  // Index 5 is the BODY line, as in SportkaPage.
  EXPECT_EQ(lines.mid(5, 4), (QStringList{"  BODY { background: #FFFFFF; color: #000000;", "         font-size: 10pt;",
                                          "background-image: url(paper.png)", "  }"}));
  EXPECT_FALSE(lines.join('\n').contains("font-family"));
}

TEST_F(HtmlExport, CellParametersBecomeAlignAndStyleAttributes) {
  const QStringList lines = Export(SportkaGrid(), [](TExporterHTML &e) {
    // The handler runs for each data cell. RecNo 0 is the first data record ("Pole 1") and ColNo
    // counts from column 0. Only properties the handler changes produce a style attribute, and
    // column 0, which it never touches, keeps align=Left.
    e.OnGetCellParams = [](TExporter *, int RecNo, int ColNo, const QString &Value, TExportColAlign &Align,
                           TExportFont &AFont, TColor &Background) {
      if (ColNo == 1)
        Align = ecaRight;
      if (ColNo == 2 && RecNo == 0) {
        Background = RGBToColor(0xFF0000);
        AFont.Bold = true;
        AFont.Size = 12;
      }
      if (ColNo == 2 && RecNo == 1 && Value == QLatin1String("42")) {
        AFont.Color = RGBToColor(0x00FF00);
        AFont.Name = QStringLiteral("Verdana");
        AFont.Italic = true;
        AFont.Underline = true;
      }
    };
  });
  // The order of style properties is fixed: background-color, font-size, font-weight for one cell,
  // and font-family, color, font-style, text-decoration for the other.
  EXPECT_EQ(DataCells(lines),
            (QStringList{
                R"(    <td class="TrOdd" align=Left>Pole&#160;1</td>)",
                R"(    <td class="TrOdd" align=Right>5</td>)",
                R"(    <td class="TrOdd" align=Left style="background-color: #FF0000; font-size: 12pt; font-weight: bold">17</td>)",
                R"(    <td class="TrRows" align=Left>Pole&#160;2</td>)",
                R"(    <td class="TrRows" align=Right>23</td>)",
                R"(    <td class="TrRows" align=Left style="font-family: Verdana; color: #00FF00; font-style: italic; text-decoration: underline">42</td>)",
            }));
}

TEST_F(HtmlExport, BooleanColumnsBecomeCheckBoxesInAForm) {
  // With AutoCalcStrType and BoolAsCheckBox, a column holding "true" and "FALSE" is written as
  // centred checkboxes. Only "true" is checked, so "FALSE" is matched without regard to case.
  const QStringList lines = Export(TTestGrid({{"ok"}, {"true"}, {"FALSE"}}), [](TExporterHTML &e) {
    e.SetAutoCalcStrType(true);
    e.SetBoolAsCheckBox(true);
  });
  EXPECT_EQ(DataCells(lines), (QStringList{R"(    <td class="TrOdd" align=Center><Input type="checkbox" checked=""/></td>)",
                                           R"(    <td class="TrRows" align=Center><Input type="checkbox"/></td>)"}));
  // The form sits inside the table: <Form> comes right after the <Table> line and </Form> right
  // before </Table>.
  const int form = lines.indexOf("<Form>");
  EXPECT_EQ(lines.value(form - 1), R"(<Table Border="1" Cellpadding="4" Cellspacing="1">)");
  EXPECT_EQ(lines.value(lines.indexOf("</Form>") + 1), "</Table>");
}

TEST_F(HtmlExport, BorderColourFramesTheTableAndClosesTheFrame) {
  // A border colour adds a .TrBC style and wraps the data table in a one-cell outer table with
  // that class. The outer table opens after the first <br> and closes before the last one.
  const QStringList lines = Export(SportkaGrid(), [](TExporterHTML &e) {
    e.TableOptions().BorderColor = RGBToColor(0x336699);
  });
  EXPECT_TRUE(lines.contains("  .TrBC { background-color: #336699 }"));
  const int frame = lines.indexOf(R"(<Table cellspacing=0 cellpadding=0 class="TrBC">)");
  ASSERT_GT(frame, 0);
  EXPECT_EQ(lines.mid(frame - 1, 3), (QStringList{"<br>", R"(<Table cellspacing=0 cellpadding=0 class="TrBC">)",
                                                  "<tr><td>"}));
  EXPECT_EQ(lines.mid(lines.size() - 7), (QStringList{"  </tr>", "</Table>", "</td></tr>", "</Table>", "<br>",
                                                      "</BODY>", "</HTML>"}));
}

TEST_F(HtmlExport, TablesWithoutRecordsKeepTheirCaptionRow) {
  // Only the caption row: the source is empty. With ExportRecCount -1 no record is taken. Either
  // way the page holds the table with its captions, as the other formats keep them.
  for (int recCount : {0, -1}) {
    // recCount 0 means a grid with only its caption row. recCount -1 keeps the full grid but sets
    // the record count so that no record is taken.
    TTestGrid grid = recCount == 0 ? TTestGrid({{"Sportka", "1. číslo", "2. číslo"}}) : SportkaGrid();
    const QStringList lines = Export(grid, [recCount](TExporterHTML &e) {
      if (recCount < 0)
        e.SetExportRecCount(recCount);
    });
    EXPECT_EQ(lines, SportkaPage.mid(0, 37) + SportkaPage.mid(47)) << recCount;
  }

  // Without captions either, the page has no table at all: a table without rows is no table.
  TTestGrid grid({{"Sportka"}});
  // With no captions and no records, the body holds just its two <br> lines.
  const QStringList lines = Export(grid, [](TExporterHTML &e) { e.SetAllowCaptions(false); });
  EXPECT_EQ(lines.mid(lines.indexOf("<BODY>")), (QStringList{"<BODY>", "<br>", "<br>", "</BODY>", "</HTML>"}));
}

TEST_F(HtmlExport, RejectedFirstRecordStillGivesAWholePage) {
  // The page starts with the first record written, not with record 0 as such.
  const QStringList lines = Export(SportkaGrid(), [](TExporterHTML &e) {
    // Rejecting "Pole 1" makes "Pole 2" the first written record. It gets TrOdd, so the row
    // striping counts written records, not source records.
    e.OnBeforeExportRow = [](TExporter *, TExportRow &row, bool &accept) { accept = row[0].Value != "Pole 1"; };
  });
  EXPECT_EQ(lines.mid(0, 31), SportkaPage.mid(0, 31));
  EXPECT_EQ(lines.count(R"(    <td class="ThRows">Sportka</td>)"), 1);
  EXPECT_EQ(DataCells(lines), (QStringList{R"(    <td class="TrOdd" align=Left>Pole&#160;2</td>)",
                                           R"(    <td class="TrOdd" align=Left>23</td>)",
                                           R"(    <td class="TrOdd" align=Left>42</td>)"}));
  EXPECT_EQ(lines.mid(lines.size() - 5), SportkaPage.mid(SportkaPage.size() - 5));
}

TEST_F(HtmlExport, ExternalStyleSheetGoesBesideThePage) {
  const QStringList lines = Export(SportkaGrid(), [](TExporterHTML &e) { e.SetUsingCSS(usExternal); });
  EXPECT_EQ(lines.mid(3, 3), (QStringList{" <Title>Sportka</Title>",
                                          R"( <link rel="stylesheet" type="text/css" href="out.css">)", "</HEAD>"}));
  EXPECT_EQ(ReadAll(Path(QStringLiteral("out.css"))), CrLfLines(SportkaPage.mid(5, 22)));

  WriteAll(Path(QStringLiteral("mine.css")), "kept");
  Export(SportkaGrid(), [this](TExporterHTML &e) {
    e.SetUsingCSS(usExternal);
    e.SetCSSFileName(Path(QStringLiteral("mine.css")));
    // With overwriting off, an existing named CSS file keeps its content.
    e.SetOverwriteCSSFile(false);
  });
  EXPECT_EQ(ReadAll(Path(QStringLiteral("mine.css"))), QByteArray("kept"));
}

TEST_F(HtmlExport, MaxRecordsSplitsThePagesWithNavigationAndIndex) {
  TTestGrid grid({{"Sportka", "1. číslo"}, {"Pole 1", "1"}, {"Pole 2", "2"}, {"Pole 3", "3"}, {"Pole 4", "4"}, {"Pole 5", "5"}});
  // Five records with MaxRecords 2 give three pages, out01 to out03, numbered with two digits, and
  // out.html becomes the index. Page p starts with record 2p+1; for example, p = 1 starts with
  // "Pole 3".
  Export(grid, [](TExporterHTML &e) { e.SetMaxRecords(2); });

  const QStringList pageNames = {"out01.html", "out02.html", "out03.html"};
  EXPECT_EQ(FilesIn(FDir.path()), QStringList{"out.html"} + pageNames);
  const int rows[] = {2, 2, 1};
  for (int p = 0; p < 3; ++p) {
    const QStringList lines = Lines(ReadAll(Path(pageNames[p])));
    const QStringList cells = DataCells(lines);
    ASSERT_EQ(cells.size(), rows[p] * 2) << p;
    EXPECT_EQ(cells[0], QStringLiteral(R"(    <td class="TrOdd" align=Left>Pole&#160;%1</td>)").arg(2 * p + 1));
    // Each page has two navigation tables (Border 0), one at the top and one at the bottom, and
    // repeats the caption row once.
    EXPECT_EQ(lines.count(R"(<Table Border="0" Cellpadding="4" Cellspacing="1">)"), 2) << p;
    EXPECT_EQ(lines.count(R"(    <td class="ThRows">Sportka</td>)"), 1) << p;
  }

  // Page 2 of 3: the top block follows <BODY>, the bottom block precedes </BODY>.
  const QStringList page2 = Lines(ReadAll(Path(pageNames[1])));
  // Links to Index, First, Prior, each page number and Next and Last. The current page is shown
  // bold without a link.
  const QStringList block = {
      R"(<Table Border="0" Cellpadding="4" Cellspacing="1">)",
      "  <tr>",
      R"(    <td><a href="out.html">Index</a></td>)",
      R"(    <td><a href="out01.html">First</a></td>)",
      R"(    <td><a href="out01.html">Prior</a></td>)",
      R"(    <td><a href="out01.html">1</a></td>)",
      "    <td><b>2</b></td>",
      R"(    <td><a href="out03.html">3</a></td>)",
      R"(    <td><a href="out03.html">Next</a></td>)",
      R"(    <td><a href="out03.html">Last</a></td>)",
      "  </tr>",
      "</Table>",
  };
  const int body = page2.indexOf("<BODY>");
  // The top block is followed by two <br> lines, and the bottom block is preceded by two.
  EXPECT_EQ(page2.mid(body + 1, block.size() + 2), (block + QStringList{"<br>", "<br>"}));
  EXPECT_EQ(page2.mid(page2.size() - block.size() - 4),
            (QStringList{"<br>", "<br>"} + block + QStringList{"</BODY>", "</HTML>"}));
  // Prior of the first page and Next of the last page wrap round.
  EXPECT_TRUE(Lines(ReadAll(Path(pageNames[0]))).contains(R"(    <td><a href="out03.html">Prior</a></td>)"));
  EXPECT_TRUE(Lines(ReadAll(Path(pageNames[2]))).contains(R"(    <td><a href="out01.html">Next</a></td>)"));

  // The index page has one <LI> per page, each linking the file name with the name as its text,
  // and no <Title>. The open request goes to the index, not to a page.
  const QStringList index = Lines(ReadAll(Path("out.html")));
  EXPECT_EQ(index.count("<LI>"), 3);
  EXPECT_TRUE(index.contains(R"(<a href="out02.html">out02.html</a>)"));
  EXPECT_EQ(index.first(), "<HTML>");
  EXPECT_FALSE(index.join('\n').contains("<Title>"));
  EXPECT_EQ(FOpener.Calls(), QStringList{"open " + Path("out.html")});
}

TEST_F(HtmlExport, PagesWithoutIndexLeaveFileNameEmptyAndOpenTheFirstPage) {
  TTestGrid grid({{"A"}, {"1"}, {"2"}, {"3"}});
  // Without an index, IndexLinkTemplate has nothing to act on. With OnTop false, only one
  // navigation block is written per page.
  Export(grid, [](TExporterHTML &e) {
    e.SetMaxRecords(2);
    e.SetGenerateIndex(false);
    e.Navigation().IndexLinkTemplate = QStringLiteral("Strana ");
    e.Navigation().OnTop = false;
  });
  // out.html is still written, but it is empty, and the open request goes to the first page
  // instead.
  EXPECT_EQ(ReadAll(Path("out.html")), QByteArray());
  EXPECT_EQ(FOpener.Calls(), QStringList{"open " + Path("out01.html")});
  const QStringList page1 = Lines(ReadAll(Path("out01.html")));
  EXPECT_EQ(page1.count(R"(<Table Border="0" Cellpadding="4" Cellspacing="1">)"), 1);
  EXPECT_FALSE(page1.join('\n').contains("Index"));
}

TEST_F(HtmlExport, IndexLinkTemplateNumbersTheLinks) {
  TTestGrid grid({{"A"}, {"1"}, {"2"}, {"3"}});
  Export(grid, [](TExporterHTML &e) {
    e.SetMaxRecords(1);
    // The template is a prefix to the two-digit page number, so page 3 is listed as "Strana 03".
    e.Navigation().IndexLinkTemplate = QStringLiteral("Strana ");
  });
  const QStringList index = Lines(ReadAll(Path("out.html")));
  EXPECT_TRUE(index.contains(R"(<a href="out03.html">Strana 03</a>)"));
}

// Navigation text is encoded with the page's charset. A UTF-16 LE page must decode without errors
// and show the Czech Prior title in both blocks.
TEST_F(HtmlExport, NavigationBlocksTakeThePagesEncoding) {
  struct Case {
    TExportCharsetType charset;
    QStringDecoder::Encoding encoding;
  } cases[] = {{ectUTF8, QStringDecoder::Utf8}, {ectUTF16, QStringDecoder::Utf16LE}};
  for (const Case &c : cases) {
    TTestGrid grid({{"A"}, {"1"}, {"2"}});
    TExporterHTML exporter;
    BindLikeTheWindow(exporter, grid, Path("out.html"));
    exporter.SetMaxRecords(1);
    exporter.SetCharsetType(c.charset);
    exporter.Navigation().PriorLinkTitle = QStringLiteral("Předchozí");
    exporter.Execute();

    QStringDecoder decode(c.encoding);
    const QString page = decode(ReadAll(Path("out02.html")));
    EXPECT_FALSE(decode.hasError()) << c.charset;
    EXPECT_EQ(page.count(QStringLiteral(R"(    <td><a href="out01.html">Předchozí</a></td>)")), 2) << c.charset;
    // The end of the page is checked after decoding, so the closing lines also use the page's
    // encoding.
    EXPECT_TRUE(page.endsWith(QStringLiteral("</Table>\r\n</BODY>\r\n</HTML>\r\n"))) << c.charset;
  }
}

TEST_F(HtmlExport, FailedRunLeavesEveryOldFileUntouched) {
  WriteAll(Path("out.html"), "old page");
  WriteAll(Path("out01.html"), "old first page");
  TTestGrid grid({{"A"}, {"1"}, {"2"}, {"3"}});
  // Both a single page (MaxRecords 0) and split pages (1) are run, and each stops by throwing from
  // the record callback at record 1.
  for (int maxRecords : {0, 1}) {
    TExporterHTML exporter;
    BindLikeTheWindow(exporter, grid, Path("out.html"));
    exporter.SetMaxRecords(maxRecords);
    exporter.OnExportedRecord = [](TExporter *, int RecNo) {
      if (RecNo == 1)
        throw EExportError(QStringLiteral("stopped"));
    };
    EXPECT_THROW(exporter.Execute(), EExportError);
  }
  // After the failed runs the old files keep their bytes, no new file exists, and no open request
  // was made.
  EXPECT_EQ(ReadAll(Path("out.html")), QByteArray("old page"));
  EXPECT_EQ(ReadAll(Path("out01.html")), QByteArray("old first page"));
  EXPECT_EQ(FilesIn(FDir.path()), (QStringList{"out.html", "out01.html"}));
  EXPECT_TRUE(FOpener.Calls().isEmpty());
}

TEST_F(HtmlExport, MissingFolderIsCreated) {
  TTestGrid grid = SportkaGrid();
  TExporterHTML exporter;
  // Missing folders a and b are created before the page is written.
  BindLikeTheWindow(exporter, grid, Path("a/b/page.html"));
  exporter.Execute();
  EXPECT_TRUE(ReadAll(Path("a/b/page.html")).startsWith("<HTML>\r\n"));

  WriteAll(Path("plain"), "a file");
  // A folder cannot be made under an existing file. Execute throws EExportError, and the message
  // names the first folder that could not be made.
  exporter.SetFileName(Path("plain/sub/page.html"));
  try {
    exporter.Execute();
    FAIL() << "a folder under a file cannot be created";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Directory \"%1\" not found and cannot be created").arg(Path("plain/sub")));
  }
}

TEST_F(HtmlExport, TemplateFileKeepsTheColours) {
  TExporterHTML source;
  source.SetHTMLTemplate(htMurky);
  source.TableOptions().BorderColor = RGBToColor(0x102030);
  // The saved template includes the border colour set by hand after choosing htMurky.
  source.SaveTemplateToFile(Path("murky.ini"));

  TExporterHTML target;
  target.LoadTemplateFromFile(Path("murky.ini"));
  // A loaded file reports htCustom whatever template it came from. Colours, text font and border
  // colour come back equal. The file holds colours as HTML hex, and a missing file throws.
  EXPECT_EQ(target.HTMLTemplate(), htCustom);
  EXPECT_EQ(target.HTMLOptions().BackgroundColor, source.HTMLOptions().BackgroundColor);
  EXPECT_EQ(target.HTMLOptions().TextFont, source.HTMLOptions().TextFont);
  EXPECT_EQ(target.TableOptions().TableFontColor, RGBToColor(0xFFE760));
  EXPECT_EQ(target.TableOptions().OddRowBgColor, RGBToColor(0x367800));
  EXPECT_EQ(target.TableOptions().BorderColor, RGBToColor(0x102030));
  EXPECT_TRUE(ReadAll(Path("murky.ini")).contains("OddRowBgColor=#367800"));
  EXPECT_THROW(target.LoadTemplateFromFile(Path("missing.ini")), EExportError);
}

namespace {

// Values that exercise every branch of the escaping: markup, spaces, line breaks, control
// characters, an unpaired surrogate, noncharacters, a pair outside the BMP and an empty cell.
TTestGrid TrickyGrid() {
  const QString astral = QString::fromUcs4(U"\U0001F600");
  return TTestGrid({{"a", "b", "c", "d"},
                    {"x < y & \"z\"", QStringLiteral("l\r\nm\rn\to"), "", astral},
                    {QString(QChar(0x01)) + QChar(0x7F) + QChar(0x85), QString(QChar(0xD800)) + "q",
                     QString(QChar(0xFDD0)) + QChar(0xFFFE), QString::fromUcs4(U"\U0001FFFF") + "č"}});
}

// Writes TrickyGrid with the stored settings to a buffer, with no file and no opener. The
// configure step runs last so it can override those settings.
QByteArray ExportToBuffer(const std::function<void(TExporterHTML &)> &configure) {
  TTestGrid grid = TrickyGrid();
  TExporterHTML exporter;
  BindLikeTheWindow(exporter, grid, QString());
  StoredHTMLSettings(exporter);
  configure(exporter);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.ExportToStream(&buffer);
  return buffer.data();
}

}  // namespace

// A record's line is made in one piece unless a cell handler is assigned; both ways, and in every
// encoding, the page is the same.
TEST(HtmlRecordLines, AreTheCellsThatGetExportedValueGives) {
  // Each tag mode is exported three ways. An assigned handler that changes nothing must give the
  // same bytes as no handler.
  for (bool interpret : {true, false}) {
    const QByteArray plain = ExportToBuffer([interpret](TExporterHTML &e) { e.SetInterpretTags(interpret); });
    const QByteArray handled = ExportToBuffer([interpret](TExporterHTML &e) {
      e.SetInterpretTags(interpret);
      e.OnGetCellParams = [](TExporter *, int, int, const QString &, TExportColAlign &, TExportFont &, TColor &) {};
    });
    EXPECT_EQ(plain, handled) << "InterpretTags " << interpret;
    const QByteArray utf16 = ExportToBuffer([interpret](TExporterHTML &e) {
      e.SetInterpretTags(interpret);
      e.SetCharsetType(ectUTF16);
    });
    QString text;
    // The UTF-16 bytes are read as little-endian pairs, low byte first. The text is then
    // re-encoded to UTF-8, with the charset name in the meta line swapped, and must equal the
    // plain UTF-8 output.
    for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
      text += QChar(char16_t(uchar(utf16[i]) | uchar(utf16[i + 1]) << 8));
    EXPECT_EQ(text.toUtf8().replace("charset=UTF-16", "charset=UTF-8"), plain) << "InterpretTags " << interpret;
  }
}

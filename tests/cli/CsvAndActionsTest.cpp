// The command line's CSV grid and the export action procedure it shares with the window.

#include "actions/ExportActions.h"
#include "actions/CsvGrid.h"
#include "export/core/ExportError.h"
#include "export/core/ShellOpener.h"
#include "export/html/ExporterHTML.h"
#include "export/xml/ExporterXML.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Stands in for the shell opener. Each request to show a file is kept as "verb fileName" instead
// of launching anything, so EachActionRebindsTheSharedExporter can compare the calls in order.
class TRecordingOpener : public IShellOpener {
public:
  void ShellExecute(const QString &verb, const QString &fileName) override { Calls << verb + ' ' + fileName; }
  QStringList Calls;
};

// Gives "<missing>" when the file cannot be opened, so an export that wrote nothing fails the
// content checks instead of reading as an empty page.
QByteArray ReadAll(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// Each case pairs raw bytes with the rows ParseCsv must return. CRLF and a bare LF both end a
// record, and a doubled quote inside quotes is one quote. Quoted fields keep their own line ends,
// and a blank line is a row of one empty cell. A leading byte-order mark is dropped, and quotes
// inside an unquoted field are literal. Text after a closing quote joins the field, so "\"ab\"c"
// gives "abc". Empty input gives no rows, and the bytes are read as UTF-8.
TEST(CsvGrid, ParsesQuotesLineEndsAndShortRows) {
  struct Case {
    QByteArray csv;
    QList<QStringList> rows;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
      {"\"two\r\nlines\",\"lf\nonly\"\r\n", {{"two\r\nlines", "lf\nonly"}}},
      {",,\n", {{"", "", ""}}},
      {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"\"\"\n", {{""}}},
      {"\xEF\xBB\xBF" "cap\n", {{"cap"}}},
      {"it's,5\" x\n", {{"it's", "5\" x"}}},
      {"\"ab\"c,d\n", {{"abc", "d"}}},
      {"", {}},
      {"Š\xC5\xA5\n", {{QStringLiteral("Šť")}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ParseCsv(c.csv), c.rows) << c.csv.toStdString();

  try {
    ParseCsv("a\n\"open,\nb\n");
    FAIL() << "an unclosed quote must be reported";
  } catch (const ECsvError &e) {
    EXPECT_STREQ(e.what(), "CSV: the quoted field that starts on line 2 is not closed");
  }
}

// The first CSV row becomes the single fixed caption row, and the current Row starts on the first
// data row. ColCount is the widest row (3), so the short "Pole 1" row reads empty past its end.
// Every column reports 72 pixels, and text widths are those of HeadlessTextWidth.
TEST(CsvGrid, IsAStringGridWithOneCaptionRow) {
  TCsvGrid grid(QStringLiteral("Sportka,1. číslo,2. číslo\nPole 1\nPole 2,23,42\n").toUtf8());
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Cells(2, 1), QString());
  EXPECT_EQ(grid.Cells(2, 2), QStringLiteral("42"));
  EXPECT_EQ(grid.ColWidths(0), 72);
  EXPECT_EQ(grid.TextWidth(QStringLiteral("X")), HeadlessTextWidth(QStringLiteral("X")));

  // An empty text has no rows, so there is no caption row either: FixedRows is 0 here, not 1.
  TCsvGrid empty{QByteArray()};
  EXPECT_EQ(empty.RowCount(), 0);
  EXPECT_EQ(empty.FixedRows(), 0);
}

TEST(CsvGrid, CellsCanBeReadInAnyOrder) {
  // The grid finds the next cell from the last one read; going back or skipping must still work.
  const TCsvGrid grid("a,\"b,\"\"c\"\"\",d\r\n1,2\nx,\"y\r\nz\",\n");
  // The reads jump back to row 0 after row 2, skip cells and revisit a cell already read. They
  // also go past a row's end (column 3 of row 0), past the last row (row 3) and to a negative
  // column; all of these give an empty string. Quoted cells with commas, doubled quotes and CRLF
  // must come back unescaped whichever cell was read before.
  const struct {
    int col, row;
    QString text;
  } reads[] = {{2, 0, "d"}, {0, 0, "a"}, {1, 0, "b,\"c\""}, {3, 0, ""},  {1, 1, "2"},  {2, 1, ""},
               {0, 1, "1"}, {1, 2, "y\r\nz"}, {2, 2, ""}, {0, 2, "x"}, {1, 0, "b,\"c\""}, {0, 3, ""},
               {-1, 0, ""}, {5, 1, ""}};
  for (const auto &r : reads)
    EXPECT_EQ(grid.Cells(r.col, r.row), r.text) << r.col << "," << r.row;
  // Reading cells in any order leaves the grid's shape as parsed: three columns, three rows.
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.RowCount(), 3);
}

// The quoted field holds 2^31 + 10 'y' bytes. The closing cell "z" and all of the following row
// therefore start at offsets that a 32-bit signed int cannot hold. The test builds more than 2 GiB
// in memory and reads only the small cells around the giant one.
TEST(CsvGrid, ReadsATextOfMoreThanTwoGibibytes) {
  // A record after a cell of 2 GiB: every offset past 2^31 must still be right.
  const qsizetype giant = (qsizetype(1) << 31) + 10;
  QByteArray csv;
  // Capacity for the whole text, with room for the short parts around the giant cell, so the
  // appends that follow never have to grow the buffer.
  csv.reserve(giant + 64);
  csv += "cap,big,last\nx,\"";
  csv.append(giant, 'y');
  csv += "\",z\nnext,1,2\n";
  const TCsvGrid grid(std::move(csv));
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 1), "x");
  EXPECT_EQ(grid.Cells(2, 1), "z");
  EXPECT_EQ(grid.Cells(0, 2), "next");
  EXPECT_EQ(grid.Cells(2, 2), "2");
}

// The six formats are listed in enum order. Each has its save-dialog filter, the extension added
// to file names, and the names of its button and export component. The DOCX entry uses ".doc" and
// "btn_docx". ExportFormatByKey must accept each key in upper case and reject "docx " with its
// trailing space. Only HTML has a NameTarget ("Title") that receives the table's name.
TEST(ExportActions, FormatTable) {
  const QStringList filters = {"dokument XML (xml)|*.xml",
                               "sešit MS Office Excel (xls)|*.xls",
                               "sešit MS Office Word (doc)|*.doc",
                               "dokument OpenOffice Writer (odt)|*.odt",
                               "sešit OpenOffice Calc (ods)|*.ods",
                               "dokument HTML (html)|*.html"};
  const QStringList extensions = {".xml", ".xls", ".doc", ".odt", ".ods", ".html"};
  const QStringList buttons = {"btn_xml", "btn_xls", "btn_docx", "btn_odt", "btn_ods", "btn_html"};
  const QStringList components = {"ExportXML", "ExportXLS", "ExportDOC", "ExportODT", "ExportODS", "ExportHTML"};
  ASSERT_EQ(ExportFormats().size(), 6);
  for (int i = 0; i < 6; ++i) {
    const TExportFormatInfo &info = ExportFormats()[i];
    EXPECT_EQ(info.Format, TExportFormat(i));
    EXPECT_EQ(info.Filter, filters[i]);
    EXPECT_EQ(info.Extension, extensions[i]);
    EXPECT_EQ(info.ButtonName, buttons[i]);
    EXPECT_EQ(info.ComponentName, components[i]);
    EXPECT_EQ(ExportFormatByKey(info.Key.toUpper()), info.Format);
  }
  EXPECT_EQ(ExportFormatInfo(efHTML).NameTarget, "Title");
  EXPECT_EQ(ExportFormatInfo(efXML).NameTarget, QString());
  EXPECT_FALSE(ExportFormatByKey("docx ").has_value());
}

// The format's extension is appended unless the name already ends with exactly that extension,
// compared ignoring case. "tah.htm" still gets ".html". "tah.Doc" is kept for DOCX, whose
// extension is ".doc". "tah.xml.ods" is kept because only the final extension counts.
TEST(ExportActions, ExtensionIsAppendedUnlessTheNameHasIt) {
  struct Case {
    QString chosen;
    TExportFormat format;
    QString fileName;
  } cases[] = {
      {"/tmp/tah", efXML, "/tmp/tah.xml"},
      {"/tmp/tah.xml", efXML, "/tmp/tah.xml"},
      {"/tmp/TAH.XML", efXML, "/tmp/TAH.XML"},
      {"/tmp/tah.htm", efHTML, "/tmp/tah.htm.html"},
      {"/tmp/tah.docx", efDOCX, "/tmp/tah.docx.doc"},
      {"/tmp/tah.Doc", efDOCX, "/tmp/tah.Doc"},
      {"/tmp/tah.xml.ods", efODS, "/tmp/tah.xml.ods"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ExportFileName(c.chosen, c.format), c.fileName) << c.chosen.toStdString();
}

// CreateExporter hands back exporters that already carry fixed settings. XML uses version 1.0 and
// the datapacket-2 document type, with no XSD schema. HTML uses the MS Money template, Arial
// 8-point black text, a "<br>" header and footer, an index, MaxRecords 0 and "Next" links. Both
// read a string grid with captions in row 0 and show the file when done.
TEST(ExportActions, ExportersCarryTheWindowsStoredSettings) {
  const auto xml = CreateExporter(efXML);
  const auto *exporterXML = dynamic_cast<TExporterXML *>(xml.get());
  ASSERT_NE(exporterXML, nullptr);
  EXPECT_EQ(exporterXML->Options().Version, "1.0");
  EXPECT_EQ(exporterXML->DocumentType(), xtDatapacket2);
  EXPECT_FALSE(exporterXML->ExportXSDSchema());

  const auto html = CreateExporter(efHTML);
  const auto *exporterHTML = dynamic_cast<TExporterHTML *>(html.get());
  ASSERT_NE(exporterHTML, nullptr);
  EXPECT_EQ(exporterHTML->HTMLTemplate(), htMS_Money);
  EXPECT_EQ(exporterHTML->TableOptions().HeadersRowBgColor, 11912910u);
  EXPECT_EQ(exporterHTML->Header(), QStringList{"<br>"});
  EXPECT_EQ(exporterHTML->Footer(), QStringList{"<br>"});
  EXPECT_EQ(exporterHTML->HTMLOptions().TextFont.Name, "Arial");
  EXPECT_EQ(exporterHTML->HTMLOptions().TextFont.Color, clBlack);
  EXPECT_EQ(exporterHTML->HTMLOptions().TextFont.Size, 8);
  EXPECT_EQ(exporterHTML->HTMLOptions().DefaultOptions, TDefaultOptions(doFontSize));
  EXPECT_TRUE(exporterHTML->GenerateIndex());
  EXPECT_EQ(exporterHTML->MaxRecords(), 0);
  EXPECT_EQ(exporterHTML->Navigation().NextLinkTitle, "Next");

  for (const auto &exporter : {xml.get(), html.get()}) {
    EXPECT_EQ(exporter->ExportSource(), esStringGrid);
    EXPECT_EQ(exporter->CaptionRow(), 0);
    EXPECT_TRUE(exporter->ShowFile());
  }
}

// The command line has no window to give time to: its exporters never stop between records, and
// never read the clock.
TEST(ExportActions, TheCommandLinesExportersNeverYield) {
  // A null Yield for every format means no exporter has a callback to hand time to between
  // records.
  for (const TExportFormatInfo &info : ExportFormats()) {
    SCOPED_TRACE(info.Key.toStdString());
    EXPECT_EQ(CreateExporter(info.Format)->Pacer().Yield(), nullptr);
  }
}

// One TExportComponents runs two exports through the same HTML exporter. The second Execute must
// rebind it to the new grid and title. Its record count changes from 3 (the Keno rows) to 2 (the
// caption and the empty spare row), and its page holds only the second grid.
TEST(ExportActions, EachActionRebindsTheSharedExporter) {
  QTemporaryDir dir;
  auto opener = std::make_shared<TRecordingOpener>();
  // Installed for the whole process. The last line sets it back to null, so later tests do not
  // record into this test's list.
  SetShellOpener(opener);
  TExportComponents components;
  TCsvGrid keno(QStringLiteral("KENO,1. číslo\nPole 1,7\nPole 2,70\n").toUtf8());
  TCsvGrid sportka(QStringLiteral("Sportka,1. číslo\n\n").toUtf8());  // the caption row and the empty spare row

  components.Execute(efHTML, keno, "Keno", dir.filePath("keno.html"));
  TExporterText &exporter = components.Exporter(efHTML);
  EXPECT_EQ(exporter.ExportRecCount(), 3);
  components.Execute(efHTML, sportka, QStringLiteral("Šťastných 10"), dir.filePath("s10.html"));
  EXPECT_EQ(&components.Exporter(efHTML), &exporter);
  EXPECT_EQ(exporter.ExportRecCount(), 2);
  EXPECT_EQ(exporter.Title(), QStringLiteral("Šťastných 10"));
  EXPECT_EQ(exporter.StringGrid(), &sportka);

  // The second page carries its own title and nothing of the Keno grid. The spare row's two
  // columns give exactly two TrOdd cells, and an empty cell is written as a non-breaking-space
  // entity.
  const QString page = QString::fromUtf8(ReadAll(dir.filePath("s10.html")));
  EXPECT_TRUE(page.contains(QStringLiteral(" <Title>Šťastných 10</Title>")));
  EXPECT_FALSE(page.contains("KENO"));
  EXPECT_EQ(page.count("<td class=\"TrOdd\""), 2);
  EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"TrOdd\" align=Left>&nbsp;</td>")));
  // ShowFile is on in the created exporters, so each Execute ends by asking the shell to "open"
  // its file, in call order.
  EXPECT_EQ(opener->Calls, (QStringList{"open " + dir.filePath("keno.html"), "open " + dir.filePath("s10.html")}));
  SetShellOpener(nullptr);
}

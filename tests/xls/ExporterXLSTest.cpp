// The XLS exporter end to end: the record sequence of a ticket table saved with the window's stored
// settings, the worksheet's cells and rows, the sheet definitions, the messages, and what a failed
// or stopped run leaves on disk.

#include "XlsTestSupport.h"
#include "export/core/ExportFormats.h"
#include "export/core/ExportLocale.h"
#include "export/xls/CompoundFile.h"
#include "export/xls/XLSMessages.h"
#include "games/TicketGenerator.h"
#include "games/TicketTable.h"

#include <QTemporaryDir>

namespace {

// Rows of "Pole n" and ten numbers, computed on demand: large grids cost no memory.
class TSyntheticGrid : public IStringGrid {
public:
  explicit TSyntheticGrid(int dataRows) : FRows(dataRows + 1) {}
  int ColCount() const override { return 11; }
  int RowCount() const override { return FRows; }
  QString Cells(int col, int row) const override {
    if (row == 0)
      return col == 0 ? QStringLiteral("KENO") : QStringLiteral("%1. číslo").arg(col);
    return col == 0 ? QStringLiteral("Pole %1").arg(row) : QString::number((row * 7 + col * 13) % 70 + 1);
  }
  int FixedRows() const override { return 1; }
  int Row() const override { return FRow; }
  void SetRow(int row) override { FRow = row; }
  int ColWidths(int) const override { return 72; }
  int TextWidth(const QString &text) const override { return HeadlessTextWidth(text); }

private:
  int FRows;
  int FRow = 1;
};

QStringList Captions11() {
  QStringList captions = {QStringLiteral("Sportka")};
  for (int i = 1; i <= 10; ++i)
    captions << QStringLiteral("%1. číslo").arg(i);
  return captions;
}

std::vector<quint16> Ids(const std::vector<TRecord> &records) {
  std::vector<quint16> ids;
  for (const TRecord &r : records)
    ids.push_back(r.Id);
  return ids;
}

void ExpectFails(const std::function<void()> &run, const QString &message) {
  try {
    run();
    ADD_FAILURE() << "expected: " << message.toStdString();
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace

class ExporterXLSTest : public ::testing::Test {
protected:
  QString File(const QString &name) const { return Dir.filePath(name); }
  QTemporaryDir Dir;
};

TEST_F(ExporterXLSTest, TicketTableGivesTheRecordSequenceOfTheWindowsSettings) {
  TTicketTable table;
  GenerateTickets(table, {QStringLiteral("sportka"), 3, std::nullopt, 42});
  const int fields = table.RowCount() - 1;
  ASSERT_EQ(fields, 3);
  ExportLikeTheWindow(table, QStringLiteral("Sportka"), File("sportka.xls"));

  const TWorkbookFile book(File("sportka.xls"));
  ASSERT_FALSE(book.All.empty());
  const std::vector<quint16> ids = Ids(book.All);

  // The number formats the run registers: the distinct texts of the component's formats, each
  // with an XF from 16 on; an empty text registers the plain format in its place.
  const TExportFormats formats;
  QStringList texts;
  int plainXF = -1;
  int nextXF = 16;
  for (const QString &pattern : {formats.CurrencyFormat(), formats.DateTimeFormat(), formats.FloatFormat(),
                                 formats.IntegerFormat(), formats.TimeFormat()}) {
    // As spreadsheet format codes (the translation has a test of its own).
    const QString t = SpreadsheetFormatCode(pattern, formats.DateSeparator(), formats.TimeSeparator());
    if (t.isEmpty() && plainXF < 0)
      plainXF = nextXF++;
    else if (!t.isEmpty() && t != QLatin1String("General") && !texts.contains(t)) {
      texts << t;
      ++nextXF;
    }
  }
  if (plainXF < 0)
    plainXF = nextXF++;  // the plain format of the table's columns
  const int captionXF = nextXF;

  std::vector<quint16> expected = {biff::BOF, biff::WRITEACCESS, biff::CODEPAGE, biff::DSF, biff::FNGROUPCOUNT,
                                   biff::WINDOWPROTECT, biff::PROTECT, biff::PASSWORD, biff::PROT4REV,
                                   biff::PROT4REVPASS, biff::WINDOW1, biff::BACKUP, biff::HIDEOBJ, biff::DATEMODE,
                                   biff::PRECISION, biff::REFRESHALL, biff::BOOKBOOL};
  expected.insert(expected.end(), 5, biff::FONT);
  expected.insert(expected.end(), texts.size(), biff::FORMAT);
  expected.insert(expected.end(), captionXF + 1, biff::XF);
  expected.insert(expected.end(), 6, biff::STYLE);
  for (quint16 id : {biff::PALETTE, biff::BOUNDSHEET, biff::COUNTRY, biff::SST, biff::EOF_, biff::BOF,
                     biff::CALCMODE, biff::CALCCOUNT, biff::REFMODE, biff::ITERATION, biff::DELTA,
                     biff::SAVERECALC, biff::PRINTHEADERS, biff::PRINTGRIDLINES, biff::GRIDSET, biff::GUTS,
                     biff::DEFCOLWIDTH, biff::DEFAULTROWHEIGHT, biff::WSBOOL, biff::HEADER, biff::FOOTER,
                     biff::HCENTER, biff::VCENTER, biff::SETUP})
    expected.push_back(id);
  expected.insert(expected.end(), 11, biff::COLINFO);
  expected.push_back(biff::DIMENSIONS);
  for (int col = 0; col < 11; ++col)
    if (!table.Cells(col, 0).isEmpty())
      expected.push_back(biff::LABELSST);
  for (int row = 1; row <= fields; ++row)
    for (int col = 0; col < 11; ++col)
      expected.push_back(table.Cells(col, row).isEmpty() ? biff::BLANK : biff::LABELSST);
  for (quint16 id : {biff::WINDOW2, biff::SELECTION, biff::EOF_})
    expected.push_back(id);
  EXPECT_EQ(ids, expected);

  // The globals: bold font 5, number formats from 50, the sheet named after the game.
  const std::vector<TRecord> fonts = OfId(book.All, biff::FONT);
  EXPECT_EQ(fonts[4].Data.left(8), Hex("C800 0000 0800 BC02"));
  const std::vector<TRecord> formatRecords = OfId(book.All, biff::FORMAT);
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(Le16(formatRecords[i].Data, 0), 50 + i);
    EXPECT_EQ(formatRecords[i].Data.mid(2), WideString16(texts[i]));
  }
  const std::vector<TRecord> xfs = OfId(book.All, biff::XF);
  EXPECT_EQ(xfs[plainXF].Data, Hex("0100 0000 0100 2000 0050 0000 0000 0000 0000 0904"));
  EXPECT_EQ(xfs[captionXF].Data, Hex("0500 0000 0100 2000 0058 0000 0000 0000 0000 0904"));
  EXPECT_EQ(book.SheetNames, QStringList{"Sportka"});
  EXPECT_EQ(book.All.at(size_t(std::find(ids.begin(), ids.end(), biff::BOF) - ids.begin())).Pos, 0);
  const qint64 bof = book.SheetBOFs.at(0);
  const auto sheetBof = std::find_if(book.All.begin(), book.All.end(), [&](const TRecord &r) { return r.Pos == bof; });
  ASSERT_NE(sheetBof, book.All.end());
  EXPECT_EQ(sheetBof->Id, biff::BOF);
  EXPECT_EQ(Le16(sheetBof->Data, 2), BOFWorksheet);

  // The worksheet: settings, widths of 12 characters (72 pixels over 6 for "X"), used range.
  const std::vector<TRecord> sheet = book.Sheet();
  EXPECT_EQ(Le16(OfId(sheet, biff::DEFCOLWIDTH)[0].Data, 0), 8);
  EXPECT_EQ(Le16(OfId(sheet, biff::DEFAULTROWHEIGHT)[0].Data, 2), 255);
  EXPECT_EQ(OfId(sheet, biff::HEADER)[0].Data, QByteArray());
  EXPECT_EQ(OfId(sheet, biff::FOOTER)[0].Data, Hex("0D00 00") + "Page &P of &N");
  // Printed one page wide, as many pages down as it takes: WSBOOL fits to the page, SETUP asks for
  // one page across and none fixed down, on the printer's own paper.
  EXPECT_EQ(Le16(OfId(sheet, biff::WSBOOL)[0].Data, 0), 0x05C1);
  EXPECT_EQ(OfId(sheet, biff::SETUP)[0].Data,
            Hex("0000 6400 0100 0100 0000 0600 0000 0000 000000000000E03F 000000000000E03F 0100"));
  const std::vector<TRecord> colinfo = OfId(sheet, biff::COLINFO);
  for (int c = 0; c < 11; ++c) {
    QByteArray data;
    AppendLE16(data, quint16(c));
    AppendLE16(data, quint16(c));
    AppendLE16(data, 3365);  // round((12 + 1 + 1/7) * 256)
    data += Hex("0F00 0000 00");
    EXPECT_EQ(colinfo[c].Data, data);
  }
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, quint32(fields + 1), 0, 11}));

  // Every cell: captions with the caption XF, the table's texts with the plain XF.
  const auto cells = book.Cells();
  for (int row = 0; row <= fields; ++row)
    for (int col = 0; col < 11; ++col) {
      const QString text = table.Cells(col, row);
      const auto it = cells.find({row, col});
      if (row == 0 && text.isEmpty()) {
        EXPECT_EQ(it, cells.end());
        continue;
      }
      ASSERT_NE(it, cells.end()) << row << "," << col;
      EXPECT_EQ(it->second.Id, text.isEmpty() ? biff::BLANK : biff::LABELSST);
      EXPECT_EQ(it->second.Text, text);
      EXPECT_EQ(it->second.XF, row == 0 ? captionXF : plainXF);
    }
  // The shared strings: captions in column order, then the cells row by row, each text once.
  QStringList strings;
  for (int row = 0; row <= fields; ++row)
    for (int col = 0; col < 11; ++col)
      if (!table.Cells(col, row).isEmpty() && !strings.contains(table.Cells(col, row)))
        strings << table.Cells(col, row);
  EXPECT_EQ(book.SST, strings);
}

TEST_F(ExporterXLSTest, ClearedTableAndAMissingCaption) {
  // A just cleared table: the caption row and one empty row. The last column has no caption.
  QStringList captions = Captions11();
  captions[10].clear();
  TTestGrid grid({captions, {}});
  ExportLikeTheWindow(grid, QStringLiteral("Kostky"), File("cleared.xls"));
  const TWorkbookFile book(File("cleared.xls"));
  const auto cells = book.Cells();
  EXPECT_EQ(cells.count({0, 10}), 0u) << "no cell for an empty caption";
  for (int col = 0; col < 11; ++col) {
    ASSERT_EQ(cells.count({1, col}), 1u) << col;
    EXPECT_EQ(cells.at({1, col}).Id, biff::BLANK);
  }
  EXPECT_EQ(cells.size(), 10u + 11u);
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, 2, 0, 11}));
  // A workbook this small lives in the mini stream.
  EXPECT_LT(book.Stream.size(), MiniStreamCutoff);
  EXPECT_EQ(TCompoundFileReader(ReadAll(File("cleared.xls"))).MiniFATSectors(), 1u);
}

TEST_F(ExporterXLSTest, NumbersOfAStringColumnStayTexts) {
  TTestGrid grid({{"A", "B"}, {"12", "007"}});
  ExportLikeTheWindow(grid, QStringLiteral("Keno"), File("digits.xls"));
  const auto cells = TWorkbookFile(File("digits.xls")).Cells();
  EXPECT_EQ(cells.at({1, 0}).Id, biff::LABELSST);
  EXPECT_EQ(cells.at({1, 0}).Text, "12");
  EXPECT_EQ(cells.at({1, 1}).Text, "007");
}

TEST_F(ExporterXLSTest, SheetTitleIsWrittenUnchanged) {
  for (const QString &title : {QStringLiteral("Šťastných 10"), QString(40, QLatin1Char('x')),
                               QStringLiteral("a[b]:c*?/\\")}) {
    TTestGrid grid({{"A"}, {"1"}});
    ExportLikeTheWindow(grid, title, File("title.xls"));
    EXPECT_EQ(TWorkbookFile(File("title.xls")).SheetNames, QStringList{title});
  }
  // Without a title the sheet is named as a new definition would be.
  TTestGrid grid({{"A"}, {"1"}});
  ExportLikeTheWindow(grid, QString(), File("untitled.xls"));
  EXPECT_EQ(TWorkbookFile(File("untitled.xls")).SheetNames, QStringList{"Sheet 1"});
}

TEST_F(ExporterXLSTest, ColumnWidthOf8CharactersIs2341) {
  TTestGrid grid({{"A", "B"}, {"1", "2"}});
  auto exporter = SheetExporter(grid, File("width.xls"));
  exporter->Sheets()[0].SetColumnsWidth({QStringLiteral("Field0=8"), QStringLiteral("Field1=0")});
  exporter->Execute();
  const std::vector<TRecord> colinfo = OfId(TWorkbookFile(File("width.xls")).Sheet(), biff::COLINFO);
  ASSERT_EQ(colinfo.size(), 2u);
  // w = 7 pixels for "0" in Arial 10: round((8 + 1 + 1/7) * 256) = 2341.
  EXPECT_EQ(colinfo[0].Data, Hex("0000 0000 2509 0F00 0000 00"));
  EXPECT_EQ(Le16(colinfo[1].Data, 4), 293);  // round((0 + 1 + 1/7) * 256)
  // A measure of the window's fonts replaces the headless one.
  exporter->SetTextMeasure([](const QString &text, const TxlsFont &) { return 8 * int(text.size()); });
  exporter->Execute();
  EXPECT_EQ(Le16(OfId(TWorkbookFile(File("width.xls")).Sheet(), biff::COLINFO)[0].Data, 4), 2336);
}

TEST_F(ExporterXLSTest, AutoCalcColWidthRewritesTheWidthsToTheLongestText) {
  TTestGrid grid({{"A", "Caption of the column"}, {"a much longer text", "x"}});
  auto exporter = SheetExporter(grid, File("auto.xls"));
  exporter->Sheets()[0].SetAutoCalcColWidth(true);
  exporter->Execute();
  const std::vector<TRecord> colinfo = OfId(TWorkbookFile(File("auto.xls")).Sheet(), biff::COLINFO);
  const TxlsFont arial10;
  TxlsFont bold;
  bold.Style = xfsBold;
  const int zero = HeadlessXlsTextWidth(QStringLiteral("0"), arial10);
  const auto needed = [&](const QString &text, const TxlsFont &font) {
    return int(std::ceil(double(HeadlessXlsTextWidth(text + QLatin1Char('0'), font)) / zero));
  };
  EXPECT_EQ(Le16(colinfo[0].Data, 4), 256 * needed(QStringLiteral("a much longer text"), arial10));
  EXPECT_EQ(Le16(colinfo[1].Data, 4), 256 * needed(QStringLiteral("Caption of the column"), bold))
      << "captions are bold";
  EXPECT_GT(needed(QStringLiteral("a much longer text"), arial10), 12) << "wider than the grid's column";
}

TEST_F(ExporterXLSTest, TypedColumnsGiveNumbersBooleansAndDates) {
  TFormatSettings &settings = CurrentFormatSettings();
  const TFormatSettings saved = settings;
  settings.ShortDateFormat = QStringLiteral("d/m/yyyy");
  settings.DateSeparator = QLatin1Char('.');
  TTestGrid grid({{"int", "bool", "date"},
                  {"12", "true", "28.2.1900"},
                  {"abc", "FALSE", "1.3.1900"},
                  {"1234", "yes", "30.12.1899"},
                  {"", "", "1.1.1900"}});
  auto exporter = SheetExporter(grid, File("typed.xls"));
  TxlsSheet &sheet = exporter->Sheets()[0];
  sheet.SetAutoCalcStrType(true);
  sheet.Formats().SetDateSeparator(QLatin1Char('.'));
  exporter->Execute();
  settings = saved;

  const auto cells = TWorkbookFile(File("typed.xls")).Cells();
  const auto number = [&](int row, int col) {
    EXPECT_EQ(cells.at({row, col}).Id, biff::NUMBER) << row << "," << col;
    return cells.at({row, col}).Number;
  };
  EXPECT_EQ(number(1, 0), 12);
  EXPECT_EQ(number(2, 0), 0) << "an integer text that does not convert is 0";
  EXPECT_EQ(number(3, 0), 1234);
  EXPECT_EQ(number(4, 0), 0) << "an empty integer cell reads as 0 too";
  EXPECT_EQ(cells.at({4, 1}).Id, biff::BLANK);
  for (int row : {1, 2, 3})
    EXPECT_EQ(cells.at({row, 1}).Id, biff::BOOLERR);
  EXPECT_EQ(cells.at({1, 1}).Number, 1);
  EXPECT_EQ(cells.at({2, 1}).Number, 0);
  EXPECT_EQ(cells.at({3, 1}).Number, 0);
  // 28 February 1900 is day 60 and written as 59; 1 March 1900 (61) stays 61.
  EXPECT_EQ(number(1, 2), 59);
  EXPECT_EQ(number(2, 2), 61);
  EXPECT_EQ(number(4, 2), 1) << "1 January 1900 (2) is written as 1";
  // Day 0 is no date of the 1900 system: it goes as its formatted text.
  EXPECT_EQ(cells.at({3, 2}).Id, biff::LABELSST);
  EXPECT_FALSE(cells.at({3, 2}).Text.isEmpty());
}

TEST_F(ExporterXLSTest, HeaderAndFooterLinesFillTheirColumnsByTabs) {
  TTestGrid grid({{"A", "B"}, {"1", "2"}});
  auto exporter = SheetExporter(grid, File("lines.xls"));
  TxlsSheet &sheet = exporter->Sheets()[0];
  sheet.SetHeader({QStringLiteral("a\tb"), QStringLiteral("\tb"), QString()});
  sheet.SetFooter({QStringLiteral("end")});
  sheet.SetFooterRows(2);
  sheet.Options().PageHeader = QStringLiteral("Tiket ěščřžů");
  exporter->Execute();
  const TWorkbookFile book(File("lines.xls"));
  const auto cells = book.Cells();
  EXPECT_EQ(cells.at({0, 0}).Text, "a");
  EXPECT_EQ(cells.at({0, 1}).Text, "b");
  EXPECT_EQ(cells.count({1, 0}), 0u);
  EXPECT_EQ(cells.at({1, 1}).Text, "b");
  EXPECT_EQ(cells.count({2, 0}), 0u) << "an empty line takes a row";
  EXPECT_EQ(cells.at({3, 0}).Text, "A") << "the caption row follows the three header lines";
  EXPECT_EQ(cells.at({4, 1}).Text, "2");
  EXPECT_EQ(cells.at({5, 0}).Text, "end");
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, 6, 0, 2})) << "the second footer row is empty";
  EXPECT_EQ(OfId(book.Sheet(), biff::HEADER)[0].Data, WideString16(QStringLiteral("Tiket ěščřžů")));
}

TEST_F(ExporterXLSTest, CaptionsOnlyCoverTheirRowInDimensions) {
  TTestGrid grid({{"A", "B", "C"}});
  auto exporter = SheetExporter(grid, File("captions.xls"));
  exporter->Sheets()[0].SetStartDataCol(2);
  exporter->Execute();
  const TWorkbookFile book(File("captions.xls"));
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, 1, 2, 5}));
  EXPECT_EQ(Le16(OfId(book.Sheet(), biff::COLINFO)[0].Data, 0), 2);
}

TEST_F(ExporterXLSTest, AggregatesAndSubAggregatesAreFormulas) {
  TTestGrid grid({{"group", "value"}, {"a", "1"}, {"a", "2"}, {"b", "3"}, {"b", "4"}, {"b", "5"}});
  auto exporter = SheetExporter(grid, File("sums.xls"));
  TxlsSheet &sheet = exporter->Sheets()[0];
  sheet.AddFieldFormat(QStringLiteral("FIELD1")).Aggregate = aggSum;
  exporter->Execute();
  auto cells = TWorkbookFile(File("sums.xls")).Cells();
  // SUM over rows 1 to 5 of column 1 in row 6.
  ASSERT_EQ(cells.count({6, 1}), 1u);
  EXPECT_EQ(cells.at({6, 1}).Id, biff::FORMULA);
  EXPECT_EQ(cells.at({6, 1}).Data.mid(20), Hex("0D00 25 0100 0500 01C0 01C0 42 01 0400"));
  EXPECT_EQ(cells.count({6, 0}), 0u);

  // Groups by column 0: a formula row after each finished group, the last group in the aggregate row.
  sheet.SetSubAggControlColumn(QStringLiteral("Field0"));
  sheet.FieldFormats()[0].Aggregate = aggMax;
  exporter->Execute();
  cells = TWorkbookFile(File("sums.xls")).Cells();
  EXPECT_EQ(cells.at({2, 1}).Text, "2");
  EXPECT_EQ(cells.at({3, 1}).Id, biff::FORMULA);
  EXPECT_EQ(cells.at({3, 1}).Data.mid(23, 4), Hex("0100 0200")) << "rows 1 and 2";
  EXPECT_EQ(cells.at({4, 0}).Text, "b");
  EXPECT_EQ(cells.at({7, 1}).Id, biff::FORMULA);
  EXPECT_EQ(cells.at({7, 1}).Data.mid(23, 4), Hex("0400 0600")) << "rows 4 to 6";
  EXPECT_EQ(Le16(cells.at({7, 1}).Data, 33), 7) << "MAX";
}

TEST_F(ExporterXLSTest, FieldFormatsAndStripStylesChooseTheDataXF) {
  TTestGrid grid({{"A", "B"}, {"1", "2"}, {"3", "4"}, {"5", "6"}});
  auto exporter = SheetExporter(grid, File("styles.xls"));
  TxlsSheet &sheet = exporter->Sheets()[0];
  TxlsFieldFormat &italic = sheet.AddFieldFormat(QStringLiteral("field1"));
  italic.Font.Style = xfsItalic;
  exporter->Execute();
  auto cells = TWorkbookFile(File("styles.xls")).Cells();
  const int plain = cells.at({1, 0}).XF;
  EXPECT_NE(cells.at({1, 1}).XF, plain);
  EXPECT_EQ(cells.at({3, 1}).XF, cells.at({1, 1}).XF);

  // Row strips alternate two looks, record by record.
  sheet.FieldFormats().clear();
  TxlsFormat odd, even;
  odd.Fill = {clrLightYellow, ptSolid, clrLightYellow};
  even.Fill = {clrPaleBlue, ptSolid, clrPaleBlue};
  sheet.StripStyles() = {odd, even};
  sheet.SetStripType(ssRow);
  exporter->Execute();
  cells = TWorkbookFile(File("styles.xls")).Cells();
  EXPECT_EQ(cells.at({1, 0}).XF, cells.at({3, 1}).XF);
  EXPECT_NE(cells.at({1, 0}).XF, cells.at({2, 0}).XF);
  EXPECT_EQ(cells.at({2, 0}).XF, cells.at({2, 1}).XF);

  // Column strips: one look per column.
  sheet.SetStripType(ssCol);
  exporter->Execute();
  cells = TWorkbookFile(File("styles.xls")).Cells();
  EXPECT_EQ(cells.at({1, 0}).XF, cells.at({3, 0}).XF);
  EXPECT_NE(cells.at({1, 0}).XF, cells.at({1, 1}).XF);
}

TEST_F(ExporterXLSTest, FreeCellsAndMergedRangesComeAfterTheData) {
  TTestGrid grid({{"A"}, {"1"}});
  auto exporter = SheetExporter(grid, File("free.xls"));
  TxlsSheet &sheet = exporter->Sheets()[0];
  sheet.AddStringCell(3, 10, QStringLiteral("note"));
  sheet.AddNumericCell(1, 5, 2.5);
  sheet.AddBooleanCell(2, 5, true);
  sheet.AddDateTimeCell(4, 5, 45000, QStringLiteral("d/m/yyyy"));
  sheet.AddStringCell(0, 3, QStringLiteral("skipped: no column"));
  sheet.AddMergedCells(1, 7, 3, 8);
  sheet.AddMergedCells(0, 1, 2, 2);  // skipped: a zero in it
  exporter->Execute();
  const TWorkbookFile book(File("free.xls"));
  const auto cells = book.Cells();
  EXPECT_EQ(cells.at({9, 2}).Text, "note");
  EXPECT_EQ(cells.at({4, 0}).Number, 2.5);
  EXPECT_EQ(cells.at({4, 1}).Id, biff::BOOLERR);
  EXPECT_EQ(cells.at({4, 3}).Number, 45000);
  EXPECT_EQ(cells.size(), 6u);
  const std::vector<TRecord> merged = OfId(book.Sheet(), biff::MERGEDCELLS);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Data, Hex("0100 0600 0700 0000 0200"));
  // DIMENSIONS covers the free cells too.
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, 10, 0, 4}));
  const std::vector<quint16> tail = Ids(book.Sheet());
  EXPECT_EQ(std::vector<quint16>(tail.end() - 4, tail.end()),
            std::vector<quint16>({biff::MERGEDCELLS, biff::WINDOW2, biff::SELECTION, biff::EOF_}));
}

TEST_F(ExporterXLSTest, SheetDefinitions) {
  TTestGrid first({{"first"}, {"1"}});
  TTestGrid second({{"second"}, {"2"}, {"3"}});
  TExporterXLS exporter;
  exporter.SetFileName(File("sheets.xls"));
  for (IStringGrid *grid : {static_cast<IStringGrid *>(&first), static_cast<IStringGrid *>(&second)}) {
    TxlsSheet &sheet = exporter.Sheets().Add();
    sheet.SetExportSource(esStringGrid);
    sheet.SetCaptionRow(0);
    sheet.SetStringGrid(grid);
  }
  EXPECT_EQ(exporter.Sheets()[1].Title(), "Sheet 2");

  // Only the second one exported: one sheet, named after it.
  exporter.Sheets()[0].SetExported(false);
  exporter.Execute();
  TWorkbookFile book(File("sheets.xls"));
  EXPECT_EQ(book.SheetNames, QStringList{"Sheet 2"});
  EXPECT_EQ(book.Cells().at({0, 0}).Text, "second");

  // Both: two sheets, each BOUNDSHEET at its own BOF.
  exporter.Sheets()[0].SetExported(true);
  exporter.Execute();
  book = TWorkbookFile(File("sheets.xls"));
  EXPECT_EQ(book.SheetNames, (QStringList{"Sheet 1", "Sheet 2"}));
  EXPECT_EQ(book.Cells(0).at({1, 0}).Text, "1");
  EXPECT_EQ(book.Cells(1).at({2, 0}).Text, "3");
  EXPECT_EQ(book.Dimensions(1), std::vector<quint32>({0, 3, 0, 1}));
  EXPECT_EQ(OfId(book.All, biff::BOF).size(), 3u);
  EXPECT_EQ(exporter.TotalCounter(), 3);

  // No definition exported: the component's own settings make a temporary sheet.
  exporter.Sheets().Clear();
  exporter.SetExportSource(esStringGrid);
  exporter.SetCaptionRow(0);
  exporter.SetStringGrid(&second);
  exporter.Execute();
  book = TWorkbookFile(File("sheets.xls"));
  EXPECT_EQ(book.SheetNames, QStringList{"Sheet 1"});
  EXPECT_EQ(book.Cells().at({2, 0}).Text, "3");
  EXPECT_EQ(exporter.Sheets().Count(), 0);
  exporter.Options().SetSheetTitle(QString());
  EXPECT_EQ(exporter.Options().SheetTitle(), "Sheet1");
}

TEST_F(ExporterXLSTest, ExportingTwiceWritesTwoIndependentFiles) {
  TTicketTable table;
  GenerateTickets(table, {QStringLiteral("keno"), 4, 10, 7});
  std::unique_ptr<TExporterText> exporter = CreateExporter(efXLS);
  RunExportAction(*exporter, efXLS, table, QStringLiteral("Keno"), File("one.xls"));
  RunExportAction(*exporter, efXLS, table, QStringLiteral("Keno"), File("two.xls"));
  EXPECT_EQ(ReadAll(File("one.xls")), ReadAll(File("two.xls")));
  TTicketTable kostky;
  GenerateTickets(kostky, {QStringLiteral("kostky"), 1, std::nullopt, 7});
  RunExportAction(*exporter, efXLS, kostky, QStringLiteral("Kostky"), File("three.xls"));
  const TWorkbookFile book(File("three.xls"));
  EXPECT_EQ(book.SheetNames, QStringList{"Kostky"});
  EXPECT_FALSE(book.SST.contains(QStringLiteral("KENO")));
  EXPECT_EQ(OfId(book.All, biff::XF).size(), OfId(TWorkbookFile(File("one.xls")).All, biff::XF).size());
}

TEST_F(ExporterXLSTest, Messages) {
  TTestGrid grid({{"A"}, {"1"}});
  {
    auto exporter = SheetExporter(grid, QString());
    ExpectFails([&] { exporter->Execute(); }, "Result file name not present");
  }
  {
    auto exporter = SheetExporter(grid, File("x.xls"));
    exporter->Sheets()[0].SetStringGrid(nullptr);
    ExpectFails([&] { exporter->Execute(); }, "Sheet Test define with error: Export source (StringGrid) is not assigned");
    exporter->Sheets()[0].SetExportSource(esDataSet);
    ExpectFails([&] { exporter->Execute(); }, "Sheet Test define with error: Export source (DataSet) is not assigned");
  }
  {
    TTestGrid captionsOnly({{"A"}});
    auto exporter = SheetExporter(captionsOnly, File("x.xls"));
    exporter->SetExportEmpty(false);
    ExpectFails([&] { exporter->Execute(); }, "Export source (StringGrid) is empty");
  }
  {
    WriteAll(File("blocker"), "a file");
    auto exporter = SheetExporter(grid, File("blocker/sub/x.xls"));
    ExpectFails([&] { exporter->Execute(); },
                QStringLiteral("Directory \"%1\" not found and cannot be created").arg(File("blocker/sub")));
  }
  // A message of the table can be replaced through its hook.
  TExportLocale::Instance().OnLocalize = [](int id, QString &text) {
    if (id == SResultFileNotPresent)
      text = QStringLiteral("Chybí název souboru");
  };
  auto exporter = SheetExporter(grid, QString());
  ExpectFails([&] { exporter->Execute(); }, QStringLiteral("Chybí název souboru"));
  TExportLocale::Instance().OnLocalize = nullptr;
  EXPECT_EQ(FilesIn(Dir.path()), QStringList{"blocker"});
}

TEST_F(ExporterXLSTest, RowLimitFailsWithItsMessageAndLeavesNoFile) {
  // 65,535 data rows below the caption row fill the sheet to its last row.
  TSyntheticGrid full(65535);
  ExportLikeTheWindow(full, QStringLiteral("Keno"), File("full.xls"));
  const TWorkbookFile book(File("full.xls"));
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, 65536, 0, 11}));
  EXPECT_GT(TCompoundFileReader(ReadAll(File("full.xls"))).DIFATSectors(), 0u);

  // One more fails, and the file that was there stays as it was.
  WriteAll(File("over.xls"), "old content");
  TSyntheticGrid over(65536);
  ExpectFails([&] { ExportLikeTheWindow(over, QStringLiteral("Keno"), File("over.xls")); },
              "Export is aborted. The number of lines in the Excel sheet cannot exceed 65536.");
  EXPECT_EQ(ReadAll(File("over.xls")), "old content");
  ExpectFails([&] { ExportLikeTheWindow(over, QStringLiteral("Keno"), File("new.xls")); },
              "Export is aborted. The number of lines in the Excel sheet cannot exceed 65536.");
  EXPECT_EQ(FilesIn(Dir.path()), (QStringList{"full.xls", "over.xls"}));

  // Header rows count against the limit.
  TSyntheticGrid rows(65534);
  auto exporter = SheetExporter(rows, File("header.xls"));
  exporter->Sheets()[0].SetHeaderRows(1);
  exporter->Execute();
  exporter->Sheets()[0].SetHeaderRows(2);
  ExpectFails([&] { exporter->Execute(); },
              "Export is aborted. The number of lines in the Excel sheet cannot exceed 65536.");

  // An aggregate row below a full sheet would wrap around to its top: it fails the same way.
  auto aggregate = SheetExporter(full, File("aggregate.xls"));
  aggregate->Sheets()[0].AddFieldFormat(QStringLiteral("Field1")).Aggregate = aggSum;
  ExpectFails([&] { aggregate->Execute(); },
              "Export is aborted. The number of lines in the Excel sheet cannot exceed 65536.");
  EXPECT_FALSE(QFile::exists(File("aggregate.xls")));
}

TEST_F(ExporterXLSTest, ColumnLimitFailsWithItsMessageAndLeavesNoFile) {
  // A table of `columns` columns and one data row.
  const auto wide = [](int columns) {
    QStringList captions, values;
    for (int c = 0; c < columns; ++c) {
      captions << QStringLiteral("c%1").arg(c);
      values << QString::number(c);
    }
    return TTestGrid({captions, values});
  };
  TTestGrid full = wide(256);
  ExportLikeTheWindow(full, QStringLiteral("Keno"), File("full.xls"));
  EXPECT_EQ(TWorkbookFile(File("full.xls")).Dimensions(), std::vector<quint32>({0, 2, 0, 256}));

  WriteAll(File("over.xls"), "old content");
  TTestGrid over = wide(257);
  ExpectFails([&] { ExportLikeTheWindow(over, QStringLiteral("Keno"), File("over.xls")); },
              "Export is aborted. The number of columns in the Excel sheet cannot exceed 256.");
  EXPECT_EQ(ReadAll(File("over.xls")), "old content");
  EXPECT_EQ(FilesIn(Dir.path()), (QStringList{"full.xls", "over.xls"}));
}

TEST_F(ExporterXLSTest, CellTextLimitFailsWithItsMessageAndLeavesTheOldFile) {
  // 32,767 characters fit a cell.
  const QString longest(MaxCellTextLength, QLatin1Char('x'));
  TTestGrid fits({{"A", longest}, {"1", "2"}});
  ExportLikeTheWindow(fits, QStringLiteral("Keno"), File("fits.xls"));
  EXPECT_EQ(TWorkbookFile(File("fits.xls")).Cells().at({0, 1}).Text, longest);

  // One more is refused before anything is written, naming the cell as the spreadsheet shows it:
  // the second field is row 3 (below the caption row), its third number column D (A holds the
  // field labels).
  WriteAll(File("over.xls"), "old content");
  TTestGrid over({{"A", "B", "C", "D"}, {"1", "2", "3", "4"}, {"5", "6", "7", QString(70000, QLatin1Char('y'))}});
  const QString message = QStringLiteral("Export is aborted. The text in row 3, column D is 70000 characters long; an "
                                         "Excel cell holds at most 32767 characters.");
  ExpectFails([&] { ExportLikeTheWindow(over, QStringLiteral("Keno"), File("over.xls")); }, message);
  EXPECT_EQ(ReadAll(File("over.xls")), "old content");
  ExpectFails([&] { ExportLikeTheWindow(over, QStringLiteral("Keno"), File("new.xls")); }, message);

  // A caption is a cell like any other; the message has its own number, so the window can say it in
  // Czech with the three values in their order.
  TTestGrid caption({{QString(MaxCellTextLength + 1, QLatin1Char('z'))}, {"1"}});
  TExportLocale::Instance().OnLocalize = [](int id, QString &text) {
    if (id == STextTooLong)
      text = QStringLiteral("Text v řádku %s, sloupci %s má %s znaků.");
  };
  ExpectFails([&] { ExportLikeTheWindow(caption, QStringLiteral("Keno"), File("new.xls")); },
              QStringLiteral("Text v řádku 1, sloupci A má 32768 znaků."));
  // Columns beyond Z are named by two letters.
  QStringList wide(256, QStringLiteral("c"));
  wide[27] = QString(MaxCellTextLength + 1, QLatin1Char('w'));  // AB
  wide[255] = QString(MaxCellTextLength + 1, QLatin1Char('w'));  // IV
  TTestGrid wideGrid({wide, QStringList(256, QStringLiteral("1"))});
  ExpectFails([&] { ExportLikeTheWindow(wideGrid, QStringLiteral("Keno"), File("new.xls")); },
              QStringLiteral("Text v řádku 1, sloupci AB má 32768 znaků."));
  wide[27] = QStringLiteral("c");
  TTestGrid lastColumn({wide, QStringList(256, QStringLiteral("1"))});
  ExpectFails([&] { ExportLikeTheWindow(lastColumn, QStringLiteral("Keno"), File("new.xls")); },
              QStringLiteral("Text v řádku 1, sloupci IV má 32768 znaků."));
  // The message table fills several values in order (a "%" inside a value stays as it is).
  EXPECT_EQ(TExportLocale::Instance().Format(STextTooLong, {"1", "2%s", "3"}),
            QStringLiteral("Text v řádku 1, sloupci 2%s má 3 znaků."));
  TExportLocale::Instance().OnLocalize = nullptr;
  EXPECT_EQ(FilesIn(Dir.path()), (QStringList{"fits.xls", "over.xls"}));
}

// A text of several lines shows them all: its cell wraps (an XF like the column's with the wrap
// flag, shared by all such cells of that look) and its row is as high as its most lines need, in a
// ROW record before the row's cells. Rows of single lines keep the default height and get no record.
TEST_F(ExporterXLSTest, TextsOfSeveralLinesWrapInRowsAsHighAsTheirLines) {
  TTestGrid grid({{"A", "B\nb", "C"},
                  {"one", "two", "three"},
                  {"x\r\ny", "1\n2\r3", "\n"},
                  {"p\nq", "", "r"}});
  ExportLikeTheWindow(grid, QStringLiteral("Keno"), File("lines.xls"));
  const TWorkbookFile book(File("lines.xls"));
  const std::vector<TRecord> sheet = book.Sheet();
  const std::vector<TRecord> rows = OfId(sheet, biff::ROW);
  ASSERT_EQ(rows.size(), 3u);
  // Row, first column, last column + 1, height (lines x 255 twips), reserved, and the options:
  // the byte that must be 1 and XF 15, the height not marked as set by hand.
  const struct {
    int Row, Height;
  } expected[] = {{0, 2 * 255}, {2, 3 * 255}, {3, 2 * 255}};
  for (size_t i = 0; i < rows.size(); ++i) {
    QByteArray data;
    AppendLE16(data, quint16(expected[i].Row));
    AppendLE16(data, 0);
    AppendLE16(data, 3);
    AppendLE16(data, quint16(expected[i].Height));
    data += Hex("0000 0000 0001 0F00");
    EXPECT_EQ(rows[i].Data, data) << i;
  }
  // Each ROW record comes right before the first cell of its row.
  for (const TRecord &row : rows) {
    const auto at = std::find_if(sheet.begin(), sheet.end(), [&](const TRecord &r) { return r.Pos == row.Pos; });
    ASSERT_NE(at + 1, sheet.end());
    EXPECT_EQ(Le16((at + 1)->Data, 0), Le16(row.Data, 0));
    EXPECT_EQ(Le16((at + 1)->Data, 2), 0);
  }

  const auto cells = book.Cells();
  const std::vector<TRecord> xfs = OfId(book.All, biff::XF);
  auto wraps = [&](int row, int col) { return (quint8(xfs.at(cells.at({row, col}).XF).Data.at(6)) & 0x08) != 0; };
  EXPECT_TRUE(wraps(0, 1));
  EXPECT_FALSE(wraps(0, 0));
  EXPECT_EQ(xfs.at(cells.at({0, 1}).XF).Data.left(2), xfs.at(cells.at({0, 0}).XF).Data.left(2)) << "bold as well";
  for (const auto &[row, col] : {std::pair{2, 0}, {2, 1}, {2, 2}, {3, 0}})
    EXPECT_TRUE(wraps(row, col)) << row << "," << col;
  for (const auto &[row, col] : {std::pair{1, 0}, {1, 1}, {3, 2}})
    EXPECT_FALSE(wraps(row, col)) << row << "," << col;
  EXPECT_EQ(cells.at({2, 0}).XF, cells.at({3, 0}).XF) << "one wrapping XF for a look";
  // The wrapping twin differs from the column's XF in the wrap flag alone.
  QByteArray plain = xfs.at(cells.at({1, 0}).XF).Data;
  QByteArray wrapped = xfs.at(cells.at({2, 0}).XF).Data;
  wrapped[6] = char(quint8(wrapped[6]) & ~0x08);
  EXPECT_EQ(wrapped, plain);

  // A ticket table has no text of several lines: no ROW record, no wrapping XF.
  TTicketTable table;
  GenerateTickets(table, {QStringLiteral("kostky"), 5, std::nullopt, 7});
  ExportLikeTheWindow(table, QStringLiteral("Kostky"), File("kostky.xls"));
  EXPECT_TRUE(OfId(TWorkbookFile(File("kostky.xls")).Sheet(), biff::ROW).empty());
}

TEST_F(ExporterXLSTest, EventsAndTheirOrder) {
  TTestGrid grid({{"A", "B"}, {"1", "2"}, {"3", "4"}, {"5", "6"}});
  auto exporter = SheetExporter(grid, File("events.xls"));
  QStringList log;
  exporter->OnBeginExport = [&](TExporter *) { log << "begin"; };
  exporter->OnEndExport = [&](TExporter *) { log << "end"; };
  exporter->OnBeforeExportSheet = [&](TExporterXLS *, int i) { log << QStringLiteral("sheet %1").arg(i); };
  exporter->OnAfterExportSheet = [&](TExporterXLS *, int i) { log << QStringLiteral("after %1").arg(i); };
  exporter->OnExportedRecord = [&](TExporter *, int n) { log << QStringLiteral("record %1").arg(n); };
  exporter->OnAdvancedBeforeExportRow = [&](TExporterXLS *, int, TExportRow &row, bool &accept) {
    accept = row[0].Value != "3";
  };
  exporter->OnGetCaptionParams = [](TxlsSheet *, int, int col, TxlsFormat &format, QString &caption) {
    if (col == 1) {
      caption = QStringLiteral("Bé");
      format.Font.Color = clrRed;
    }
  };
  exporter->OnAdvancedGetExportText = [](TxlsSheet *, int, int col, QString &text) {
    if (col == 1)
      text += QStringLiteral("!");
  };
  exporter->OnGetDataParams = [](TxlsSheet *, int, int col, int, TxlsFormat &format, QString &formatText) {
    if (col == 0) {
      format.Font.Style = xfsItalic;
      formatText = QStringLiteral("@");
    }
  };
  exporter->Execute();
  EXPECT_EQ(log, (QStringList{"begin", "sheet 0", "record 1", "record 2", "record 3", "after 0", "end"}));
  const TWorkbookFile book(File("events.xls"));
  const auto cells = book.Cells();
  EXPECT_EQ(cells.at({0, 1}).Text, QStringLiteral("Bé"));
  EXPECT_NE(cells.at({0, 1}).XF, cells.at({0, 0}).XF);
  EXPECT_EQ(cells.at({1, 1}).Text, "2!");
  EXPECT_EQ(cells.at({2, 1}).Text, "6!") << "the rejected record leaves no row";
  EXPECT_EQ(cells.count({3, 0}), 0u);
  const std::vector<TRecord> formats = OfId(book.All, biff::FORMAT);
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats.back().Data.mid(2), WideString16(QStringLiteral("@")));
  EXPECT_EQ(exporter->ExportStage(), esFooter);
}

TEST_F(ExporterXLSTest, AStoppedRunLeavesTheOldFileAndAnAbortInTheLoopKeepsTheRowsSoFar) {
  TTestGrid grid({{"A"}, {"1"}, {"2"}, {"3"}, {"4"}});
  TOpenerScope opener;
  WriteAll(File("keep.xls"), "old content");
  auto exporter = SheetExporter(grid, File("keep.xls"));
  exporter->SetShowFile(true);
  bool ended = false;
  exporter->OnEndExport = [&](TExporter *) { ended = true; };
  // Stopped at the caption row, outside the record loop: the workbook would be incomplete, so
  // nothing is written.
  exporter->OnGetCaptionParams = [&](TxlsSheet *, int, int, TxlsFormat &, QString &) { exporter->Abort(); };
  exporter->Execute();
  EXPECT_TRUE(ended);
  EXPECT_EQ(ReadAll(File("keep.xls")), "old content");
  EXPECT_TRUE(opener.Calls().isEmpty());

  // An abort inside the record loop ends the data there; the workbook is complete but not opened.
  exporter->OnGetCaptionParams = nullptr;
  exporter->OnExportedRecord = [&](TExporter *sender, int n) {
    if (n == 2)
      sender->Abort();
  };
  exporter->Execute();
  const TWorkbookFile book(File("keep.xls"));
  EXPECT_EQ(book.Dimensions(), std::vector<quint32>({0, 3, 0, 1}));
  EXPECT_TRUE(opener.Calls().isEmpty());

  // A complete run opens its file.
  exporter->OnExportedRecord = nullptr;
  exporter->Execute();
  EXPECT_EQ(opener.Calls(), QStringList{"open " + File("keep.xls")});
  EXPECT_EQ(FilesIn(Dir.path()), QStringList{"keep.xls"});
}

TEST_F(ExporterXLSTest, TheWindowsStoredSettings) {
  const std::unique_ptr<TExporterText> created = CreateExporter(efXLS);
  auto *exporter = dynamic_cast<TExporterXLS *>(created.get());
  ASSERT_NE(exporter, nullptr);
  EXPECT_EQ(exporter->ExportSource(), esStringGrid);
  EXPECT_EQ(exporter->CaptionRow(), 0);
  EXPECT_TRUE(exporter->ShowFile());
  EXPECT_EQ(exporter->Captions(), QStringList{"Keno"});
  EXPECT_EQ(exporter->Options().CaptionsFormat.Alignment.Horizontal, halCenter);
  EXPECT_EQ(exporter->Options().HeaderFormat.Indent, 1);
  ASSERT_EQ(exporter->FieldFormats().size(), 2u);
  EXPECT_EQ(exporter->FieldFormats()[1].FieldName, "bbb");
  ASSERT_EQ(exporter->Sheets().Count(), 1);
  const TxlsSheet &sheet = exporter->Sheets()[0];
  EXPECT_EQ(sheet.Title(), "Keno");
  EXPECT_EQ(sheet.Captions(), QStringList{"testuji captions"});
  EXPECT_EQ(sheet.SubAggControlColumn(), "0");
  EXPECT_TRUE(sheet.Options().FooterFormat.Wrap);
  EXPECT_EQ(sheet.Options().CaptionsFormat.Font.Style, TxlsFontStyles(xfsBold));
  EXPECT_EQ(sheet.Options().NoteFormat.Alignment.Horizontal, halLeft);

  // The action rebinds and renames that one definition.
  TTestGrid grid({{"Sportka"}, {"Pole 1"}, {"Pole 2"}});
  RunExportAction(*exporter, efXLS, grid, QStringLiteral("Sportka"), File("s.xls"));
  EXPECT_EQ(sheet.StringGrid(), &grid);
  EXPECT_EQ(sheet.ExportRecCount(), 3);
  EXPECT_TRUE(sheet.Exported());
  EXPECT_EQ(sheet.Title(), "Sportka");
  EXPECT_EQ(exporter->Sheets().Count(), 1);
}

namespace {

class TCountingYield : public IExportYield {
public:
  int Yields = 0;
  void Yield() override { ++Yields; }
};

}  // namespace

// The workbook's own record loop gives the processor up by time too: here a clock that moves on a
// millisecond each time it is read, once after each of the 23 records, and one that stands still.
TEST_F(ExporterXLSTest, RecordLoopYieldsByTimeNotByRecord) {
  for (const qint64 tick : {1, 0}) {
    SCOPED_TRACE(tick);
    TSyntheticGrid grid(23);
    auto exporter = SheetExporter(grid, File("paced.xls"));
    auto yield = std::make_shared<TCountingYield>();
    exporter->SetYield(yield);
    qint64 now = 0;
    exporter->Pacer().SetClock([&now, tick] { return now += tick; });
    exporter->Execute();
    EXPECT_EQ(yield->Yields, tick ? 4 : 0);
  }
}

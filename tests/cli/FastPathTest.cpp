// The command line's records go straight from the CSV text into XML, HTML and XLS where nothing
// observes the cells. These tests export the same grids both ways, straight from the text and cell
// by cell (the CSV grid behind a grid that only answers Cells, as the window's table does), and
// expect the same bytes: on the property test's random grids, and with every setting and event that
// sends the records the general way or changes what the straight way writes.

#include "actions/CsvGrid.h"
#include "actions/ExportActions.h"
#include "export/core/ExportError.h"
#include "export/html/ExporterHTML.h"
#include "export/xls/ExporterXLS.h"
#include "PropertyGrids.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Another grid's cells one by one, without its text.
class TCellByCellGrid : public IStringGrid {
public:
  explicit TCellByCellGrid(IStringGrid &grid) : FGrid(grid) {}
  int ColCount() const override { return FGrid.ColCount(); }
  int RowCount() const override { return FGrid.RowCount(); }
  QString Cells(int col, int row) const override { return FGrid.Cells(col, row); }
  int FixedRows() const override { return FGrid.FixedRows(); }
  int Row() const override { return FGrid.Row(); }
  void SetRow(int row) override { FGrid.SetRow(row); }
  int ColWidths(int col) const override { return FGrid.ColWidths(col); }
  int TextWidth(const QString &text) const override { return FGrid.TextWidth(text); }

private:
  IStringGrid &FGrid;
};

// The CSV text of rows: cells with a comma, a quote or a line end in quotes, and a few others too.
// With broken, some cells get bytes that are no UTF-8 (a stray continuation byte, a cut sequence).
QByteArray CsvText(const QList<QStringList> &rows, std::mt19937 &random, bool broken) {
  QByteArray text;
  for (const QStringList &row : rows) {
    for (int c = 0; c < row.size(); ++c) {
      QByteArray cell = row.at(c).toUtf8();
      if (broken && random() % 20 == 0)
        cell.insert(qsizetype(random() % (cell.size() + 1)), random() % 2 ? "\x80" : "\xC5");
      const bool quote = cell.contains(',') || cell.contains('"') || cell.contains('\n') || cell.contains('\r') ||
                         random() % 10 == 0;
      if (c)
        text += ',';
      text += quote ? '"' + cell.replace("\"", "\"\"") + '"' : cell;
    }
    text += "\r\n";
  }
  return text;
}

struct TRun {
  QByteArray Bytes;  // the file, the page files of a split HTML after it
  QString Error;
  int Direct = 0;  // records written straight from the text
};

using TSetUp = std::function<void(TExporterText &)>;

TRun Export(TExportFormat format, IStringGrid &grid, const QString &folder, const TSetUp &setUp = {}) {
  const QString fileName = QDir(folder).filePath(QStringLiteral("out") + ExportFormatInfo(format).Extension);
  std::unique_ptr<TExporterText> exporter = CreateExporter(format);
  exporter->SetShowFile(false);
  if (setUp)
    setUp(*exporter);
  TRun run;
  try {
    RunExportAction(*exporter, format, grid, QStringLiteral("Vlastní <tabulka> & \"hra\""), fileName);
  } catch (const EExportError &e) {
    run.Error = e.Message();
  }
  QStringList files = {fileName};
  if (format == efHTML)
    files += dynamic_cast<TExporterHTML &>(*exporter).PageFiles();
  for (const QString &name : files) {
    QFile file(name);
    if (file.open(QIODevice::ReadOnly))
      run.Bytes += name.toUtf8() + ":\n" + file.readAll();
  }
  run.Direct = format == efXLS ? dynamic_cast<TExporterXLS &>(*exporter).Sheets()[0].DirectRecordCount()
                               : exporter->DirectRecordCount();
  for (const QString &name : QDir(folder).entryList(QDir::Files))
    QFile::remove(QDir(folder).filePath(name));
  return run;
}

const TExportFormat Straight[] = {efXML, efHTML, efXLS};

TxlsSheet &Sheet(TExporterText &exporter) {
  TExporterXLS &xls = dynamic_cast<TExporterXLS &>(exporter);
  if (xls.Sheets().Count() == 0)
    xls.Sheets().Add();
  return xls.Sheets()[0];
}

}  // namespace

TEST(FastPath, PropertyGridsGiveTheSameBytesStraightFromTheText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  constexpr std::uint64_t Seed = 20261212;  // the property test's
  int records = 0, direct[3] = {0, 0, 0};
  for (int i = 0; i < 200; ++i) {
    const QList<QStringList> rows = TMaker(Seed + std::uint64_t(i)).Rows();
    std::mt19937 random(i);
    TCsvGrid csv(CsvText(rows, random, i % 4 == 3));
    TCellByCellGrid cellByCell(csv);
    records += qMax(csv.RowCount() - 1, 0);
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(QStringLiteral("grid %1, %2").arg(i).arg(ExportFormatInfo(Straight[f]).Key).toStdString());
      const TRun straight = Export(Straight[f], csv, dir.path());
      const TRun general = Export(Straight[f], cellByCell, dir.path());
      EXPECT_EQ(straight.Error, general.Error);
      EXPECT_TRUE(straight.Bytes == general.Bytes);
      EXPECT_EQ(general.Direct, 0);
      direct[f] += straight.Direct;
    }
  }
  // Many records went the straight way; those with bytes that are no UTF-8 or a cell that starts
  // with a byte-order mark did not, nor, in XLS, those with a text of several lines.
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(ExportFormatInfo(Straight[f]).Key.toStdString());
    EXPECT_GT(direct[f], records / 5);
    EXPECT_LT(direct[f], records);
  }
}

TEST(FastPath, WhatObservesTheCellsSendsTheRecordsTheGeneralWay) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase {
    const char *Name;
    TExportFormat Format;
    TSetUp SetUp;
    bool Straight;  // whether the records still go straight from the text
  };
  const TCase cases[] = {
      {"XML as it is", efXML, {}, true},
      {"HTML as it is", efHTML, {}, true},
      {"XLS as it is", efXLS, {}, true},
      {"a text event", efXML, [](TExporterText &e) { e.OnGetExportText = [](TExporter *, int, QString &t) { t += '!'; }; }, false},
      {"a row event", efHTML,
       [](TExporterText &e) {
         e.OnBeforeExportRow = [](TExporter *, TExportRow &row, bool &accept) { accept = row[1].Value != "7"; };
       },
       false},
      {"a record event", efXLS, [](TExporterText &e) { e.OnExportedRecord = [](TExporter *, int) {}; }, false},
      {"numbers formatted", efXML, [](TExporterText &e) { e.SetAutoCalcStrType(true); }, false},
      {"numbers formatted in XLS", efXLS,
       [](TExporterText &e) { Sheet(e).SetAutoCalcStrType(true); },
       false},
      {"columns chosen and reordered", efXML,
       [](TExporterText &e) { e.SetExportedFields({"Field3", "Field0", "Field2"}); }, true},
      {"columns chosen in HTML", efHTML, [](TExporterText &e) { e.SetExportedFields({"Field2", "Field1"}); }, true},
      {"widths measured", efXML, [](TExporterText &e) { e.SetAutoCalcColWidth(true); }, true},
      {"HTML split over pages", efHTML,
       [](TExporterText &e) { dynamic_cast<TExporterHTML &>(e).SetMaxRecords(7); }, true},
      {"HTML split with an index", efHTML,
       [](TExporterText &e) {
         auto &html = dynamic_cast<TExporterHTML &>(e);
         html.SetMaxRecords(4);
         html.SetGenerateIndex(true);
       },
       true},
      {"XML in another encoding", efXML, [](TExporterText &e) { e.SetCharsetType(ectUTF16); }, false},
      {"XLS sums", efXLS,
       [](TExporterText &e) { Sheet(e).AddFieldFormat("Field1").Aggregate = aggSum; },
       true},
      {"XLS groups", efXLS,
       [](TExporterText &e) {
         TxlsSheet &sheet = Sheet(e);
         sheet.AddFieldFormat("Field2").Aggregate = aggMax;
         sheet.SetSubAggControlColumn("Field0");
       },
       false},
      {"XLS widths measured", efXLS, [](TExporterText &e) { Sheet(e).SetAutoCalcColWidth(true); }, false},
  };
  // A ticket table with a few repeated labels (for the groups), empty cells and texts the string
  // table shares.
  QByteArray text = "Sportka,1. číslo,2. číslo,3. číslo\r\n";
  for (int r = 1; r <= 30; ++r)
    text += QStringLiteral("Pole %1,%2,%3,\"%4\"\r\n").arg(r / 4).arg(r % 9).arg(r % 5 ? QString::number(r * 3) : QString())
                .arg(r % 7 ? QStringLiteral("x, ř") : QString()).toUtf8();
  TCsvGrid csv(text);
  TCellByCellGrid cellByCell(csv);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun straight = Export(c.Format, csv, dir.path(), c.SetUp);
    const TRun general = Export(c.Format, cellByCell, dir.path(), c.SetUp);
    EXPECT_EQ(straight.Error, QString());
    EXPECT_EQ(general.Error, QString());
    EXPECT_FALSE(straight.Bytes.isEmpty());
    EXPECT_TRUE(straight.Bytes == general.Bytes);
    EXPECT_EQ(straight.Direct, c.Straight ? 30 : 0);
  }
}

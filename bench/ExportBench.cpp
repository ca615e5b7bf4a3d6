// The export engine and every format, on the two tables the targets speak of:
//   - a ticket table of 101 rows (captions and 100 Keno fields of ten numbers), filled by the
//     game's own drawing routines, as the window exports it;
//   - a grid of 65,535 rows (captions and 65,534 rows of "Pole n" and ten numbers) read from CSV
//     text by the command line's grid, as zuduvaro-export exports it.
// Each format runs the window's own export action to a file in a scratch folder (fsync and rename
// included). "Engine" is the export run alone: the source walk and every value read and stored,
// with hooks that write nothing.

#include "actions/ExportActions.h"
#include "actions/CsvGrid.h"
#include "export/core/ShellOpener.h"
#include "export/core/StringGrid.h"
#include "games/TicketGenerator.h"
#include "games/TicketTable.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int LargeRows = 65535;

// The CSV text of the large grid, as bench/compare writes it.
QByteArray LargeGridCsv() {
  QByteArray csv = "Keno";
  for (int c = 1; c <= 10; ++c)
    csv += ',' + QByteArray::number(c) + ". \xC4\x8D\xC3\xADslo";  // "1. číslo"
  csv += "\r\n";
  for (int r = 1; r < LargeRows; ++r) {
    csv += "Pole " + QByteArray::number(r);
    for (int c = 1; c <= 10; ++c)
      csv += ',' + QByteArray::number((r * 7 + c * 13) % 70 + 1);
    csv += "\r\n";
  }
  return csv;
}

IStringGrid &LargeGrid() {
  static TCsvGrid grid(LargeGridCsv());
  return grid;
}

IStringGrid &TicketTable() {
  static TTicketTable *table = [] {
    auto *t = new TTicketTable;
    TTicketRequest request;
    request.GameId = QStringLiteral("keno");
    request.Fields = 100;
    request.Numbers = 10;
    request.Seed = 1;
    GenerateTickets(*t, request);
    return t;
  }();
  return *table;
}

IStringGrid &Grid(int which) { return which == 0 ? TicketTable() : LargeGrid(); }

// The export run with hooks that write nothing.
class TEngineOnly : public TExporter {};

void BM_Engine(benchmark::State &state) {
  IStringGrid &grid = Grid(int(state.range(0)));
  TEngineOnly exporter;
  exporter.SetExportSource(esStringGrid);
  exporter.SetStringGrid(&grid);
  exporter.SetCaptionRow(0);
  exporter.SetExportRecCount(grid.RowCount());
  for (auto _ : state) {
    QBuffer nothing;
    nothing.open(QIODevice::WriteOnly);
    exporter.ExportToStream(&nothing);
  }
  state.SetItemsProcessed(state.iterations() * (grid.RowCount() - 1) * grid.ColCount());
  state.SetLabel(state.range(0) == 0 ? "ticket table, cells" : "65,535 rows, cells");
}

void Export(benchmark::State &state, TExportFormat format) {
  SetShellOpener(nullptr);
  IStringGrid &grid = Grid(int(state.range(0)));
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("out") + ExportFormatInfo(format).Extension);
  for (auto _ : state) {
    std::unique_ptr<TExporterText> exporter = CreateExporter(format);
    RunExportAction(*exporter, format, grid, QStringLiteral("Keno"), fileName);
  }
  state.SetItemsProcessed(state.iterations() * (grid.RowCount() - 1) * grid.ColCount());
  state.SetLabel(state.range(0) == 0 ? "ticket table, cells" : "65,535 rows, cells");
}

// A grid far wider than a sheet's 256 columns, which the XLS export refuses: the time to say so
// grows with the width no faster than reading the captions does.
void BM_RefuseWideXLS(benchmark::State &state) {
  SetShellOpener(nullptr);
  const int columns = int(state.range(0));
  QByteArray csv;
  for (int c = 0; c < columns; ++c)
    csv += (c ? "," : "") + QByteArray("c") + QByteArray::number(c);
  csv += "\r\n";
  for (int c = 0; c < columns; ++c)
    csv += (c ? "," : "") + QByteArray::number(c % 70);
  csv += "\r\n";
  TCsvGrid grid(csv);
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("wide.xls"));
  for (auto _ : state) {
    std::unique_ptr<TExporterText> exporter = CreateExporter(efXLS);
    try {
      RunExportAction(*exporter, efXLS, grid, QStringLiteral("Keno"), fileName);
      state.SkipWithError("a grid wider than 256 columns was exported");
    } catch (const std::exception &) {
    }
  }
  state.SetItemsProcessed(state.iterations() * columns);
  state.SetLabel("columns");
}

void BM_ExportXML(benchmark::State &state) { Export(state, efXML); }
void BM_ExportHTML(benchmark::State &state) { Export(state, efHTML); }
void BM_ExportXLS(benchmark::State &state) { Export(state, efXLS); }
void BM_ExportODS(benchmark::State &state) { Export(state, efODS); }
void BM_ExportODT(benchmark::State &state) { Export(state, efODT); }
void BM_ExportDOCX(benchmark::State &state) { Export(state, efDOCX); }

}  // namespace

// Argument 0: the ticket table; 1: the 65,535-row grid.
BENCHMARK(BM_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHTML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXLS)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportODS)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportODT)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDOCX)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument: the grid's width.
BENCHMARK(BM_RefuseWideXLS)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The stored tables and the files opened again, against the targets of the window:
//   - putting back six stored tables of 100 fields at start: at most 20 ms;
//   - storing one field: at most 2 ms, never holding up the reveal of a ball. The window pays
//     only for handing the table to the store's writer thread ("hand over"); the writer then writes
//     the whole file (synced and renamed into place) without the window waiting ("written");
//   - opening a file of 10,000 fields (read, checked against the game's rules, put into the page):
//     at most 200 ms;
//   - the draw at "okamžitě": 100 fields of every game, with the window's real event loop.

#include "actions/ExportActions.h"
#include "actions/TicketFile.h"
#include "actions/TicketStore.h"
#include "games/GamePage.h"
#include "games/TicketGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A core application for the event loop of the real draw host.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "zuduvaro_bench";
  static char *argv[] = {name, nullptr};
  static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  Q_UNUSED(app);
}

TTicketTable &Table(TGame game, int fields) {
  static std::map<std::pair<int, int>, std::unique_ptr<TTicketTable>> tables;
  std::unique_ptr<TTicketTable> &table = tables[{int(game), fields}];
  if (!table) {
    table = std::make_unique<TTicketTable>();
    const TGameInfo &info = GameInfo(game);
    // More than 100 fields: one run's hundred, again and again.
    TTicketTable run;
    GenerateTickets(run, {info.Id, 100, info.NumbersMax, 1});
    QVector<QStringList> rows{run.Rows()[0]};
    for (int f = 0; f < fields; ++f) {
      QStringList field = run.Rows()[1 + f % 100];
      field[0] = QStringLiteral("Pole %1").arg(f + 1);
      rows.append(field);
    }
    table->SetRows(rows);
  }
  return *table;
}

// A store folder holding every game's table of 100 fields.
const QString &StoreWithSixTables() {
  static QTemporaryDir dir;
  static const QString folder = [] {
    TTicketStore store(dir.path());
    for (const TGameInfo &info : GameCatalogue())
      store.Store(info.Game, Table(info.Game, 100).Rows());
    store.Flush();
    return dir.path();
  }();
  return folder;
}

void BM_PutBackSixTablesOf100Fields(benchmark::State &state) {
  const QString &folder = StoreWithSixTables();
  TNoWaitDrawHost host;
  TSeededRandomSource random(1);
  std::vector<std::unique_ptr<TGamePage>> pages;
  for (const TGameInfo &info : GameCatalogue()) {
    pages.push_back(std::make_unique<TGamePage>(info.Game, host, random));
    pages.back()->FirstShow();
  }
  for (auto _ : state) {
    TTicketStore store(folder);
    for (const auto &page : pages) {
      const TTicketStore::TLoaded loaded = store.Load(page->Game());
      if (loaded.Damage)
        state.SkipWithError("a stored table was damaged");
      page->LoadFields(loaded.Fields);
    }
  }
  state.SetItemsProcessed(state.iterations() * 600);
}

// The window's part of storing a field: the complete rows of the page, handed to the store.
void BM_StoreOneField_HandOver(benchmark::State &state) {
  QTemporaryDir dir;
  TTicketStore store(dir.path());
  TNoWaitDrawHost host;
  TSeededRandomSource random(1);
  TGamePage page(TGame::Keno, host, random);
  page.FirstShow();
  page.LoadFields(Table(TGame::Keno, int(state.range(0))).Rows().mid(1));
  for (auto _ : state)
    store.Store(TGame::Keno, page.CompleteRows());
  store.Flush();
  state.SetLabel(std::to_string(state.range(0)) + " fields in the table");
}

// The writer's part: the whole file of a table, synced and put in place.
void BM_StoreOneField_Written(benchmark::State &state) {
  QTemporaryDir dir;
  TTicketStore store(dir.path());
  const QVector<QStringList> rows = Table(TGame::Keno, int(state.range(0))).Rows();
  for (auto _ : state) {
    store.Store(TGame::Keno, rows);
    store.Flush();
  }
  state.SetLabel(std::to_string(state.range(0)) + " fields in the table");
}

// A file of 10,000 fields read, checked and opened into a page (replacing its fields).
void BM_Open10000Fields(benchmark::State &state) {
  static QTemporaryDir dir;
  const bool csv = state.range(0) == 1;
  TTicketTable &table = Table(TGame::Keno, 10000);
  const QString name = dir.filePath(csv ? QStringLiteral("keno.csv") : QStringLiteral("keno.xml"));
  if (!QFile::exists(name)) {
    if (csv) {
      QFile file(name);
      file.open(QIODevice::WriteOnly);
      for (const QStringList &row : table.Rows())
        file.write(row.join(QLatin1Char(',')).toUtf8() + "\r\n");
    } else {
      const std::unique_ptr<TExporterText> exporter = CreateExporter(efXML);
      exporter->SetShowFile(false);
      RunExportAction(*exporter, efXML, table, QStringLiteral("Keno"), name);
    }
  }
  TNoWaitDrawHost host;
  TSeededRandomSource random(1);
  TGamePage page(TGame::Keno, host, random);
  page.FirstShow();
  for (auto _ : state) {
    const TTicketFile file = ReadTicketFile(name);
    page.OpenFields(file.Fields, false);
  }
  state.SetLabel(csv ? "CSV" : "XML");
  state.SetItemsProcessed(state.iterations() * 10000);
}

// 100 fields at "okamžitě" with the real host (its event loop pumped between fields), the table
// handed to a store after every field as the window does.
void BM_Okamzite100Fields(benchmark::State &state) {
  EnsureApplication();
  const TGameInfo &info = GameCatalogue().at(std::size_t(state.range(0)));
  QTemporaryDir dir;
  TTicketStore store(dir.path());
  TEventLoopDrawHost host;
  TClockRandomSource random;
  for (auto _ : state) {
    TGamePage page(info.Game, host, random);
    QObject::connect(&page, &TGamePage::fieldCompleted, [&] { store.Store(info.Game, page.CompleteRows()); });
    page.FirstShow();
    page.SetPocetCisel(info.NumbersMax);
    page.SetSpeed(TGamePage::SpeedInstant);
    page.WritePocetPoli(100);
    page.GenerateClick();
    if (page._sg().FieldCount() != 100)
      state.SkipWithError("not 100 fields");
  }
  store.Flush();
  state.SetLabel(info.Id.toStdString());
}

}  // namespace

BENCHMARK(BM_PutBackSixTablesOf100Fields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOneField_HandOver)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreOneField_Written)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open10000Fields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Okamzite100Fields)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

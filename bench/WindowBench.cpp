// The window itself, on the offscreen platform: what the player waits for.
//   - the start with six stored tables of 100 fields against the start with none: the difference
//     is what putting them back adds (at most 20 ms);
//   - 100 fields at "okamžitě" through "Generovat", painted as they come and stored after every
//     field (within a second for every game);
//   - "Otevřít…" of a file of 10,000 fields into its page (at most 200 ms);
//   - "Zkontrolovat" in "Kontrola tahu" on a Keno table of 10,000 fields of ten numbers: the marks
//     of every field, the summary, and the table painted with its marks (at most 100 ms).

#include "FieldCountEdit.h"
#include "FrameBall.h"
#include "DrawCheckDialog.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "SettingsStore.h"
#include "actions/ExportActions.h"
#include "actions/TicketStore.h"
#include "games/GamePage.h"
#include "games/TicketGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// "Otevřít…" replaces the page's fields (the question's second answer).
class TWindowBenchMessages : public TSilentMessageBox {
public:
  int Choose(const QString &, const QString &, const QStringList &, int) override { return 1; }
};

class TNoDialog : public ISaveDialog, public IOpenDialog {
public:
  std::optional<QString> Execute(const QString &, const QString &, int) override { return std::nullopt; }
  std::optional<QString> Execute(const QString &, const QString &) override { return std::nullopt; }
};

std::unique_ptr<Tfrm_main> MakeWindow(const QString &folder) {
  TMainWindowServices services;
  services.MessageBox = std::make_shared<TWindowBenchMessages>();
  const auto dialogs = std::make_shared<TNoDialog>();
  services.SaveDialog = dialogs;
  services.OpenDialog = dialogs;
  services.Settings = std::make_shared<TAppRegistryStorage>(folder + QStringLiteral("/settings.ini"));
  services.Tickets = std::make_shared<TTicketStore>(folder + QStringLiteral("/tickets"));
  auto window = std::make_unique<Tfrm_main>(services);
  window->show();
  QApplication::processEvents();
  return window;
}

// The start of the window: stored = true with six tables of 100 fields in its store.
void BM_WindowStart(benchmark::State &state) {
  QTemporaryDir dir;
  if (state.range(0) == 1) {
    TTicketStore store(dir.filePath(QStringLiteral("tickets")));
    for (const TGameInfo &info : GameCatalogue()) {
      TTicketTable table;
      GenerateTickets(table, {info.Id, 100, info.NumbersMax, 1});
      store.Store(info.Game, table.Rows());
    }
    store.Flush();
  }
  for (auto _ : state) {
    const std::unique_ptr<Tfrm_main> window = MakeWindow(dir.path());
    state.PauseTiming();
    if (state.range(0) == 1 && window->Page(TGame::Keno)._sg().FieldCount() != 100)
      state.SkipWithError("the tables were not put back");
    window->close();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) == 1 ? "six tables of 100 fields stored" : "nothing stored");
}

void BM_WindowOkamzite100Fields(benchmark::State &state) {
  const TGameInfo &info = GameCatalogue().at(std::size_t(state.range(0)));
  QTemporaryDir dir;
  const std::unique_ptr<Tfrm_main> window = MakeWindow(dir.path());
  Tframe_ball *frame = window->Frame(info.Game);
  window->pc->setCurrentIndex(PageNumber(info.Game) - 1);
  frame->cb_rychlost->setCurrentIndex(TGamePage::SpeedInstant);
  frame->keno_pocet_cisel->setValue(info.NumbersMax);
  for (auto _ : state) {
    window->Page(info.Game).ClearClick();
    frame->keno_pocet_poli->Editor()->setText(QStringLiteral("100"));
    emit frame->keno_pocet_poli->textEditedByUser(QStringLiteral("100"));
    frame->btn_generate->click();
    if (window->Page(info.Game)._sg().FieldCount() != 100)
      state.SkipWithError("not 100 fields");
  }
  window->Tickets().Flush();
  state.SetLabel(info.Id.toStdString());
}

void BM_WindowOpen10000Fields(benchmark::State &state) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("keno.xml"));
  {
    TTicketTable run;
    GenerateTickets(run, {QStringLiteral("keno"), 100, 10, 1});
    QVector<QStringList> rows{run.Rows()[0]};
    for (int f = 0; f < 10000; ++f) {
      QStringList field = run.Rows()[1 + f % 100];
      field[0] = QStringLiteral("Pole %1").arg(f + 1);
      rows.append(field);
    }
    TTicketTable table;
    table.SetRows(rows);
    const std::unique_ptr<TExporterText> exporter = CreateExporter(efXML);
    exporter->SetShowFile(false);
    RunExportAction(*exporter, efXML, table, QStringLiteral("Keno"), name);
  }
  const std::unique_ptr<Tfrm_main> window = MakeWindow(dir.path());
  for (auto _ : state) {
    window->OpenTicketFile(name);  // replaces the fields (the question's second answer)
    QApplication::processEvents();  // painted
  }
  if (window->Page(TGame::Keno)._sg().FieldCount() != 10000)
    state.SkipWithError("not opened");
  window->Tickets().Flush();
}

void BM_WindowCheck10000Fields(benchmark::State &state) {
  QTemporaryDir dir;
  const std::unique_ptr<Tfrm_main> window = MakeWindow(dir.path());
  TTicketTable run;
  GenerateTickets(run, {QStringLiteral("keno"), 100, 10, 1});
  QVector<QStringList> fields;
  for (int f = 0; f < 10000; ++f)
    fields.append(run.Rows()[1 + f % 100]);
  window->Page(TGame::Keno).LoadFields(fields);
  window->pc->setCurrentIndex(PageNumber(TGame::Keno) - 1);
  window->Kontrola_tahu->trigger();
  TDrawCheckDialog *dialog = window->KontrolaTahu();
  // A Keno draw of twenty numbers.
  dialog->ed_cisla->setText(QStringLiteral("2 5 9 13 17 21 26 30 34 38 41 45 49 52 56 60 63 66 68 70"));
  QApplication::processEvents();
  for (auto _ : state) {
    dialog->btn_zkontrolovat->click();
    window->Frame(TGame::Keno)->repaint();  // the table painted with its marks
    dialog->repaint();                      // and the summary
  }
  if (window->Page(TGame::Keno)._sg().FieldCount() != 10000 || !window->Page(TGame::Keno)._sg().HasMarks())
    state.SkipWithError("not checked");
  window->Tickets().Flush();
}

}  // namespace

BENCHMARK(BM_WindowStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOkamzite100Fields)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpen10000Fields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCheck10000Fields)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}

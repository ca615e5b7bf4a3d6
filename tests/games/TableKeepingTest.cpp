// The table as a whole: what "Zpět" brings back after a clear or an open, the fields put back at
// start and opened from a file, what is kept when a run stops, and the speed "okamžitě".
#include "FakeDrawHost.h"
#include "games/GamePage.h"
#include "games/TicketRules.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct TPage {
  explicit TPage(TGame game, std::uint64_t seed = 7) : Random(seed), Page(game, Host, Random) { Page.FirstShow(); }
  // A run of `fields` fields, as "Generovat" starts it.
  void Run(int fields) {
    Page.SetPocetPoliText(QString::number(fields));
    Page.GenerateClick();
  }
  TFakeDrawHost Host;
  TSeededRandomSource Random;
  TGamePage Page;
};

QStringList Labels(const QVector<QStringList> &rows) {
  QStringList labels;
  for (const QStringList &row : rows) labels << row.value(0);
  return labels;
}

QVector<QStringList> SportkaFields(int count, int first = 1) {
  QVector<QStringList> fields;
  for (int i = 0; i < count; ++i)
    fields.append({QStringLiteral("Pole %1").arg(i + 1), QString::number(first + i), "10", "20", "30", "40", "49", "",
                   "", "", ""});
  return fields;
}

}  // namespace

TEST(TableKeeping, ZpetBringsBackTheTableAClearEmptied) {
  TPage p(TGame::Keno);
  QSignalSpy changed(&p.Page, &TGamePage::tableChanged);
  p.Run(30);
  const QVector<QStringList> filled = p.Page._sg().Rows();
  ASSERT_EQ(filled.size(), 31);
  EXPECT_FALSE(p.Page.CanUndo());

  p.Page.ClearClick();
  EXPECT_EQ(p.Page._sg().RowCount(), 2);
  EXPECT_EQ(changed.count(), 1) << "a clear changes the table as a whole";
  ASSERT_TRUE(p.Page.CanUndo());
  EXPECT_EQ(p.Page.UndoKind(), TGamePage::TUndoKind::Clear);
  // Clicking into "Počet polí" again empties an empty table: the fields stay to be brought back.
  p.Page.ClearClick();
  ASSERT_TRUE(p.Page.CanUndo());

  EXPECT_TRUE(p.Page.Undo());
  EXPECT_EQ(p.Page._sg().Rows(), filled);
  EXPECT_FALSE(p.Page.CanUndo());
  EXPECT_EQ(changed.count(), 3);
}

TEST(TableKeeping, ARunThatWritesAFieldEndsWhatZpetCouldBringBack) {
  TPage p(TGame::Sportka);
  p.Run(3);
  p.Page.ClearClick();
  ASSERT_TRUE(p.Page.CanUndo());
  bool undoDuringRun = true;
  p.Host.OnPause = [&](int) { undoDuringRun = p.Page.CanUndo(); };
  p.Run(1);
  EXPECT_FALSE(undoDuringRun) << "not while a run writes";
  EXPECT_FALSE(p.Page.CanUndo());
  EXPECT_FALSE(p.Page.Undo());
  EXPECT_EQ(p.Page._sg().FieldCount(), 1);
}

TEST(TableKeeping, OpenedFieldsFollowTheTablesFieldsOrReplaceThem) {
  TPage p(TGame::Sportka);
  p.Run(2);
  const QVector<QStringList> before = p.Page._sg().Rows();
  QSignalSpy changed(&p.Page, &TGamePage::tableChanged);

  ASSERT_TRUE(p.Page.OpenFields(SportkaFields(3), true));
  const QVector<QStringList> &appended = p.Page._sg().Rows();
  EXPECT_EQ(Labels(appended), QStringList({"Sportka", "Pole 1", "Pole 2", "Pole 3", "Pole 4", "Pole 5"}));
  EXPECT_EQ(appended[1], before[1]);
  EXPECT_EQ(appended[3].mid(1), SportkaFields(3)[0].mid(1));
  EXPECT_EQ(changed.count(), 1);
  ASSERT_TRUE(p.Page.CanUndo());
  EXPECT_EQ(p.Page.UndoKind(), TGamePage::TUndoKind::Open);

  ASSERT_TRUE(p.Page.OpenFields(SportkaFields(2, 11), false));
  EXPECT_EQ(Labels(p.Page._sg().Rows()), QStringList({"Sportka", "Pole 1", "Pole 2"}));
  EXPECT_EQ(p.Page._sg().Cells(1, 2), "12");

  // Each open is brought back in turn, newest first.
  EXPECT_TRUE(p.Page.Undo());
  EXPECT_EQ(p.Page._sg().RowCount(), 6);
  EXPECT_TRUE(p.Page.Undo());
  EXPECT_EQ(p.Page._sg().Rows(), before);
}

TEST(TableKeeping, NothingIsOpenedIntoATableARunIsFilling) {
  TPage p(TGame::Sportka);
  bool opened = true;
  p.Host.OnPause = [&](int n) {
    if (n == 2) opened = p.Page.OpenFields(SportkaFields(1), false);
  };
  p.Run(1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(p.Page._sg().FieldCount(), 1);
}

TEST(TableKeeping, FieldsPutBackAtStartAreNumberedAndCannotBeUndone) {
  TPage p(TGame::Sportka);
  QSignalSpy changed(&p.Page, &TGamePage::tableChanged);
  QVector<QStringList> fields = SportkaFields(3);
  fields[1][0] = QStringLiteral("Pole 7");
  p.Page.LoadFields(fields);
  EXPECT_EQ(Labels(p.Page._sg().Rows()), QStringList({"Sportka", "Pole 1", "Pole 2", "Pole 3"}));
  EXPECT_FALSE(p.Page.CanUndo());
  EXPECT_EQ(changed.count(), 0) << "nothing to store: it came from the store";
  p.Page.LoadFields({});
  EXPECT_EQ(p.Page._sg().RowCount(), 2) << "the caption row and the spare row";
  EXPECT_EQ(p.Page._sg().Rows()[0], GameInfo(TGame::Sportka).Captions + QStringList(4));

  // A run on a table put back goes on after its fields.
  p.Page.LoadFields(SportkaFields(3));
  p.Run(1);
  EXPECT_EQ(p.Page._sg().Cells(0, 4), "Pole 4");
}

TEST(TableKeeping, EveryFieldIsAnnouncedOnceWholeAndTheStopKeepsOnlyWholeFields) {
  struct TCase {
    TGame Game;
    int StopAtPause;     // 0: the run ends by itself
    int FieldsAnnounced;
    int RowsKept;        // caption row included
  };
  const TCase cases[] = {
      {TGame::Sportka, 0, 3, 4},
      {TGame::Sportka, 9, 1, 2},   // in the middle of the second field: the first is kept
      {TGame::Sportka, 6, 1, 2},   // in the pause after the first field's last number: it is whole
      {TGame::Kostky, 6, 1, 2},    // after the last die: its sum makes it whole
      {TGame::Kostky, 3, 0, 2},    // after three dice: nothing but the caption row and the spare row
      {TGame::LuckyLines, 12, 1, 2},
      {TGame::Euromiliony, 8, 1, 2},  // the pink field completes a field
      {TGame::Euromiliony, 7, 0, 2},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(GameInfo(c.Game).Id.toStdString() + " stopped at pause " + std::to_string(c.StopAtPause));
    TPage p(c.Game);
    QVector<int> rows;
    QObject::connect(&p.Page, &TGamePage::fieldCompleted, [&](int row) {
      rows << row;
      // At that moment the row is the whole field.
      EXPECT_FALSE(CheckField(p.Page.Info(), p.Page._sg().Rows()[row], row));
    });
    p.Host.OnPause = [&](int n) {
      if (n == c.StopAtPause) p.Page.Stop();
    };
    p.Run(3);
    EXPECT_EQ(rows.size(), c.FieldsAnnounced);
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], i + 1);
    const QVector<QStringList> kept = p.Page.CompleteRows();
    EXPECT_EQ(kept.size(), c.RowsKept);
    for (int row = 1; row < kept.size(); ++row)
      if (!IsEmptyRow(kept[row])) EXPECT_FALSE(CheckField(p.Page.Info(), kept[row], row)) << "row " << row;
  }
}

TEST(TableKeeping, OkamziteWritesAHundredFieldsWithoutPausesOrAPumpPerNumber) {
  for (const TGameInfo &info : GameCatalogue()) {
    SCOPED_TRACE(info.Id.toStdString());
    TPage p(info.Game);
    p.Page.SetPocetCisel(info.NumbersMax);
    p.Page.SetSpeed(TGamePage::SpeedInstant);
    EXPECT_EQ(TGamePage::SpeedItems().value(TGamePage::SpeedInstant), QString::fromUtf8("okamžitě"));
    EXPECT_TRUE(p.Page.Instant());
    QSignalSpy completed(&p.Page, &TGamePage::fieldCompleted);
    p.Run(100);
    EXPECT_TRUE(p.Host.Pauses.empty());
    EXPECT_LT(p.Host.Pumps, 100 * TGamePage::PumpsPerStep) << "not one pump per number, nor per field";
    EXPECT_GE(p.Host.Pumps, TGamePage::PumpsPerStep) << "the window still gets its messages";
    EXPECT_EQ(completed.count(), 100);
    EXPECT_EQ(p.Page._sg().FieldCount(), 100);
    EXPECT_EQ(p.Page.PocetPoliText(), "0");
  }
}

TEST(TableKeeping, OkamziteStopsWhenTheWindowCloses) {
  TPage p(TGame::Keno);
  p.Page.SetSpeed(TGamePage::SpeedInstant);
  p.Host.OnPump = [&](int) { p.Page.Stop(); };
  p.Run(100);
  EXPECT_TRUE(p.Page.Stopped());
  EXPECT_LT(p.Page._sg().FieldCount(), 100);
}

// A ticket table checked against a draw: the marks of every field (the cells the exporters read stay
// as they are), what a screen reader hears of them, and when they go.
#include "FakeDrawHost.h"
#include "games/GamePage.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Uses seed 11 and calls FirstShow before any test step. Data reads a model role at (row, col),
// which is the reverse of the column-first order of Cells.
struct TPage {
  explicit TPage(TGame game) : Random(11), Page(game, Host, Random) { Page.FirstShow(); }
  void Open(const QVector<QStringList> &fields) { Page.OpenFields(fields, false); }
  TTicketTable &Table() { return Page._sg(); }
  QVariant Data(int row, int col, int role) { return Table().data(Table().index(row, col), role); }
  TFakeDrawHost Host;
  TSeededRandomSource Random;
  TGamePage Page;
};

// Builds an 11-cell row: the "Pole n" label, the given cells, and empty strings filling up to
// column 10.
QStringList Field(int number, std::initializer_list<const char *> cells) {
  QStringList field{QStringLiteral("Pole %1").arg(number)};
  for (const char *cell : cells) field << QString::fromLatin1(cell);
  while (field.size() < 11) field << QString();
  return field;
}

// An unparsable draw only records a test failure, and the possibly invalid Draw is still returned.
TDraw Draw(TGame game, const char *numbers, const char *pink = "") {
  const TDrawInput input = ReadDraw(game, QString::fromUtf8(numbers), QString::fromUtf8(pink));
  EXPECT_TRUE(input.IsValid()) << numbers;
  return input.Draw;
}

}  // namespace

TEST(TableCheck, EveryHitIsMarkedAndCountedWhileTheCellsStayAsTheyAre) {
  TPage p(TGame::Sportka);
  p.Open({Field(1, {"27", "4", "3", "48", "42", "12"}), Field(2, {"1", "2", "4", "5", "6", "7"}),
          Field(3, {"3", "11", "19", "27", "35", "42"})});
  const QVector<QStringList> before = p.Table().Rows();
  QSignalSpy changed(&p.Page, &TGamePage::checkChanged);
  // Commas, dashes, semicolons and spaces all separate numbers in the draw text.
  ASSERT_TRUE(p.Page.CheckDraw(Draw(TGame::Sportka, "3, 11, 19 – 27; 35 42")));
  EXPECT_EQ(changed.count(), 1);

  // The marks live in model roles, so the cell text read by the exporters is unchanged.
  EXPECT_EQ(p.Table().Rows(), before) << "the exporters read the table as it was";
  const QVector<QVector<bool>> hits = {
      {true, false, true, false, true, false}, {false, false, false, false, false, false}, {true, true, true, true, true, true}};
  for (int row = 1; row <= 3; ++row) {
    for (int col = 1; col <= 6; ++col)
      EXPECT_EQ(p.Data(row, col, TTicketTable::HitRole).toBool(), hits[row - 1][col - 1]) << row << "," << col;
    // Column 7 holds no number in Sportka and is never marked.
    EXPECT_FALSE(p.Data(row, 7, TTicketTable::HitRole).toBool());
    EXPECT_EQ(p.Data(row, 0, TTicketTable::HitCountRole), QVariant(QList<int>{3, 0, 6}[row - 1]));
  }
  EXPECT_FALSE(p.Data(0, 1, TTicketTable::HitRole).toBool()) << "the captions are no field";
  EXPECT_FALSE(p.Data(0, 0, TTicketTable::HitCountRole).isValid());

  // What a screen reader hears: the column's caption, the number and the hit; the field's count.
  EXPECT_EQ(p.Data(1, 3, Qt::AccessibleTextRole).toString(), "3. číslo: 3, shoda");
  EXPECT_FALSE(p.Data(1, 2, Qt::AccessibleTextRole).isValid()) << "a number that missed reads as before";
  EXPECT_EQ(p.Data(1, 0, Qt::AccessibleTextRole).toString(), "Pole 1: 3 shody");
  EXPECT_EQ(p.Data(2, 0, Qt::AccessibleTextRole).toString(), "Pole 2: 0 shod");
  EXPECT_EQ(p.Data(3, 0, Qt::AccessibleTextRole).toString(), "Pole 3: 6 shod");

  const TCheckTally &tally = p.Page.Check()->Tally;
  EXPECT_EQ(tally.Fields(), 3);
  // Indexed by hit count 0..6: one field with 0 hits, one with 3 and one with 6.
  EXPECT_EQ(tally.Observed(), (QVector<std::int64_t>{1, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(p.Page.LastDraw()->Numbers, (QVector<int>{3, 11, 19, 27, 35, 42}));
}

TEST(TableCheck, ThePinkFieldAndTheKostkySumAreMarkedOnTheirOwn) {
  TPage euro(TGame::Euromiliony);
  euro.Open({Field(1, {"1", "9", "10", "11", "12", "13", "14", "3"}), Field(2, {"2", "9", "10", "11", "12", "13", "14", "4"})});
  euro.Page.CheckDraw(Draw(TGame::Euromiliony, "1 2 3 4 5", "3"));
  EXPECT_TRUE(euro.Data(1, 8, TTicketTable::HitRole).toBool());
  EXPECT_FALSE(euro.Data(2, 8, TTicketTable::HitRole).toBool());
  // Field 1 has the drawn 1 and the pink 3, which gives "1+1". Field 2 has 2 but pink 4, which
  // gives "1".
  EXPECT_EQ(euro.Data(1, 0, TTicketTable::HitBadgeRole).toString(), "1+1");
  EXPECT_EQ(euro.Data(2, 0, TTicketTable::HitBadgeRole).toString(), "1");
  EXPECT_EQ(euro.Data(1, 8, Qt::AccessibleTextRole).toString(), "růžové pole: 3, shoda");
  EXPECT_EQ(euro.Page.Check()->Tally.ExtraHits(), 1);

  // A die hits when it equals the draw's die at the same place; the sums agree or not on their own.
  TPage kostky(TGame::Kostky);
  // Field 1 matches the draw's dice at places 2, 3 and 5. Its sum of 21 equals the draw's 1+…+6 =
  // 21, so column 7 is marked too. Field 2 matches only place 1, and its sum of 6 is not marked.
  kostky.Open({Field(1, {"6", "2", "3", "1", "5", "4", "21"}), Field(2, {"1", "1", "1", "1", "1", "1", "6"})});
  kostky.Page.CheckDraw(Draw(TGame::Kostky, "1 2 3 4 5 6"));
  const QVector<bool> dice = {false, true, true, false, true, false, true};
  for (int col = 1; col <= 7; ++col) EXPECT_EQ(kostky.Data(1, col, TTicketTable::HitRole).toBool(), dice[col - 1]) << col;
  EXPECT_EQ(kostky.Data(1, 0, TTicketTable::HitBadgeRole).toString(), "3") << "the sum counts beside no number";
  EXPECT_TRUE(kostky.Data(2, 1, TTicketTable::HitRole).toBool());
  EXPECT_FALSE(kostky.Data(2, 7, TTicketTable::HitRole).toBool());
  EXPECT_EQ(kostky.Data(1, 7, Qt::AccessibleTextRole).toString(), "součet: 21, shoda");
}

TEST(TableCheck, TheMarksGoWhenTheTableChangesUnderThem) {
  struct TCase {
    const char *change;
    std::function<void(TPage &)> act;
  };
  // Each case must drop all marks and the Check result, emit checkChanged once and keep the last
  // draw.
  const TCase cases[] = {
      {"the click into Počet polí", [](TPage &p) { p.Page.ClearClick(); }},
      {"Zpět", [](TPage &p) { p.Page.Undo(); }},
      {"an open", [](TPage &p) { p.Open({Field(1, {"3", "11", "19", "27", "35", "42"})}); }},
      {"a new run's field", [](TPage &p) {
         p.Page.SetSpeed(TGamePage::SpeedInstant);
         p.Page.SetPocetPoliText("1");
         p.Page.GenerateClick();
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.change);
    TPage p(TGame::Sportka);
    p.Open({Field(1, {"1", "2", "3", "4", "5", "6"})});
    // A second open gives Undo something to go back to; its field 1 matches the draw fully.
    p.Open({Field(1, {"3", "11", "19", "27", "35", "42"}), Field(2, {"1", "2", "3", "4", "5", "6"})});
    ASSERT_TRUE(p.Page.CanUndo());
    ASSERT_TRUE(p.Page.CheckDraw(Draw(TGame::Sportka, "3 11 19 27 35 42")));
    ASSERT_TRUE(p.Table().HasMarks());
    QSignalSpy changed(&p.Page, &TGamePage::checkChanged);
    c.act(p);
    EXPECT_FALSE(p.Table().HasMarks());
    EXPECT_FALSE(p.Page.Check());
    EXPECT_EQ(changed.count(), 1);
    for (int row = 0; row < p.Table().RowCount(); ++row)
      for (int col = 0; col < 11; ++col) ASSERT_FALSE(p.Data(row, col, TTicketTable::HitRole).toBool());
    EXPECT_TRUE(p.Page.LastDraw()) << "the draw is still there to be checked again";
  }

  // A new draw replaces the marks of the one before; a page during a run checks nothing.
  TPage p(TGame::Sportka);
  p.Open({Field(1, {"1", "2", "3", "4", "5", "6"})});
  p.Page.CheckDraw(Draw(TGame::Sportka, "1"));
  // The second draw replaces the first: with "2 3", cell 1 is no longer marked, cell 2 is, and the
  // count is 2.
  p.Page.CheckDraw(Draw(TGame::Sportka, "2 3"));
  EXPECT_FALSE(p.Data(1, 1, TTicketTable::HitRole).toBool());
  EXPECT_TRUE(p.Data(1, 2, TTicketTable::HitRole).toBool());
  EXPECT_EQ(p.Data(1, 0, TTicketTable::HitCountRole).toInt(), 2);
  // A Keno draw checked on a Sportka page is refused, and CheckDraw returns false.
  EXPECT_FALSE(p.Page.CheckDraw(Draw(TGame::Keno, "2 3"))) << "a draw of another game";
}

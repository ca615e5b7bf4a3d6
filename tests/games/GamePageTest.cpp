/*
 * Drives TGamePage against a fake draw host and a seeded random source, so each run repeats
 * exactly. The host counts pumps, pauses and cancels, and its OnPump and OnPause hooks let a test
 * act in the middle of a run: stop it, clear, change the speed or start another page. A test
 * builds a page, calls FirstShow as the window does, and sets "Počet polí" or "Počet čísel". It
 * then calls GenerateClick, which returns only when the whole run has ended. Results are read from
 * the ticket table _sg, where row 0 holds the captions and column 0 the field labels, and from the
 * page's Display.
 */
#include "FakeDrawHost.h"
#include "games/GamePage.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// One page with a recording host and a seeded random source, shown once as the window does.
struct TPageFixture {
  explicit TPageFixture(TGame game, std::uint64_t seed = 1) : Random(seed), Page(game, Host, Random) {
    Page.FirstShow();
  }
  TFakeDrawHost Host;
  TSeededRandomSource Random;
  // Declared after Host and Random because members are built in declaration order and Page's
  // constructor receives both, so they must exist first.
  TGamePage Page;
};

// Collects every column of one row, the "Pole n" label included, so a whole row can be compared
// before and after a second run.
QStringList Row(const TTicketTable &table, int row) {
  QStringList cells;
  for (int col = 0; col < table.ColCount(); ++col) cells << table.Cells(col, row);
  return cells;
}

// Rows 1..fields must read "Pole 1", "Pole 2" and so on, which shows that numbering continues
// across runs and restarts after a clear.
void ExpectFieldLabels(const TTicketTable &table, int fields) {
  for (int f = 1; f <= fields; ++f) EXPECT_EQ(table.Cells(0, f), QString("Pole %1").arg(f));
}

}  // namespace

// For each catalogue game, checks the state FirstShow leaves. Games with NumbersChosen start at
// one number and allow 1..10; the others are fixed at NumbersDefault. The arrows are visible
// before FirstShow and hidden after it.
TEST(GamePage, StartsReadyOnEveryPage) {
  for (const TGameInfo &info : GameCatalogue()) {
    SCOPED_TRACE(info.Id.toStdString());
    TFakeDrawHost host;
    TSeededRandomSource random(1);
    TGamePage page(info.Game, host, random);
    EXPECT_TRUE(page.PocetPoliArrowsVisible());
    page.FirstShow();

    EXPECT_EQ(page.PocetCiselVisible(), info.NumbersChosen);
    EXPECT_EQ(page.PocetCisel(), info.NumbersChosen ? 1 : info.NumbersDefault);
    EXPECT_EQ(page.PocetCiselMin(), info.NumbersChosen ? 1 : info.NumbersDefault);
    EXPECT_EQ(page.PocetCiselMax(), info.NumbersChosen ? 10 : info.NumbersDefault);
    EXPECT_EQ(page.PocetPoliText(), "4");
    EXPECT_TRUE(page.PocetPoliEnabled());
    EXPECT_FALSE(page.PocetPoliArrowsVisible());
    EXPECT_EQ(page.SpeedIndex(), 1);
    EXPECT_EQ(TGamePage::SpeedItems()[page.SpeedIndex()], QString::fromUtf8("střední"));
    EXPECT_TRUE(page.GenerateEnabled());
    EXPECT_FALSE(page.Running());
    EXPECT_EQ(page.Spin(), 0);

    // After FirstShow the table is the caption row plus one empty row. Captions.value(col) gives
    // an empty string past the end of the list, so unused caption columns must be empty.
    const TTicketTable &table = page._sg();
    EXPECT_EQ(table.RowCount(), 2);
    for (int col = 0; col < 11; ++col) {
      EXPECT_EQ(table.Cells(col, 0), info.Captions.value(col)) << "caption " << col;
      EXPECT_TRUE(table.Cells(col, 1).isEmpty());
    }
    for (int k = 1; k <= 10; ++k) {
      EXPECT_FALSE(page.Display().BallVisible(k));
      EXPECT_TRUE(page.Display().BallPicture(k).isEmpty());
    }
    EXPECT_EQ(host.Pumps, 0);
  }
}

TEST(GamePage, KenoRunOfFourFieldsWithThreeNumbers) {
  TPageFixture f(TGame::Keno);
  f.Page.SetPocetCisel(3);
  std::vector<QString> countdown;
  // The field count text is rewritten once per field, so four fields emit 3, 2, 1 and 0.
  QObject::connect(&f.Page, &TGamePage::pocetPoliTextChanged,
                   [&](const QString &text) { countdown.push_back(text); });
  std::vector<bool> runningSeen;
  QObject::connect(&f.Page, &TGamePage::runningChanged, [&](bool r) { runningSeen.push_back(r); });
  // While the run pumps, the user sees both the input and "Generovat" disabled.
  int enabledDuringRun = 0;
  // Summing two bools means that any enabled input or button seen at any pump makes the total
  // non-zero.
  f.Host.OnPump = [&](int) {
    enabledDuringRun += f.Page.PocetPoliEnabled() + f.Page.GenerateEnabled();
  };

  f.Page.GenerateClick();

  EXPECT_EQ(countdown, (std::vector<QString>{"3", "2", "1", "0"}));
  EXPECT_EQ(runningSeen, (std::vector<bool>{true, false}));
  EXPECT_EQ(enabledDuringRun, 0);
  const TTicketTable &table = f.Page._sg();
  ASSERT_EQ(table.RowCount(), 5);
  EXPECT_EQ(table.Cells(0, 0), "KENO");
  ExpectFieldLabels(table, 4);
  for (int row = 1; row <= 4; ++row) {
    for (int col = 1; col <= 3; ++col) {
      const int value = table.Cells(col, row).toInt();
      EXPECT_TRUE(value >= 1 && value <= 70) << table.Cells(col, row).toStdString();
    }
    for (int col = 4; col <= 10; ++col) EXPECT_TRUE(table.Cells(col, row).isEmpty());
  }
  // The column captions stay as they were even though only three numbers are drawn.
  for (int col = 4; col <= 10; ++col)
    EXPECT_EQ(table.Cells(col, 0), QString::fromUtf8("%1. číslo").arg(col));

  EXPECT_TRUE(f.Page.PocetPoliEnabled());
  // Generovat stays disabled after the run because the count now reads "0".
  EXPECT_FALSE(f.Page.GenerateEnabled());
  EXPECT_FALSE(f.Page.Running());
  // Three values in each of four fields give 12 pauses, each of the length that belongs to speed
  // index 1.
  EXPECT_EQ(f.Host.Pauses, std::vector<int>(12, 500));
  // Per field: 3 after the hide, 3 after the show, 3 before the draw and 3 after each value.
  EXPECT_EQ(f.Host.Pumps, 4 * (3 + 3 + 3 + 3 * 3));
  // Spin starts at 0 after FirstShow, so four fields leave it at 4.
  EXPECT_EQ(f.Page.Spin(), 4) << "one counter step per field";

  // The last field stays on display.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(f.Page.Display().LabelVisible(k));
    EXPECT_EQ(f.Page.Display().LabelText(k), table.Cells(k, 4));
    EXPECT_EQ(f.Page.Display().BallPicture(k), "IMG5_BALL");
  }
  // Slot 4 lies beyond the chosen count of three and is never shown.
  EXPECT_FALSE(f.Page.Display().BallVisible(4));
}

// A one-field run fills the empty row left by FirstShow instead of appending a row. The count then
// drops to "0", which disables Generovat.
TEST(GamePage, RunOfOneFieldAddsNoRow) {
  TPageFixture f(TGame::Sportka);
  f.Page.SetPocetPoliText("1");
  f.Page.GenerateClick();
  const TTicketTable &table = f.Page._sg();
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Cells(0, 1), "Pole 1");
  for (int col = 1; col <= 6; ++col) EXPECT_FALSE(table.Cells(col, 1).isEmpty());
  EXPECT_EQ(f.Page.PocetPoliText(), "0");
  EXPECT_FALSE(f.Page.GenerateEnabled());
}

TEST(GamePage, ARunAfterAnotherWithoutAClearFollowsTheRecordedFields) {
  // A second run started without the clear (the input reached with Tab, so no click) finds the
  // last row holding a field: the new fields follow it and every earlier field keeps its values.
  struct TCase {
    TGame game;
    int numbers;  // "Počet čísel" (Keno only)
    int first;    // fields of the first run
    int second;   // fields of the second run
  };
  const TCase cases[] = {
      {TGame::Keno, 10, 30, 3},
      {TGame::Keno, 1, 1, 3},
      {TGame::Kostky, 6, 100, 2},
      {TGame::LuckyLines, 8, 2, 1},
      {TGame::Euromiliony, 7, 1, 1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(GameInfo(c.game).Id.toStdString() + " " + std::to_string(c.first) + " + " +
                 std::to_string(c.second));
    TPageFixture f(c.game);
    if (c.game == TGame::Keno) f.Page.SetPocetCisel(c.numbers);
    f.Page.SetPocetPoliText(QString::number(c.first));
    f.Page.GenerateClick();
    const TTicketTable &table = f.Page._sg();
    // Field 1 of the first run goes into the existing empty row, so the run leaves first + 1 rows.
    ASSERT_EQ(table.RowCount(), c.first + 1);
    std::vector<QStringList> before;
    // Snapshots rows 0..first, captions included, to prove that the second run rewrites none of
    // them.
    for (int row = 0; row <= c.first; ++row) before.push_back(Row(table, row));

    f.Page.SetPocetPoliText(QString::number(c.second));
    f.Page.GenerateClick();

    const int fields = c.first + c.second;
    ASSERT_EQ(table.RowCount(), fields + 1) << "no spare row after the last field";
    for (int row = 0; row <= c.first; ++row)
      EXPECT_EQ(Row(table, row), before[size_t(row)]) << "row " << row << " unchanged";
    ExpectFieldLabels(table, fields);
    // Checks the last drawn column of each new row: the sum in column 7 for Kostky and column
    // c.numbers for the rest. For Euromiliony that is column 7, so its pink column 8 is not
    // checked here.
    for (int row = c.first + 1; row <= fields; ++row)
      EXPECT_FALSE(table.Cells(c.game == TGame::Kostky ? 7 : c.numbers, row).isEmpty())
          << "row " << row << " holds a whole field";
  }
}

TEST(GamePage, ARunAfterAStoppedOneKeepsTheStoppedFieldsValues) {
  TPageFixture f(TGame::Sportka);
  f.Page.SetPocetPoliText("2");
  // Sportka has six numbers per field, so pause 3 falls inside field 1 and that field is left with
  // only three values.
  f.Host.OnPause = [&](int n) {
    if (n == 3) f.Page.Stop();  // three numbers of field 1 drawn
  };
  f.Page.GenerateClick();
  const TTicketTable &table = f.Page._sg();
  const QStringList stopped = Row(table, 1);
  ASSERT_EQ(table.RowCount(), 2);
  f.Host.OnPause = nullptr;
  f.Page.GenerateClick();  // the one field left
  // The second click adds only row 2 and neither completes nor redraws the partial row 1.
  ASSERT_EQ(table.RowCount(), 3);
  EXPECT_EQ(Row(table, 1), stopped);
  ExpectFieldLabels(table, 2);
}

TEST(GamePage, TypedFieldCountEnablesGenerovat) {
  struct TCase {
    QString text;
    bool enabled;
  };
  // "0", "00", "" and "x" all read as no fields and disable Generovat. "150" enables it because
  // the limit to 100 comes later.
  const TCase cases[] = {{"0", false}, {"", false}, {"7", true}, {"00", false},
                         {"100", true}, {"150", true}, {"x", false}};
  TPageFixture f(TGame::Keno);
  int spin = f.Page.Spin();
  for (const TCase &c : cases) {
    SCOPED_TRACE("typed \"" + c.text.toStdString() + "\"");
    f.Page.SetPocetPoliText(c.text);
    EXPECT_EQ(f.Page.GenerateEnabled(), c.enabled);
    // Every keystroke advances the ball picture, also outside a run.
    spin = (spin + 1) % 10;
    EXPECT_EQ(f.Page.Spin(), spin);
  }
  // Writing the text the input already holds runs no change handler, so the counter stays where it
  // is.
  f.Page.SetPocetPoliText("x");  // the same text again is no change
  EXPECT_EQ(f.Page.Spin(), spin);
}

TEST(GamePage, CountAboveOneHundredIsLimitedWhenTheInputLosesTheFocus) {
  TPageFixture f(TGame::Kostky);
  f.Page.SetPocetPoliText("150");
  EXPECT_EQ(f.Page.PocetPoliText(), "150");
  f.Page.PocetPoliFocusOut();
  EXPECT_EQ(f.Page.PocetPoliText(), "100");
  f.Page.SetSpeed(2);
  f.Page.GenerateClick();
  EXPECT_EQ(f.Page._sg().RowCount(), 101);
  EXPECT_EQ(f.Page._sg().Cells(0, 100), "Pole 100");
  // Speed 2 pauses for 200 each time, and 100 fields × 6 dice give 600 pauses.
  EXPECT_EQ(f.Host.Pauses, std::vector<int>(600, 200));
}

TEST(GamePage, CountAboveOneHundredIsLimitedAlsoWhenGenerateComesFirst) {
  // The window moves the focus before a click, but the run does not rely on it.
  TPageFixture f(TGame::LuckyLines);
  f.Page.SetPocetPoliText("150");
  // Speed -1 selects no entry of the speed list.
  f.Page.SetSpeed(-1);
  f.Page.GenerateClick();
  EXPECT_EQ(f.Page._sg().RowCount(), 101);
  EXPECT_TRUE(f.Host.Pauses.empty()) << "no speed chosen: no pause";
}

TEST(GamePage, ZeroCountGeneratesNothing) {
  TPageFixture f(TGame::Keno);
  f.Page.SetPocetPoliText("0");
  f.Page.GenerateClick();
  EXPECT_EQ(f.Page._sg().Cells(0, 1), "");
  // No field means the run never starts pumping.
  EXPECT_EQ(f.Host.Pumps, 0);
}

TEST(GamePage, ClearAfterARunReturnsToTheCaptionRowAndOneEmptyRow) {
  TPageFixture f(TGame::Euromiliony);
  // The default count of 4 fields gives 5 rows.
  f.Page.GenerateClick();
  ASSERT_EQ(f.Page._sg().RowCount(), 5);
  f.Page.ClearClick();
  const TTicketTable &table = f.Page._sg();
  EXPECT_EQ(table.RowCount(), 2);
  // Compares columns 0..8, the same number of entries as Euromiliony's caption list.
  EXPECT_EQ(Row(table, 0).mid(0, 9), GameInfo(TGame::Euromiliony).Captions);
  // Joining row 1 gives "" only when every one of its cells is empty.
  EXPECT_EQ(Row(table, 1).join(""), "");
  for (int k = 1; k <= 10; ++k) {
    EXPECT_FALSE(f.Page.Display().BallVisible(k));
    EXPECT_FALSE(f.Page.Display().LabelVisible(k));
  }

  // A new run after the clear starts at Pole 1 again.
  f.Page.SetPocetPoliText("2");
  f.Page.GenerateClick();
  ExpectFieldLabels(f.Page._sg(), 2);
  EXPECT_EQ(f.Page._sg().RowCount(), 3);
}

TEST(GamePage, ClearIsIgnoredWhileTheInputIsDisabledByARun) {
  TPageFixture f(TGame::Sportka);
  f.Page.SetPocetPoliText("2");
  f.Host.OnPause = [&](int n) {
    // Pause 8 is the second number of field 2, so both fields finish and keep their labels despite
    // the click.
    if (n == 8) f.Page.ClearClick();
  };
  f.Page.GenerateClick();
  EXPECT_EQ(f.Page._sg().RowCount(), 3);
  ExpectFieldLabels(f.Page._sg(), 2);
}

TEST(GamePage, EuromilionyPinkFieldAndUnusedSlots) {
  TPageFixture f(TGame::Euromiliony, 7);
  // Over 40 fields with seed 7, each field pauses 8 times: once for each of the 7 numbers and once
  // for the pink value.
  f.Page.SetPocetPoliText("40");
  // Slots 9 and 10 are never seen and never get a picture once a field has started.
  bool slot9or10Seen = false;
  // Runs at every pump of the run, so a single moment when slot 9 or 10 shows anything is enough
  // to fail.
  f.Host.OnPump = [&](int) {
    for (int k : {9, 10})
      slot9or10Seen |= f.Page.Display().BallVisible(k) || f.Page.Display().LabelVisible(k) ||
                       !f.Page.Display().BallPicture(k).isEmpty();
  };
  f.Page.GenerateClick();
  EXPECT_FALSE(slot9or10Seen);
  const TTicketTable &table = f.Page._sg();
  QSet<int> pinks;
  for (int row = 1; row <= 40; ++row) {
    const int pink = table.Cells(8, row).toInt();
    EXPECT_TRUE(pink >= 1 && pink <= 4) << "row " << row;
    pinks.insert(pink);
    EXPECT_TRUE(table.Cells(9, row).isEmpty());
    EXPECT_TRUE(table.Cells(10, row).isEmpty());
  }
  EXPECT_EQ(pinks.size(), 4) << "every pink value comes up over 40 fields";
  EXPECT_TRUE(table.Cells(9, 0).isEmpty());
  EXPECT_EQ(table.Cells(8, 0), QString::fromUtf8("růžové pole"));
  // When the run ends, the display still shows the pink value of the last field.
  EXPECT_EQ(f.Page.Display().LabelText(8), table.Cells(8, 40));
  EXPECT_EQ(f.Host.Pauses.size(), 40u * 8);
}

TEST(GamePage, LuckyLinesDrawsOneValueFromEachBandAscending) {
  TPageFixture f(TGame::LuckyLines, 3);
  f.Page.SetPocetPoliText("30");
  f.Page.GenerateClick();
  const TTicketTable &table = f.Page._sg();
  for (int row = 1; row <= 30; ++row) {
    for (int k = 1; k <= 8; ++k) {
      const int value = table.Cells(k, row).toInt();
      // Band k spans 5k-4..5k, so each column lies above the one before and the field is ascending
      // by construction.
      EXPECT_TRUE(value >= 5 * k - 4 && value <= 5 * k) << "row " << row << " column " << k;
    }
  }
  // Each of the 30 fields pauses once for each of its 8 bands.
  EXPECT_EQ(f.Host.Pauses.size(), 30u * 8);
}

TEST(GamePage, KostkyDiceShowTheRowAndColumnSevenHoldsTheSum) {
  TPageFixture f(TGame::Kostky, 11);
  f.Page.SetPocetPoliText("25");
  bool ballPictureSeen = false;
  // After each value the die of that slot shows its face; the dice of the previous field stay
  // until replaced.
  f.Host.OnPause = [&](int n) {
    // n counts pauses across the whole run, so k maps each pause to its die: pause 8 is die 2 of
    // field 2, since (8 - 1) % 6 + 1 = 2.
    const int k = (n - 1) % 6 + 1;
    EXPECT_EQ(f.Page.Display().DiePicture(k),
              QString("IMG%1_CUBE").arg(f.Page.Display().LabelText(k)));
    for (int b = 1; b <= 10; ++b) ballPictureSeen |= !f.Page.Display().BallPicture(b).isEmpty();
  };
  f.Page.GenerateClick();
  EXPECT_FALSE(ballPictureSeen);
  const TTicketTable &table = f.Page._sg();
  QSet<int> sums;
  int rowsWithRepeats = 0;
  for (int row = 1; row <= 25; ++row) {
    int sum = 0;
    QSet<int> faces;
    for (int k = 1; k <= 6; ++k) {
      const int face = table.Cells(k, row).toInt();
      EXPECT_TRUE(face >= 1 && face <= 6);
      sum += face;
      faces.insert(face);
    }
    rowsWithRepeats += faces.size() < 6;
    // Column 7 must equal the sum of the six faces, for example 1+1+2+3+5+6 = "18".
    EXPECT_EQ(table.Cells(7, row), QString::number(sum)) << "row " << row;
    sums.insert(sum);
  }
  EXPECT_GT(sums.size(), 1) << "the sum varies from field to field";
  EXPECT_GT(rowsWithRepeats, 0) << "dice repeat";
  // Once the run ends, all six dice stay visible and show the faces of field 25.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_TRUE(f.Page.Display().DieVisible(k));
    EXPECT_EQ(f.Page.Display().DiePicture(k), QString("IMG%1_CUBE").arg(table.Cells(k, 25)));
  }
}

TEST(GamePage, SpeedChoiceAppliesFromTheNextPause) {
  TPageFixture f(TGame::Sportka);
  f.Page.SetPocetPoliText("2");
  f.Host.OnPause = [&](int n) {
    if (n == 3) f.Page.SetSpeed(0);
    if (n == 8) f.Page.SetSpeed(2);
    if (n == 10) f.Page.SetSpeed(5);
  };
  f.Page.GenerateClick();
  // Pauses 1–3 use speed 1 (500). SetSpeed(0) at pause 3 makes pauses 4–8 last 1000, and
  // SetSpeed(2) at pause 8 makes 9–10 last 200. After SetSpeed(5) at pause 10 no pause is
  // recorded, yet the run still ends with two field rows.
  EXPECT_EQ(f.Host.Pauses,
            (std::vector<int>{500, 500, 500, 1000, 1000, 1000, 1000, 1000, 200, 200}));
  EXPECT_EQ(f.Page._sg().RowCount(), 3);
}

TEST(GamePage, PocetCiselChangeHidesTheRowAndAppliesToTheNextFieldInItsOwnRow) {
  TPageFixture f(TGame::Stastnych10);
  f.Page.SetPocetPoliText("2");
  f.Page.SetPocetCisel(2);
  bool hiddenAfterChange = false;
  f.Host.OnPause = [&](int n) {
    // Pause 1 falls after the first number of field 1. The row is hidden at once, but that field
    // keeps its count of two numbers.
    if (n == 1) {
      f.Page.SetPocetCisel(5);
      hiddenAfterChange = !f.Page.Display().BallVisible(1) && !f.Page.Display().LabelVisible(1);
    }
  };
  f.Page.GenerateClick();
  EXPECT_TRUE(hiddenAfterChange);
  const TTicketTable &table = f.Page._sg();
  EXPECT_EQ(Row(table, 1).mid(3).join(""), "") << "the field being drawn keeps its count";
  for (int col = 0; col <= 5; ++col)
    EXPECT_FALSE(table.Cells(col, 2).isEmpty()) << "the next field has five numbers, in row 2";
  EXPECT_EQ(Row(table, 2).mid(6).join(""), "");
  // Two numbers of field 1 plus five of field 2 give seven pauses.
  EXPECT_EQ(f.Host.Pauses.size(), 2u + 5u);
  EXPECT_TRUE(f.Page.Display().BallVisible(5));

  // The arrows limit the count to 1..10.
  f.Page.SetPocetCisel(11);
  EXPECT_EQ(f.Page.PocetCisel(), 10);
  f.Page.SetPocetCisel(0);
  EXPECT_EQ(f.Page.PocetCisel(), 1);
}

TEST(GamePage, StopEndsTheRunWithoutDrawingFurther) {
  struct TCase {
    const char *name;
    int stopAtPause;     // 0: stop at a pump instead
    int stopAtPump;
    int pausesExpected;
    QString countLeft;   // fields never started
  };
  // Each Sportka field pauses six times. Pause 9 lies in field 2, so only field 3 is left ("1").
  // Pause 6 and pump 2 both lie in field 1, which leaves "2": the count drops as each field
  // starts.
  const TCase cases[] = {
      {"in the middle of the second field", 9, 0, 9, "1"},
      {"at the last value of a field", 6, 0, 6, "2"},
      {"during the first pumps", 0, 2, 0, "2"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPageFixture f(TGame::Sportka);
    f.Page.SetPocetPoliText("3");
    f.Host.OnPause = [&](int n) {
      if (n == c.stopAtPause) f.Page.Stop();
    };
    f.Host.OnPump = [&](int n) {
      if (n == c.stopAtPump) f.Page.Stop();
    };
    f.Page.GenerateClick();
    EXPECT_EQ(f.Host.Pauses.size(), size_t(c.pausesExpected));
    // Each stop cancels the host's pause exactly once.
    EXPECT_EQ(f.Host.Cancels, 1);
    EXPECT_FALSE(f.Page.Running());
    EXPECT_TRUE(f.Page.Stopped());
    EXPECT_EQ(f.Page.PocetPoliText(), c.countLeft);
    EXPECT_TRUE(f.Page.PocetPoliEnabled());
    EXPECT_TRUE(f.Page.GenerateEnabled()) << "ready for the fields not drawn";
    const TTicketTable &table = f.Page._sg();
    int values = 0;
    for (int row = 1; row < table.RowCount(); ++row)
      for (int col = 1; col <= 6; ++col) values += !table.Cells(col, row).isEmpty();
    // Each drawn value took one pause, so the filled cells must equal the pauses counted before
    // the stop.
    EXPECT_EQ(values, c.pausesExpected) << "no value after the stop";

    // A new click starts a run again.
    const int pumps = f.Host.Pumps;
    f.Host.OnPause = nullptr;
    f.Host.OnPump = nullptr;
    // The new click draws the fields that were never started and brings the count down to "0".
    f.Page.GenerateClick();
    EXPECT_FALSE(f.Page.Stopped());
    EXPECT_GT(f.Host.Pumps, pumps);
    EXPECT_EQ(f.Page.PocetPoliText(), "0");
  }
}

TEST(GamePage, StopOutsideARunChangesNothing) {
  TPageFixture f(TGame::Keno);
  f.Page.Stop();
  EXPECT_FALSE(f.Page.Stopped());
  EXPECT_EQ(f.Host.Cancels, 0);
}

// Both pages share one host and random source. At Keno's first pause, Sportka's whole three-field
// run executes inside that pause, and the Keno run continues afterwards.
TEST(GamePage, RunOnAnotherPageDuringAPumpFinishesFirst) {
  TFakeDrawHost host;
  TSeededRandomSource random(5);
  TGamePage keno(TGame::Keno, host, random);
  TGamePage sportka(TGame::Sportka, host, random);
  keno.FirstShow();
  sportka.FirstShow();
  keno.SetPocetPoliText("2");
  sportka.SetPocetPoliText("3");
  bool started = false;
  QString kenoCountWhenSportkaEnded;
  QObject::connect(&sportka, &TGamePage::runningChanged, [&](bool running) {
    if (!running) kenoCountWhenSportkaEnded = keno.PocetPoliText();
  });
  host.OnPause = [&](int) {
    if (!started) {
      started = true;
      sportka.GenerateClick();
    }
  };
  keno.GenerateClick();
  // Keno started its first of two fields before Sportka ran, so its count still read "1" when
  // Sportka ended.
  EXPECT_EQ(kenoCountWhenSportkaEnded, "1") << "the Keno run resumes after the Sportka run";
  EXPECT_EQ(sportka._sg().RowCount(), 4);
  EXPECT_EQ(keno._sg().RowCount(), 3);
  EXPECT_EQ(keno._sg().Cells(2, 1), "") << "Keno draws one number per field";
  EXPECT_FALSE(keno._sg().Cells(1, 2).isEmpty());
}

TEST(GamePage, WritingTheValueTheCountAlreadyReadsRaisesNoChange) {
  struct TCase {
    const char *typed;   // text of "Počet polí" before the write
    int written;
    const char *shown;   // text afterwards
    bool changed;        // the change handler ran (the counter advanced)
  };
  // The written value is clamped to 0..100 and compared with the number the text already reads.
  // "", "00" and "007" read as 0, 0 and 7, so writing that number leaves them as typed. 250 clamps
  // to 100, which "100" already reads, while 150 clamps to 100 and changes "150".
  const TCase cases[] = {
      {"4", 4, "4", false},      {"", 0, "", false},       {"00", 0, "00", false},
      {"007", 7, "007", false},  {"4", 5, "5", true},      {"", 3, "3", true},
      {"150", 150, "100", true}, {"100", 250, "100", false}, {"3", -2, "0", true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\" <- " + std::to_string(c.written));
    TPageFixture f(TGame::Keno);
    f.Page.SetPocetPoliText(c.typed);
    const int spin = f.Page.Spin();
    int notifications = 0;
    // The slot takes no arguments, so the signal's text is ignored and only the emissions are
    // counted.
    QObject::connect(&f.Page, &TGamePage::pocetPoliTextChanged, [&] { ++notifications; });
    f.Page.WritePocetPoli(c.written);
    EXPECT_EQ(f.Page.PocetPoliText(), c.shown);
    EXPECT_EQ(notifications, c.changed ? 1 : 0);
    EXPECT_EQ(f.Page.Spin(), c.changed ? (spin + 1) % 10 : spin);
  }
}

TEST(GamePage, ChangeOfPocetPoliHidesArrowsAdvancesCounterThenSetsGenerovat) {
  TFakeDrawHost host;
  TSeededRandomSource random(1);
  TGamePage page(TGame::Sportka, host, random);  // not shown yet: the arrows are still there
  std::vector<std::string> steps;
  QObject::connect(&page, &TGamePage::pocetPoliArrowsVisibleChanged,
                   [&](bool visible) { steps.push_back(visible ? "arrows shown" : "arrows hidden"); });
  QObject::connect(&page.Display(), &TDrawDisplay::spinChanged,
                   [&](int v) { steps.push_back("spin " + std::to_string(v)); });
  QObject::connect(&page, &TGamePage::generateEnabledChanged,
                   [&](bool on) { steps.push_back(on ? "enabled" : "disabled"); });
  page.SetPocetPoliText("0");
  page.SetPocetPoliText("2");
  // The first change hides the arrows, advances the counter and then disables Generovat for "0".
  // The second change only advances the counter and enables Generovat, because the arrows are
  // already hidden.
  EXPECT_EQ(steps, (std::vector<std::string>{"arrows hidden", "spin 1", "disabled", "spin 2",
                                             "enabled"}));
}

// A host whose message pump fails once, at a chosen pump of the run.
struct TFailingPumpHost : TFakeDrawHost {
  int FailAt = 0;
  void ProcessMessages() override {
    // The base call comes first, so Pumps already includes this pump when it is compared with
    // FailAt.
    TFakeDrawHost::ProcessMessages();
    if (Pumps == FailAt) throw std::runtime_error("pump failed");
  }
};

TEST(GamePage, ScanDrawFinishesItsFieldAndTheRunWhenARevealFails) {
  // Pumps of one field: 3 after the hide, 3 after the show, 3 before the draw, then 3 after each
  // value; a Sportka or Kostky field takes 27, so field 2 starts at pump 28.
  struct TCase {
    TGame game;
    int failAt;        // pump that throws
    int failedRow;     // the field whose reveal failed
    int valuesInFailedRow;
  };
  // Field 2 covers pumps 28–54 and its first nine take 28–36. Each die then takes three more, so
  // the first pump after die 3 is 27 + 9 + 3·2 + 1 = 43.
  const TCase cases[] = {
      {TGame::Kostky, 27 + 9 + 3 * 2 + 1, 2, 3},   // field 2, the pump after die 3
      {TGame::Sportka, 27 + 9 + 1, 2, 1},          // field 2, the pump after number 1
      {TGame::Euromiliony, 9 + 3 * 7 + 1, 1, 8},   // field 1, the pump after the pink field
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(GameInfo(c.game).Id.toStdString());
    TFailingPumpHost host;
    host.FailAt = c.failAt;
    TSeededRandomSource random(3);
    TGamePage page(c.game, host, random);
    page.FirstShow();
    page.SetPocetPoliText("3");
    // The exception leaves GenerateClick only after the run has drawn all three fields.
    EXPECT_THROW(page.GenerateClick(), std::runtime_error);

    // The run went on to its last field after the failure.
    const TTicketTable &table = page._sg();
    ASSERT_EQ(table.RowCount(), 4);
    ExpectFieldLabels(table, 3);
    int values = 0;
    // Counts the field's drawn columns, plus one for Euromiliony's pink column 8.
    for (int col = 1; col <= GameInfo(c.game).NumbersDefault + (c.game == TGame::Euromiliony);
         ++col)
      values += !table.Cells(col, c.failedRow).isEmpty();
    EXPECT_EQ(values, c.valuesInFailedRow);
    // The sum is still written for the row whose reveal failed, so it matches the faces drawn in
    // every row.
    if (c.game == TGame::Kostky) {
      for (int row = 1; row <= 3; ++row) {
        int sum = 0;
        for (int k = 1; k <= 6; ++k) sum += table.Cells(k, row).toInt();
        EXPECT_EQ(table.Cells(7, row), QString::number(sum)) << "row " << row;
      }
    }
    // After the failure the page ends as any finished run does: count "0", input enabled and
    // Generovat disabled.
    EXPECT_EQ(page.PocetPoliText(), "0");
    EXPECT_TRUE(page.PocetPoliEnabled());
    EXPECT_FALSE(page.GenerateEnabled());
    EXPECT_FALSE(page.Running());
  }
}

// The rules a table read back from a file must keep: a table of fields that break one rule each,
// per game, and every field the games' own drawing routines write passes them all.
#include "games/GameCatalogue.h"
#include "games/TicketGenerator.h"
#include "games/TicketRules.h"

#include <gtest/gtest.h>

namespace {

// A field row from its cells after the label "Pole 1".
QStringList Field(const QStringList &values) {
  // Pads to eleven cells, the label plus ten value columns, which is the width every case passes
  // to CheckField. For example, Field({"70"}) gives "Pole 1", "70" and nine empty cells.
  QStringList cells = QStringList{QStringLiteral("Pole 1")} + values;
  while (cells.size() < 11) cells << QString();
  return cells;
}

// Makes fault kinds printable, for the failure messages and for EXPECT_STREQ. "?" covers any value
// outside the listed enumerators.
const char *KindName(TTicketFaultKind kind) {
  switch (kind) {
    case TTicketFaultKind::UnknownGame: return "UnknownGame";
    case TTicketFaultKind::Caption: return "Caption";
    case TTicketFaultKind::Label: return "Label";
    case TTicketFaultKind::Missing: return "Missing";
    case TTicketFaultKind::Gap: return "Gap";
    case TTicketFaultKind::Extra: return "Extra";
    case TTicketFaultKind::NotNumber: return "NotNumber";
    case TTicketFaultKind::OutOfRange: return "OutOfRange";
    case TTicketFaultKind::Repeated: return "Repeated";
    case TTicketFaultKind::WrongSum: return "WrongSum";
  }
  return "?";
}

}  // namespace

// TicketNumber accepts only plain ASCII decimal digits with no leading zero, sign, space or
// fraction. It returns -1 for anything else, and "0" and the empty string count as not numbers
// too. Nine digits pass but ten are rejected, and a non-ASCII digit is rejected as well.
TEST(TicketRules, NumbersAreWrittenAsTheTableWritesThem) {
  const std::pair<const char *, int> cases[] = {
      {"1", 1}, {"70", 70}, {"123456789", 123456789}, {"", -1}, {"0", -1}, {"07", -1}, {" 7", -1},
      {"7 ", -1}, {"+7", -1}, {"-7", -1}, {"7.0", -1}, {"1234567890", -1}, {"٣", -1}, {"x", -1}};
  for (const auto &c : cases) EXPECT_EQ(TicketNumber(QString::fromUtf8(c.first)), c.second) << c.first;
}

// The match is exact and case-sensitive: "KENO" names Keno, "Keno" names nothing, and an empty
// caption gives nullptr.
TEST(TicketRules, TheCaptionOfColumnZeroNamesTheGame) {
  EXPECT_EQ(GameByCaption("KENO")->Game, TGame::Keno);
  EXPECT_EQ(GameByCaption(QString::fromUtf8("Šťastných 10"))->Game, TGame::Stastnych10);
  EXPECT_EQ(GameByCaption(QString::fromUtf8("Euromilióny"))->Game, TGame::Euromiliony);
  EXPECT_EQ(GameByCaption("Lucky Lines")->Game, TGame::LuckyLines);
  EXPECT_EQ(GameByCaption("Sportka")->Game, TGame::Sportka);
  EXPECT_EQ(GameByCaption("Kostky")->Game, TGame::Kostky);
  EXPECT_EQ(GameByCaption("Keno"), nullptr) << "the table's caption is KENO";
  EXPECT_EQ(GameByCaption(QString()), nullptr);
}

// The catalogue's own caption row must pass. Changing column 2 gives a Caption fault at that
// column, with Expected holding the catalogue text. A non-empty cell at column 11, past the
// caption columns, gives Extra.
TEST(TicketRules, EveryGamesCaptionRowPassesAndAChangedOneDoesNot) {
  for (const TGameInfo &info : GameCatalogue()) {
    SCOPED_TRACE(info.Id.toStdString());
    EXPECT_FALSE(CheckCaptions(info, info.Captions));
    QStringList changed = info.Captions;
    changed[2] = QStringLiteral("2. cislo");
    const auto fault = CheckCaptions(info, changed);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Kind, TTicketFaultKind::Caption);
    EXPECT_EQ(fault->Column, 2);
    EXPECT_EQ(fault->Expected, info.Captions[2]);
    QStringList wider = info.Captions;
    while (wider.size() < 12) wider << QString();
    wider[11] = QStringLiteral("navíc");
    ASSERT_TRUE(CheckCaptions(info, wider));
    EXPECT_EQ(CheckCaptions(info, wider)->Kind, TTicketFaultKind::Extra);
  }
}

// Each case holds a game id, all eleven cells, and either the expected fault kind and column or no
// fault. Every check uses row 5, so the fault must also report row 5. The cases show that the
// first fault found is reported: for example, Euromilióny with an 8th value of 5 fails at column 8
// even though it is otherwise complete.
TEST(TicketRules, AFieldThatBreaksOneRuleIsNamedByItsFault) {
  struct TCase {
    const char *Game;
    QStringList Cells;  // all eleven, label included
    std::optional<TTicketFaultKind> Kind;
    int Column;
  };
  // The Sportka numbers are not sorted ("1" comes after "42"), so field order is not one of the
  // rules.
  const QStringList sportka = {"5", "17", "23", "42", "1", "49"};
  QStringList badLabel = Field(sportka);
  badLabel[0] = QStringLiteral("Pole");
  QStringList noLabel = Field(sportka);
  noLabel[0] = QString();
  const TCase cases[] = {
      // Keno and Šťastných 10: 1 to 10 numbers from column 1 without a gap.
      {"keno", Field({"70"}), std::nullopt, 0},
      {"keno", Field({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), std::nullopt, 0},
      {"keno", Field({}), TTicketFaultKind::Missing, 1},
      {"keno", Field({"1", "", "3"}), TTicketFaultKind::Gap, 2},
      {"keno", Field({"71"}), TTicketFaultKind::OutOfRange, 1},
      {"keno", Field({"0"}), TTicketFaultKind::NotNumber, 1},
      {"keno", Field({"5", "9", "5"}), TTicketFaultKind::Repeated, 3},
      {"keno", Field({"5", "x"}), TTicketFaultKind::NotNumber, 2},
      {"stastnych10", Field({"80", "1"}), std::nullopt, 0},
      {"stastnych10", Field({"81"}), TTicketFaultKind::OutOfRange, 1},
      // Euromilióny: seven numbers 1 to 35, the pink field 1 to 4, nothing after it.
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "35", "4"}), std::nullopt, 0},
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "35", "1"}), std::nullopt, 0},
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "7", "5"}), TTicketFaultKind::OutOfRange, 8},
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "7"}), TTicketFaultKind::Missing, 8},
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "36", "1"}), TTicketFaultKind::OutOfRange, 7},
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "1", "1"}), TTicketFaultKind::Repeated, 7},
      {"euromiliony", Field({"1", "2", "3", "4", "5", "6", "7", "1", "9"}), TTicketFaultKind::Extra, 9},
      // Lucky Lines: one number from each band of five.
      {"luckylines", Field({"1", "10", "11", "20", "21", "30", "31", "40"}), std::nullopt, 0},
      {"luckylines", Field({"1", "10", "11", "20", "21", "30", "31", "35"}), TTicketFaultKind::OutOfRange, 8},
      {"luckylines", Field({"6", "10", "11", "20", "21", "30", "31", "40"}), TTicketFaultKind::OutOfRange, 1},
      {"luckylines", Field({"1", "10", "11", "20", "21", "30", "31"}), TTicketFaultKind::Missing, 8},
      // Sportka: six numbers 1 to 49.
      {"sportka", Field(sportka), std::nullopt, 0},
      {"sportka", Field({"5", "17", "23", "42", "1"}), TTicketFaultKind::Missing, 6},
      {"sportka", Field(sportka + QStringList{"7"}), TTicketFaultKind::Extra, 7},
      {"sportka", Field({"5", "17", "23", "42", "1", "50"}), TTicketFaultKind::OutOfRange, 6},
      {"sportka", badLabel, TTicketFaultKind::Label, 0},
      {"sportka", noLabel, TTicketFaultKind::Label, 0},
      // Kostky: six dice 1 to 6 (repeats belong to the game) and their sum.
      {"kostky", Field({"6", "6", "6", "6", "6", "6", "36"}), std::nullopt, 0},
      {"kostky", Field({"1", "2", "3", "4", "5", "6", "20"}), TTicketFaultKind::WrongSum, 7},
      {"kostky", Field({"1", "2", "3", "4", "5", "7", "22"}), TTicketFaultKind::OutOfRange, 6},
      {"kostky", Field({"1", "2", "3", "4", "5", "6"}), TTicketFaultKind::Missing, 7},
  };
  // The bools are compared first, so a missing or unexpected fault stops the case with the kind's
  // name printed instead of dereferencing an empty result.
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Game) + ": " + c.Cells.join(',').toStdString());
    // The game is looked up by id. Every id used in the cases is in the catalogue, so the
    // dereference has a value.
    const auto fault = CheckField(*FindGameById(c.Game), c.Cells, 5);
    ASSERT_EQ(bool(fault), bool(c.Kind)) << (fault ? KindName(fault->Kind) : "no fault");
    if (!fault) continue;
    EXPECT_STREQ(KindName(fault->Kind), KindName(*c.Kind));
    EXPECT_EQ(fault->Column, c.Column);
    EXPECT_EQ(fault->Row, 5);
  }
}

// Ties the generator to the rules. For every game, at both its smallest and largest numbers count,
// each of seeds 1 to 5 draws 100 fields. The caption row and every field row must then pass.
TEST(TicketRules, EveryFieldTheGamesDrawPassesTheirRules) {
  for (const TGameInfo &info : GameCatalogue())
    for (int numbers : {info.NumbersMin, info.NumbersMax}) {
      SCOPED_TRACE(info.Id.toStdString() + " with " + std::to_string(numbers));
      for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        TTicketTable table;
        GenerateTickets(table, {info.Id, 100, numbers, seed});
        // Rows()[0] is the caption row. Field rows start at 1 and are checked with their own row
        // number.
        EXPECT_FALSE(CheckCaptions(info, table.Rows()[0]));
        for (int row = 1; row < table.RowCount(); ++row) {
          const auto fault = CheckField(info, table.Rows()[row], row);
          EXPECT_FALSE(fault) << "row " << row << ": " << (fault ? KindName(fault->Kind) : "");
        }
      }
    }
}

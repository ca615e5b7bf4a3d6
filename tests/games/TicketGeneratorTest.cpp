/*
 * Tests GenerateTickets, which fills a TTicketTable from a request made of a game id, a field
 * count, an optional count of numbers per field and a seed. Tables are compared whole by
 * flattening their cells. The tests cover four things: the same seed gives the same cells, a run
 * replaces whatever the table held, the numbers count sets how many Keno columns are filled, and a
 * request the game cannot fill throws EGameError with an exact message and leaves the table as it
 * was.
 */
#include "games/GameCatalogue.h"
#include "games/GameError.h"
#include "games/TicketGenerator.h"

#include <gtest/gtest.h>

namespace {
// Row by row, column inside, so two lists match only when both tables have the same size and the
// same text in every cell position.
QStringList AllCells(const TTicketTable &table) {
  QStringList cells;
  for (int row = 0; row < table.RowCount(); ++row)
    for (int col = 0; col < table.ColCount(); ++col) cells << table.Cells(col, row);
  return cells;
}
}  // namespace

// Covers all six game ids. Seeds 42 twice must give equal tables and seed 43 a different one. Five
// fields give six rows: the caption row from the catalogue plus "Pole 1" to "Pole 5".
TEST(TicketGenerator, SameSeedGivesTheSameTable) {
  for (const char *id : {"keno", "stastnych10", "euromiliony", "luckylines", "sportka", "kostky"}) {
    SCOPED_TRACE(id);
    TTicketTable first, second, other;
    GenerateTickets(first, {id, 5, std::nullopt, 42});
    GenerateTickets(second, {id, 5, std::nullopt, 42});
    GenerateTickets(other, {id, 5, std::nullopt, 43});
    EXPECT_EQ(AllCells(first), AllCells(second));
    EXPECT_NE(AllCells(first), AllCells(other));
    EXPECT_EQ(first.RowCount(), 6);
    EXPECT_EQ(first.Cells(0, 0), FindGameById(id)->Captions.first());
    EXPECT_EQ(first.Cells(0, 5), "Pole 5");
  }
}

// A 30-row table with stale cells shrinks to the caption row plus two fields. The stale cell at
// column 10 of row 1 must be gone, while column 6 of row 2 holds the sixth Sportka number.
TEST(TicketGenerator, ReplacesWhatTheTableHeld) {
  TTicketTable table;
  table.SetRowCount(30);
  table.SetCell(10, 29, "old");
  table.SetCell(10, 1, "old");
  GenerateTickets(table, {"sportka", 2, 6, 1});
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_TRUE(table.Cells(10, 1).isEmpty());
  EXPECT_FALSE(table.Cells(6, 2).isEmpty());
}

TEST(TicketGenerator, NumbersChooseTheKenoCount) {
  TTicketTable table;
  // The id is given here as "Keno" and is accepted. With 4 numbers per field, columns 1 to 4 of
  // each field are filled and column 5 stays empty.
  GenerateTickets(table, {"Keno", 3, 4, 9});
  for (int row = 1; row <= 3; ++row) {
    EXPECT_FALSE(table.Cells(4, row).isEmpty());
    EXPECT_TRUE(table.Cells(5, row).isEmpty());
  }
  GenerateTickets(table, {"stastnych10", 1, std::nullopt, 9});
  EXPECT_FALSE(table.Cells(1, 1).isEmpty());
  EXPECT_TRUE(table.Cells(2, 1).isEmpty()) << "one number by default";
}

// Each case breaks one limit: an unknown id, a field count outside 1 to 100, a Keno count outside
// 1 to 10, or a fixed-count game given any count but 6. The message text is compared exactly.
TEST(TicketGenerator, RejectsRequestsTheGameCannotFill) {
  struct TCase {
    TTicketRequest request;
    const char *message;
  };
  const TCase cases[] = {
      {{"loto", 1, std::nullopt, 1},
       "Unknown game \"loto\"; the games are: keno, stastnych10, euromiliony, luckylines, "
       "sportka, kostky."},
      {{"keno", 0, std::nullopt, 1}, "The number of fields must be from 1 to 100, not 0."},
      {{"keno", 101, std::nullopt, 1}, "The number of fields must be from 1 to 100, not 101."},
      {{"keno", 1, 11, 1}, "Keno takes from 1 to 10 numbers per field, not 11."},
      {{"keno", 1, 0, 1}, "Keno takes from 1 to 10 numbers per field, not 0."},
      {{"sportka", 1, 5, 1}, "Sportka always has 6 numbers per field, not 5."},
      {{"kostky", 1, -1, 1}, "Kostky always has 6 numbers per field, not -1."},
  };
  for (const TCase &c : cases) {
    TTicketTable table;
    try {
      GenerateTickets(table, c.request);
      // ADD_FAILURE rather than FAIL, so the loop goes on and the row-count check below still runs
      // for this case.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const EGameError &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
    // A fresh table has two rows, and it still has them, so each rejection comes before anything
    // is written.
    EXPECT_EQ(table.RowCount(), 2) << "the table is untouched";
  }
}

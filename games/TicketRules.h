#pragma once
// What a ticket table read back from a file must keep to be taken into a game page: its caption row
// is one game's captions (column 0 names the game), and every field holds what that game's draw can
// give: the count of numbers, each from 1 to Max, none twice in a field (dice may repeat), one number
// per band of five in Lucky Lines, the pink field from 1 to 4, the Kostky sum. The labels of column
// 0 read "Pole " and a number. Used by the window's "Otevřít…", the stored tables and the command
// line alike; the texts that tell a fault to the user are theirs.

#include "games/GameCatalogue.h"

#include <QString>
#include <QStringList>
#include <optional>

enum class TTicketFaultKind {
  UnknownGame,  // the caption of column 0 (Text) names none of the six games
  Caption,      // the caption of Column reads Text instead of Expected
  Label,        // the label of the field (column 0) reads Text, not "Pole " and a number
  Missing,      // Column must hold a number of the field but is empty
  Gap,          // Column is empty, but a number of the field follows it in OtherColumn
  Extra,        // Column lies beyond the game's columns but holds Text
  NotNumber,    // Column holds Text, which is not a whole number as the table writes one
  OutOfRange,   // the number Text in Column lies outside Low .. High
  Repeated,     // the number Text in Column already stands in OtherColumn of the same field
  WrongSum,     // Kostky: the sum in Column reads Text, but the dice add up to Expected
};

struct TTicketFault {
  TTicketFaultKind Kind = TTicketFaultKind::UnknownGame;
  int Row = 0;          // row of the table: 0 the caption row, 1 the first field row
  int Column = 0;       // column of the table, 0 to 10
  QString Text;         // what the cell holds
  QString Expected;     // the caption (Caption) or the sum (WrongSum) that belongs there
  int Low = 0;          // OutOfRange: the values allowed
  int High = 0;
  int OtherColumn = 0;  // Repeated, Gap: the other column
};

// The game whose caption of column 0 is caption ("KENO", "Šťastných 10", ...), or null.
const TGameInfo *GameByCaption(const QString &caption);

// The value of a cell as the table writes numbers (decimal digits, no sign, no leading zero, no
// blanks), or -1 for any other text.
int TicketNumber(const QString &text);

// The first fault of a caption row (cells 0 to 10; missing cells read as empty) for game: every
// captioned column holds its caption, the columns after the last one are empty.
std::optional<TTicketFault> CheckCaptions(const TGameInfo &game, const QStringList &captions);

// A cell of a field as the rule check reads it: the number TicketNumber reads, EmptyCell for an
// empty cell, TextCell for any other text.
constexpr int EmptyCell = -1;
constexpr int TextCell = -2;
int TicketCellValue(const QString &text);

// The first fault of one field (cells 0 to 10; missing cells read as empty) of game, reported as
// being in table row `row`.
std::optional<TTicketFault> CheckField(const TGameInfo &game, const QStringList &cells, int row);

// The same for a field whose label (column 0) has been checked and whose cells 1 .. count - 1 are
// given as values (TicketCellValue; cells[0] is not read), count at least 11. Where the fault names a cell's text, it is
// the number as the table writes it: the caller that has the cells' texts puts those in.
std::optional<TTicketFault> CheckFieldValues(const TGameInfo &game, const int *cells, int count, int row);

// True when every cell of a row is empty: a spare row, no field.
bool IsEmptyRow(const QStringList &cells);

#include "games/TicketRules.h"

#include "games/TicketTable.h"

#include <limits>

namespace {

constexpr int Columns = TTicketTable::ColumnCount;

const QString &Cell(const QStringList &cells, int col) {
  static const QString empty;
  return col >= 0 && col < cells.size() ? cells[col] : empty;
}

TTicketFault Fault(TTicketFaultKind kind, int row, int column, const QString &text = QString()) {
  TTicketFault fault;
  fault.Kind = kind;
  fault.Row = row;
  fault.Column = column;
  fault.Text = text;
  return fault;
}

// The columns of a field that hold drawn numbers: 1 .. count, count being the fixed count of the
// game or, where the player chooses it, as many as the field holds from column 1 on.
struct TFieldShape {
  int Numbers = 0;       // columns 1 .. Numbers hold the drawn values
  int LastColumn = 0;    // the last column the field may use (the extra value's, or Numbers)
};

// A cell that must hold a number from low to high: its value into *value, or what is wrong.
std::optional<TTicketFault> CheckNumber(const QStringList &cells, int row, int col, int low, int high, int *value) {
  const QString &text = Cell(cells, col);
  if (text.isEmpty())
    return Fault(TTicketFaultKind::Missing, row, col);
  *value = TicketNumber(text);
  if (*value < 0)
    return Fault(TTicketFaultKind::NotNumber, row, col, text);
  if (*value < low || *value > high) {
    TTicketFault fault = Fault(TTicketFaultKind::OutOfRange, row, col, text);
    fault.Low = low;
    fault.High = high;
    return fault;
  }
  return std::nullopt;
}

}  // namespace

const TGameInfo *GameByCaption(const QString &caption) {
  for (const TGameInfo &info : GameCatalogue())
    if (info.Captions.value(0) == caption)
      return &info;
  return nullptr;
}

int TicketNumber(const QString &text) {
  // At most nine digits: every number of a ticket is far smaller, and the value cannot overflow.
  if (text.isEmpty() || text.size() > 9 || text[0] == QLatin1Char('0'))
    return -1;
  int value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return -1;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

bool IsEmptyRow(const QStringList &cells) {
  for (const QString &cell : cells)
    if (!cell.isEmpty())
      return false;
  return true;
}

std::optional<TTicketFault> CheckCaptions(const TGameInfo &game, const QStringList &captions) {
  for (int col = 0; col < Columns; ++col) {
    const QString expected = game.Captions.value(col);
    const QString found = Cell(captions, col);
    if (found == expected)
      continue;
    if (col == 0)
      return Fault(TTicketFaultKind::UnknownGame, 0, 0, found);
    TTicketFault fault = Fault(expected.isEmpty() ? TTicketFaultKind::Extra : TTicketFaultKind::Caption, 0, col, found);
    fault.Expected = expected;
    return fault;
  }
  // A file wider than the table holds more than a ticket table.
  for (int col = Columns; col < captions.size(); ++col)
    if (!captions[col].isEmpty())
      return Fault(TTicketFaultKind::Extra, 0, col, captions[col]);
  return std::nullopt;
}

std::optional<TTicketFault> CheckField(const TGameInfo &game, const QStringList &cells, int row) {
  const QString &label = Cell(cells, 0);
  if (!label.startsWith(QLatin1String("Pole ")) || TicketNumber(label.mid(5)) < 1)
    return Fault(TTicketFaultKind::Label, row, 0, label);

  TFieldShape shape;
  if (game.NumbersChosen) {
    // As many numbers as the player chose: they fill the columns from 1 on without a gap.
    while (shape.Numbers < game.NumbersMax && !Cell(cells, shape.Numbers + 1).isEmpty())
      ++shape.Numbers;
    if (shape.Numbers < game.NumbersMin)
      return Fault(TTicketFaultKind::Missing, row, shape.Numbers + 1);
    for (int col = shape.Numbers + 2; col <= game.NumbersMax; ++col)
      if (!Cell(cells, col).isEmpty()) {
        TTicketFault fault = Fault(TTicketFaultKind::Gap, row, shape.Numbers + 1);
        fault.OtherColumn = col;
        return fault;
      }
  } else {
    shape.Numbers = game.NumbersMin;
  }
  shape.LastColumn = qMax(shape.Numbers, game.ExtraColumn);
  if (game.NumbersChosen)
    shape.LastColumn = game.NumbersMax;

  const bool dice = game.Extra == TExtraValue::evSum;
  int sum = 0;
  int values[Columns] = {};
  for (int col = 1; col <= shape.Numbers; ++col) {
    // Lucky Lines draws column k from its band of five: 5k - 4 .. 5k.
    const bool band = game.Draw == TDrawKind::dkBand;
    if (auto fault = CheckNumber(cells, row, col, band ? 5 * col - 4 : 1, band ? 5 * col : game.Max, &values[col]))
      return fault;
    if (!dice)
      for (int earlier = 1; earlier < col; ++earlier)
        if (values[earlier] == values[col]) {
          TTicketFault fault = Fault(TTicketFaultKind::Repeated, row, col, Cell(cells, col));
          fault.OtherColumn = earlier;
          return fault;
        }
    sum += values[col];
  }

  if (game.Extra == TExtraValue::evPinkField) {
    int pink = 0;
    if (auto fault = CheckNumber(cells, row, game.ExtraColumn, 1, 4, &pink))
      return fault;
  } else if (game.Extra == TExtraValue::evSum) {
    int written = 0;
    if (auto fault = CheckNumber(cells, row, game.ExtraColumn, 0, std::numeric_limits<int>::max(), &written))
      return fault;
    if (written != sum) {
      TTicketFault fault = Fault(TTicketFaultKind::WrongSum, row, game.ExtraColumn, Cell(cells, game.ExtraColumn));
      fault.Expected = QString::number(sum);
      return fault;
    }
  }

  for (int col = shape.LastColumn + 1; col < qMax(Columns, int(cells.size())); ++col)
    if (!Cell(cells, col).isEmpty())
      return Fault(TTicketFaultKind::Extra, row, col, Cell(cells, col));
  return std::nullopt;
}

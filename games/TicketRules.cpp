#include "games/TicketRules.h"

#include "games/TicketTable.h"

#include <QVarLengthArray>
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

// A cell that must hold a number from low to high: its value, or what is wrong.
std::optional<TTicketFault> CheckNumber(const int *cells, int row, int col, int low, int high) {
  const int value = cells[col];
  if (value == EmptyCell)
    return Fault(TTicketFaultKind::Missing, row, col);
  if (value == TextCell)
    return Fault(TTicketFaultKind::NotNumber, row, col);
  if (value < low || value > high) {
    TTicketFault fault = Fault(TTicketFaultKind::OutOfRange, row, col, QString::number(value));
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

int TicketCellValue(const QString &text) {
  if (text.isEmpty())
    return EmptyCell;
  const int value = TicketNumber(text);
  return value < 0 ? TextCell : value;
}

std::optional<TTicketFault> CheckField(const TGameInfo &game, const QStringList &cells, int row) {
  const QString &label = Cell(cells, 0);
  if (!label.startsWith(QLatin1String("Pole ")) || TicketNumber(label.mid(5)) < 1)
    return Fault(TTicketFaultKind::Label, row, 0, label);
  const int count = qMax(Columns, int(cells.size()));
  QVarLengthArray<int, Columns> values(count);
  values[0] = 0;
  for (int col = 1; col < count; ++col)
    values[col] = TicketCellValue(Cell(cells, col));
  std::optional<TTicketFault> fault = CheckFieldValues(game, values.constData(), count, row);
  // The fault names the cell as the player wrote it.
  if (fault && fault->Kind != TTicketFaultKind::Missing && fault->Kind != TTicketFaultKind::Gap)
    fault->Text = Cell(cells, fault->Column);
  return fault;
}

std::optional<TTicketFault> CheckFieldValues(const TGameInfo &game, const int *cells, int count, int row) {
  Q_ASSERT(count >= Columns);
  const auto cell = [&](int col) { return cells[col]; };
  TFieldShape shape;
  if (game.NumbersChosen) {
    // As many numbers as the player chose: they fill the columns from 1 on without a gap.
    while (shape.Numbers < game.NumbersMax && cell(shape.Numbers + 1) != EmptyCell)
      ++shape.Numbers;
    if (shape.Numbers < game.NumbersMin)
      return Fault(TTicketFaultKind::Missing, row, shape.Numbers + 1);
    for (int col = shape.Numbers + 2; col <= game.NumbersMax; ++col)
      if (cell(col) != EmptyCell) {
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
  // Lucky Lines draws column k from its band of five: 5k - 4 .. 5k.
  const bool band = game.Draw == TDrawKind::dkBand;
  int sum = 0;
  for (int col = 1; col <= shape.Numbers; ++col) {
    if (auto fault = CheckNumber(cells, row, col, band ? 5 * col - 4 : 1, band ? 5 * col : game.Max))
      return fault;
    if (!dice)
      for (int earlier = 1; earlier < col; ++earlier)
        if (cells[earlier] == cells[col]) {
          TTicketFault fault = Fault(TTicketFaultKind::Repeated, row, col, QString::number(cells[col]));
          fault.OtherColumn = earlier;
          return fault;
        }
    sum += cells[col];
  }

  if (game.Extra == TExtraValue::evPinkField) {
    if (auto fault = CheckNumber(cells, row, game.ExtraColumn, 1, 4))
      return fault;
  } else if (game.Extra == TExtraValue::evSum) {
    if (auto fault = CheckNumber(cells, row, game.ExtraColumn, 0, std::numeric_limits<int>::max()))
      return fault;
    if (cells[game.ExtraColumn] != sum) {
      TTicketFault fault = Fault(TTicketFaultKind::WrongSum, row, game.ExtraColumn, QString::number(cells[game.ExtraColumn]));
      fault.Expected = QString::number(sum);
      return fault;
    }
  }

  for (int col = shape.LastColumn + 1; col < count; ++col)
    if (cells[col] != EmptyCell)
      return Fault(TTicketFaultKind::Extra, row, col);
  return std::nullopt;
}

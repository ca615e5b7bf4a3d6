/*
 * Holds a ticket table as FRows, rows of ColumnCount strings, plus optional per-row hit marks in
 * FMarks. Every change of cells or rows drops the marks first, so marks always describe the
 * content as it was checked. Dropping or setting marks tells views through one dataChanged over
 * the whole table for the mark roles, followed by marksChanged. The current row FRow is kept
 * inside the existing rows by SetRow. data routes each role to the text, the alignment, the header
 * flag or MarkData.
 */
#include "games/TicketTable.h"

#include <stdexcept>

TTicketTable::TTicketTable(QObject *parent) : QAbstractTableModel(parent) {
  // Starts with the caption row and one spare row, so the initial FRow of 1 is a valid row.
  for (int r = 0; r < InitialRowCount; ++r) FRows.append(QStringList(QVector<QString>(ColumnCount)));
}

int TTicketTable::ColCount() const { return ColumnCount; }
int TTicketTable::RowCount() const { return FRows.size(); }

QString TTicketTable::Cells(int col, int row) const {
  // Out-of-range reads give an empty string instead of throwing.
  if (col < 0 || col >= ColumnCount || row < 0 || row >= FRows.size()) return QString();
  return FRows[row][col];
}

int TTicketTable::FixedRows() const { return 1; }
int TTicketTable::Row() const { return FRow; }

void TTicketTable::SetRow(int row) {
  // Clamps into the existing rows: in a 3-row table, SetRow(7) selects row 2. The table never has
  // fewer than 2 rows, so the bound range is never empty.
  row = qBound(0, row, RowCount() - 1);
  if (row == FRow) return;
  FRow = row;
  emit currentRowChanged(FRow);
}

int TTicketTable::ColWidths(int col) const {
  Q_UNUSED(col);
  return DefaultColWidth;
}

int TTicketTable::TextWidth(const QString &text) const {
  return FTextMeasure ? FTextMeasure(text) : HeadlessTextWidth(text);
}

void TTicketTable::SetTextMeasure(TTextMeasure measure) { FTextMeasure = std::move(measure); }

void TTicketTable::SetRowCount(int rows) {
  // The table never drops below the caption row plus one row: SetRowCount(0) gives 2 rows.
  rows = qMax(rows, FixedRows() + 1);
  const int old = RowCount();
  if (rows != old) DropMarks();
  if (rows > old) {
    beginInsertRows(QModelIndex(), old, rows - 1);
    while (FRows.size() < rows) FRows.append(QStringList(QVector<QString>(ColumnCount)));
    endInsertRows();
  } else if (rows < old) {
    beginRemoveRows(QModelIndex(), rows, old - 1);
    FRows.resize(rows);
    endRemoveRows();
    // If the current row was removed, it moves to the new last row, which emits currentRowChanged.
    if (FRow >= rows) SetRow(rows - 1);
  }
}

void TTicketTable::CheckColumn(int col) const {
  if (col < 0 || col >= ColumnCount)
    throw std::out_of_range("ticket table column " + std::to_string(col) + " does not exist");
}

void TTicketTable::SetCell(int col, int row, const QString &text) {
  CheckColumn(col);
  if (row < 0 || row >= RowCount())
    throw std::out_of_range("ticket table row " + std::to_string(row) + " does not exist");
  // Writing the text a cell already holds changes nothing: the marks stay and no signal is sent.
  if (FRows[row][col] == text) return;
  DropMarks();
  FRows[row][col] = text;
  const QModelIndex cell = index(row, col);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void TTicketTable::ClearColumn(int col) {
  CheckColumn(col);
  // Each cell goes through SetCell, so every changed cell sends its own dataChanged.
  for (int row = 0; row < RowCount(); ++row) SetCell(col, row, QString());
}

void TTicketTable::SetColumnText(int col, const QString &text) {
  ClearColumn(col);
  SetCell(col, 0, text);
}

bool TTicketTable::AppendToColumn(int col, const QString &text) {
  CheckColumn(col);
  for (int row = 0; row < RowCount(); ++row) {
    // The scan starts at row 0, so a column with an empty caption gets the text as its caption.
    if (FRows[row][col].isEmpty()) {
      SetCell(col, row, text);
      return true;
    }
  }
  return false;
}

void TTicketTable::WriteCaptions(const QStringList &captions) {
  // Columns after the last caption are left as they are. A twelfth caption makes CheckColumn
  // throw.
  for (int col = 0; col < captions.size(); ++col) SetColumnText(col, captions[col]);
}

void TTicketTable::SetRows(QVector<QStringList> rows) {
  for (QStringList &row : rows) {
    while (row.size() < ColumnCount) row.append(QString());
    if (row.size() > ColumnCount) row.erase(row.begin() + ColumnCount, row.end());
  }
  while (rows.size() < InitialRowCount) rows.append(QStringList(QVector<QString>(ColumnCount)));
  // FMarks is cleared directly rather than through DropMarks, because the model reset already
  // refreshes every cell. marksChanged is sent only if marks existed before.
  const bool marked = HasMarks();
  FMarks.clear();
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
  if (FRow >= FRows.size()) SetRow(FRows.size() - 1);
  if (marked) emit marksChanged();
}

void TTicketTable::SetMarks(QVector<TRowMarks> marks, bool extraInBadge) {
  // Rows with no entry get a default TRowMarks (HitCount -1, unchecked), and surplus entries are
  // cut off.
  marks.resize(RowCount());
  FMarks = std::move(marks);
  FExtraInBadge = extraInBadge;
  AnnounceMarks();
}

void TTicketTable::ClearMarks() { DropMarks(); }

void TTicketTable::DropMarks() {
  if (FMarks.isEmpty()) return;
  FMarks.clear();
  AnnounceMarks();
}

void TTicketTable::AnnounceMarks() {
  // Covers every cell but names only the mark roles, so views redraw the marks without reloading
  // the text.
  emit dataChanged(index(0, 0), index(RowCount() - 1, ColumnCount - 1),
                   {HitRole, HitCountRole, HitBadgeRole, Qt::AccessibleTextRole, Qt::ToolTipRole});
  emit marksChanged();
}

namespace {

// "1 shoda", "2 shody", "5 shod".
QString Hits(int count) {
  // Follows Czech plural forms: 1 gives "shoda", 2 to 4 give "shody", and 0 or 5 and up give
  // "shod" (e.g. "0 shod").
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("shoda")
                                                : count >= 2 && count <= 4 ? QStringLiteral("shody")
                                                                           : QStringLiteral("shod"));
}

}  // namespace

QVariant TTicketTable::MarkData(int row, int col, int role) const {
  const TRowMarks marks = Marks(row);
  // The caption row and unchecked rows (HitCount -1) return no value for any mark role.
  if (marks.HitCount < 0 || row < FixedRows()) return QVariant();
  // Reads bit col of HitColumns; the 16-bit mask covers all 11 columns.
  const bool hit = marks.HitColumns >> col & 1;
  switch (role) {
    case HitRole:
      return hit;
    case HitCountRole:
      return col == 0 ? QVariant(int(marks.HitCount)) : QVariant();
    case HitBadgeRole:
      if (col != 0) return QVariant();
      // Shows, for example, "3+1" for three hits plus the extra value when the badge counts the
      // extra value, and "3" otherwise.
      return FExtraInBadge && marks.ExtraHit ? QStringLiteral("%1+1").arg(marks.HitCount)
                                             : QString::number(marks.HitCount);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      // What a screen reader says of a marked cell: "Pole 3: 2 shody", "3. číslo: 27, shoda".
      if (col == 0) return FRows[row][0] + QStringLiteral(": ") + Hits(marks.HitCount);
      // Names the cell by its column caption from row 0, giving for example "3. číslo: 27, shoda".
      if (hit) return FRows[0][col] + QStringLiteral(": ") + FRows[row][col] + QStringLiteral(", shoda");
      return QVariant();
    default:
      return QVariant();
  }
}

int TTicketTable::FieldCount() const {
  int fields = 0;
  // Skips the caption row and counts a row once if any of its cells holds text.
  for (int row = FixedRows(); row < FRows.size(); ++row)
    for (const QString &cell : FRows[row])
      if (!cell.isEmpty()) {
        ++fields;
        break;
      }
  return fields;
}

int TTicketTable::rowCount(const QModelIndex &parent) const {
  // The model is flat: a valid parent has no children.
  return parent.isValid() ? 0 : RowCount();
}

int TTicketTable::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTicketTable::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= RowCount() || index.column() >= ColumnCount)
    return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return FRows[index.row()][index.column()];
    case Qt::TextAlignmentRole:
      return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                 : int(Qt::AlignCenter);
    case HeaderRole:
      // Row 0 and column 0 are drawn in the header style.
      return index.row() < FixedRows() || index.column() == 0;
    case HitRole:
    case HitCountRole:
    case HitBadgeRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      return MarkData(index.row(), index.column(), role);
    default:
      return QVariant();
  }
}

QVariant TTicketTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
    return Cells(section, 0);
  if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < RowCount())
    return Cells(0, section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TTicketTable::flags(const QModelIndex &index) const {
  // The user reads the table but never edits or selects its cells.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

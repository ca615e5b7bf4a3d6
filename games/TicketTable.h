#pragma once
// The ticket table of a game page (`_sg`): 11 text columns, row 0 the captions, column 0 the field
// labels, one row per generated field. It is a Qt table model, so a QTableView shows it directly
// (row 0 is an ordinary model row the view draws in the header style), and a string grid, so every
// exporter reads it directly.

#include "export/core/StringGrid.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

class TTicketTable : public QAbstractTableModel, public IStringGrid {
  Q_OBJECT

public:
  static constexpr int ColumnCount = 11;
  static constexpr int InitialRowCount = 2;  // caption row and one empty spare row
  static constexpr int DefaultColWidth = 72; // pixels, every column
  static constexpr int DefaultRowHeight = 22;

  // Extra model role: true for the cells drawn in the header style (row 0 and column 0).
  static constexpr int HeaderRole = Qt::UserRole + 1;
  // The marks of a checked draw (the window's alone: Cells, which the exporters read, never shows
  // them). HitRole: true for a cell whose number the draw hit. HitCountRole: in column 0 of a
  // checked field, how many of its numbers hit (int); HitBadgeRole there, the count as the field
  // shows it ("3", or "3+1" where the extra value hit too and counts beside the numbers).
  static constexpr int HitRole = Qt::UserRole + 2;
  static constexpr int HitCountRole = Qt::UserRole + 3;
  static constexpr int HitBadgeRole = Qt::UserRole + 4;

  // The marks of one row.
  struct TRowMarks {
    std::uint16_t HitColumns = 0;  // bit c: column c holds a hit
    std::int8_t HitCount = -1;     // the numbers that hit; -1 for a row that was not checked
    bool ExtraHit = false;         // the extra value (pink field, sum) hit
  };

  // Measures a text in pixels in the table's font (Tahoma, height -11).
  using TTextMeasure = std::function<int(const QString &)>;

  explicit TTicketTable(QObject *parent = nullptr);

  // IStringGrid
  int ColCount() const override;
  int RowCount() const override;
  QString Cells(int col, int row) const override;  // empty outside the table
  int FixedRows() const override;
  int Row() const override;
  void SetRow(int row) override;                    // limited to the existing rows
  int ColWidths(int col) const override;
  int TextWidth(const QString &text) const override;

  // A larger count adds empty rows at the bottom, a smaller one removes rows from the bottom.
  // The count never goes below 2: the caption row and one row below it.
  void SetRowCount(int rows);
  // Writes one cell; throws std::out_of_range outside the table.
  void SetCell(int col, int row, const QString &text);
  // Empties every cell of the column, in all rows, then writes the text into row 0.
  void SetColumnText(int col, const QString &text);
  // Writes the text into the first empty cell of the column, scanning from row 0 down. Returns
  // false (and writes nothing) when the column has no empty cell.
  bool AppendToColumn(int col, const QString &text);
  // Empties every cell of the column.
  void ClearColumn(int col);
  // Writes the captions into row 0: SetColumnText for columns 0, 1, ... in order.
  void WriteCaptions(const QStringList &captions);

  // Every row, the caption row first, each of ColumnCount cells. A copy costs next to nothing (the
  // rows are shared until one side changes), so it can be handed to another thread as it is.
  const QVector<QStringList> &Rows() const { return FRows; }
  // Replaces the whole content at once (a view is told once, not per cell). Rows are cut or padded
  // to ColumnCount cells; fewer than 2 rows are padded with empty rows.
  void SetRows(QVector<QStringList> rows);
  // The number of rows below the caption row that hold anything.
  int FieldCount() const;

  // Marks the hits of a checked draw, one entry per row (missing entries: unchecked rows).
  // extraInBadge: the extra value's hit shows beside the count ("3+1"). Any later change of the
  // table's cells or rows removes the marks: they belong to the table as it was checked.
  void SetMarks(QVector<TRowMarks> marks, bool extraInBadge = false);
  void ClearMarks();
  bool HasMarks() const { return !FMarks.isEmpty(); }
  TRowMarks Marks(int row) const { return row >= 0 && row < FMarks.size() ? FMarks[row] : TRowMarks(); }

  // Replaces the text measure (the window installs one using the real font); null restores the
  // default, HeadlessTextWidth.
  void SetTextMeasure(TTextMeasure measure);

  // QAbstractTableModel
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // The captions of row 0 head the columns (what a screen reader names a column by).
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
  // The current row (Row) changed; the view may follow it.
  void currentRowChanged(int row);
  // Marks were set or removed.
  void marksChanged();

private:
  void CheckColumn(int col) const;
  // The table changes under its marks: they go.
  void DropMarks();
  void AnnounceMarks();
  QVariant MarkData(int row, int col, int role) const;

  QVector<QStringList> FRows;  // FRows[row][col]
  QVector<TRowMarks> FMarks;   // empty: no marks
  bool FExtraInBadge = false;
  int FRow = 1;
  TTextMeasure FTextMeasure;
};

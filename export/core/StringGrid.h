#pragma once
// What the export engine needs of a string grid. The ticket table implements it, and so does the
// command line over a CSV file.

#include <QString>
#include <QtGlobal>

// The bytes of one cell of a grid that keeps its text as UTF-8 (not checked: the reader decides
// what to do with bytes that are no UTF-8).
struct TUtf8Cell {
  const char *Data = nullptr;
  qsizetype Size = 0;
};

class IStringGrid {
public:
  virtual ~IStringGrid() = default;

  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual QString Cells(int col, int row) const = 0;  // empty text for an empty cell
  virtual int FixedRows() const = 0;
  virtual int Row() const = 0;  // the current row
  virtual void SetRow(int row) = 0;
  virtual int ColWidths(int col) const = 0;           // pixels
  virtual int TextWidth(const QString &text) const = 0;  // pixels, in the grid's font

  // Cells(cols[i], row) into cells[i] for i < count, an empty text for a column outside the grid:
  // the cells of one record in one call. A grid that finds a row's cells one after the other
  // overrides it to read the row once.
  virtual void RowCells(int row, const int *cols, int count, QString *cells) const;
  // The bytes of the cells 0 .. count - 1 of row into cells (empty for cells the row lacks), for a
  // grid that keeps its text as UTF-8; they stay valid until the grid is read again. False when
  // the grid holds no such text (the default) or row is outside it.
  virtual bool RowUtf8(int row, int count, TUtf8Cell *cells) const {
    Q_UNUSED(row);
    Q_UNUSED(count);
    Q_UNUSED(cells);
    return false;
  }
};

// Pixel width of a text in Tahoma with height -11, from a table of that font's advance widths.
// Lets grids measure text without a display.
int HeadlessTextWidth(const QString &text);

#pragma once
// The view of a ticket table (`_sg`): 72-pixel columns, 22-pixel rows. Row 0 (the captions) is the
// table's fixed row: TCaptionRow shows it above the field rows, which scroll under it; the view
// itself hides row 0. Row 0 and column 0 (the field labels) are drawn in the header style by
// TTicketDelegate; the user neither selects nor edits cells.
//
// A table checked against a draw shows its marks (the model's hit roles): every number the draw
// hit on a badge in the skin's hit colour, and each field's count of hits at the right of its
// label.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QColor>
#include <QTableView>

class TTicketTable;

class TTicketDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  // Header cells are drawn as sections of `header`, so they take the look the skin gives headers;
  // the marks take the colours of `grid`.
  TTicketDelegate(QHeaderView *header, const class TTicketGrid *grid, QObject *parent = nullptr)
      : QStyledItemDelegate(parent), FHeader(header), FGrid(grid) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

  // The font of a cell: header cells bold 11 px, field labels regular 11 px, values bold 16 px.
  static QFont CellFont(const QModelIndex &index);

  // Where a field's count of hits is drawn within its label cell.
  static QRect BadgeRect(const QRect &cell, const QFontMetrics &metrics, const QString &badge);

private:
  QHeaderView *FHeader;
  const TTicketGrid *FGrid;
};

// The fixed caption row: the cells of row 0, one 22-pixel row that stays above the scrolled rows.
// It takes the place of the view's column header, so it always lines up with the columns.
class TCaptionRow : public QHeaderView {
  Q_OBJECT

public:
  explicit TCaptionRow(QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

class TTicketGrid : public QTableView {
  Q_OBJECT
  // The marks of a checked draw: set by the skin (base.qss), legible on the skin's cells.
  Q_PROPERTY(QColor hitColor READ HitColor WRITE SetHitColor)
  Q_PROPERTY(QColor hitTextColor READ HitTextColor WRITE SetHitTextColor)

public:
  explicit TTicketGrid(TTicketTable &table, QWidget *parent = nullptr);
  TTicketTable &Table() const { return FTable; }

  // The fixed row above the field rows.
  TCaptionRow *CaptionRow() const { return FCaptionRow; }
  // Scrolls as little as needed to show the row from its top to its bottom.
  void ShowRowWhole(int row);

  QColor HitColor() const { return FHitColor; }
  void SetHitColor(const QColor &color);
  QColor HitTextColor() const { return FHitTextColor; }
  void SetHitTextColor(const QColor &color);

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  TTicketTable &FTable;
  TCaptionRow *FCaptionRow;
  QColor FHitColor{0x1e, 0x7b, 0x34};
  QColor FHitTextColor{Qt::white};
};

#pragma once
// The view of a ticket table (`_sg`): 72-pixel columns, 22-pixel rows. Row 0 (the captions) is the
// table's fixed row: TCaptionRow shows it above the field rows, which scroll under it; the view
// itself hides row 0. Row 0 and column 0 (the field labels) are drawn in the header style by
// TTicketDelegate; the user neither selects nor edits cells.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class TTicketTable;

class TTicketDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  // Header cells are drawn as sections of `header`, so they take the look the skin gives headers.
  TTicketDelegate(QHeaderView *header, QObject *parent = nullptr)
      : QStyledItemDelegate(parent), FHeader(header) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

  // The font of a cell: header cells bold 11 px, field labels regular 11 px, values bold 16 px.
  static QFont CellFont(const QModelIndex &index);

private:
  QHeaderView *FHeader;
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

public:
  explicit TTicketGrid(TTicketTable &table, QWidget *parent = nullptr);
  TTicketTable &Table() const { return FTable; }

  // The fixed row above the field rows.
  TCaptionRow *CaptionRow() const { return FCaptionRow; }
  // Scrolls as little as needed to show the row from its top to its bottom.
  void ShowRowWhole(int row);

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  TTicketTable &FTable;
  TCaptionRow *FCaptionRow;
};

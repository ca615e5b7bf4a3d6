#include "TicketGrid.h"

#include "AppFonts.h"
#include "games/TicketTable.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

QFont TTicketDelegate::CellFont(const QModelIndex &index) {
  if (index.row() == 0)
    return TahomaFont(11, true);
  if (index.column() == 0)
    return TahomaFont(11, false);
  return TahomaFont(16, true);
}

void TTicketDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // No highlighted selection and no focus frame: the current row is the engine's business.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
  opt.font = CellFont(index);
  opt.fontMetrics = QFontMetrics(opt.font);
  const QPalette &pal = opt.palette;
  const bool header = index.data(TTicketTable::HeaderRole).toBool();

  painter->save();
  if (header) {
    QStyleOptionHeader section;
    section.initFrom(FHeader);
    section.rect = opt.rect;
    section.state = QStyle::State_Enabled | QStyle::State_Raised;
    section.section = index.column();
    section.orientation = Qt::Horizontal;
    FHeader->style()->drawControl(QStyle::CE_HeaderSection, &section, painter, FHeader);
  } else {
    painter->fillRect(opt.rect, pal.base());
  }
  painter->setFont(opt.font);
  painter->setPen(pal.color(header ? QPalette::ButtonText : QPalette::Text));
  QRect textRect = opt.rect.adjusted(4, 0, -4, 0);

  // A checked field: its count of hits at the right of its label, filled in the hit colour when
  // anything hit, drawn in outline when nothing did.
  const QVariant hitCount = index.data(TTicketTable::HitCountRole);
  if (hitCount.isValid() && FGrid) {
    const QString badge = index.data(TTicketTable::HitBadgeRole).toString();
    const QRect badgeRect = BadgeRect(opt.rect, opt.fontMetrics, badge);
    painter->setRenderHint(QPainter::Antialiasing);
    const bool anything = badge != QLatin1String("0");
    if (anything) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(FGrid->HitColor());
    } else {
      painter->setPen(QPen(pal.color(QPalette::ButtonText), 1));
      painter->setBrush(Qt::NoBrush);
    }
    painter->drawRoundedRect(QRectF(badgeRect).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter->setPen(anything ? FGrid->HitTextColor() : pal.color(QPalette::ButtonText));
    painter->drawText(badgeRect, Qt::AlignCenter, badge);
    painter->setPen(pal.color(QPalette::ButtonText));
    textRect.setRight(badgeRect.left() - 3);
  }
  // A number the draw hit: on a badge in the hit colour.
  if (FGrid && !header && index.data(TTicketTable::HitRole).toBool()) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(FGrid->HitColor());
    painter->drawRoundedRect(QRectF(opt.rect).adjusted(8, 2, -8, -2), 8, 8);
    painter->setPen(FGrid->HitTextColor());
  }
  const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width());
  painter->drawText(textRect, int(opt.displayAlignment), text);
  painter->restore();
}

QRect TTicketDelegate::BadgeRect(const QRect &cell, const QFontMetrics &metrics, const QString &badge) {
  const int width = qMax(metrics.horizontalAdvance(badge) + 8, 16);
  return QRect(cell.right() - 2 - width, cell.center().y() - 7, width, 15);
}

// ---------------------------------------------------------------------------------------------

TCaptionRow::TCaptionRow(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
  setObjectName(QStringLiteral("_sg_captions"));
  setSectionResizeMode(QHeaderView::Fixed);
  setMinimumSectionSize(1);
  setDefaultSectionSize(TTicketTable::DefaultColWidth);
  setSectionsClickable(false);
  setHighlightSections(false);
  setFocusPolicy(Qt::NoFocus);
}

QSize TCaptionRow::sizeHint() const {
  return QSize(QHeaderView::sizeHint().width(), TTicketTable::DefaultRowHeight);
}

void TCaptionRow::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
  const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
  if (!model() || !view)
    return;
  // The cell of row 0 drawn as the view draws its cells.
  QStyleOptionViewItem option;
  option.initFrom(this);
  option.rect = rect;
  option.state = QStyle::State_Enabled;
  view->itemDelegateForIndex(model()->index(0, logicalIndex))
      ->paint(painter, option, model()->index(0, logicalIndex));
}

// ---------------------------------------------------------------------------------------------

TTicketGrid::TTicketGrid(TTicketTable &table, QWidget *parent)
    : QTableView(parent), FTable(table), FCaptionRow(new TCaptionRow(this)) {
  setObjectName(QStringLiteral("_sg"));
  setHorizontalHeader(FCaptionRow);
  setModel(&table);
  setItemDelegate(new TTicketDelegate(FCaptionRow, this, this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(TTicketTable::DefaultRowHeight);
  // Row 0 is shown by the caption row only.
  setRowHidden(0, true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Whole rows, as a grid scrolls: no field row is ever cut at the top of the field area.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);

  // New captions reach the caption row.
  connect(&table, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (topLeft.row() == 0)
              FCaptionRow->viewport()->update();
            // The row just written is shown whole, also when the user scrolled away meanwhile.
            if (bottomRight.row() >= FTable.FixedRows())
              ShowRowWhole(bottomRight.row());
          });
  // New fields are added at the bottom: keep the newest one in sight.
  connect(&table, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &, int, int last) { ShowRowWhole(last); });
  // A table replaced as a whole (opened, brought back, put back at start): the caption row stays
  // the fixed row, and the last field is in sight.
  connect(&table, &QAbstractItemModel::modelReset, this, [this] {
    setRowHidden(0, true);
    FCaptionRow->viewport()->update();
    ShowRowWhole(FTable.RowCount() - 1);
  });
}

void TTicketGrid::ShowRowWhole(int row) {
  if (row < FTable.FixedRows() || row >= FTable.RowCount())
    return;
  // The scroll range must already count the rows just added.
  executeDelayedItemsLayout();
  updateGeometries();
  const QRect cell = visualRect(model()->index(row, 0));
  if (cell.top() < 0)
    scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtTop);
  else if (cell.bottom() >= viewport()->height())
    scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtBottom);
}

void TTicketGrid::SetHitColor(const QColor &color) {
  FHitColor = color;
  viewport()->update();
}

void TTicketGrid::SetHitTextColor(const QColor &color) {
  FHitTextColor = color;
  viewport()->update();
}

void TTicketGrid::focusInEvent(QFocusEvent *event) {
  QTableView::focusInEvent(event);
  update();  // the frame shows the focus
}

void TTicketGrid::focusOutEvent(QFocusEvent *event) {
  QTableView::focusOutEvent(event);
  update();
}

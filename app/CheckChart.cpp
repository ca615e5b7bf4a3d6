/*
 * Draws one pair of bars for each count of hits: the table's field count, filled in the hit
 * colour, and the random average, hatched beside it, under a legend, with gridlines and labelled
 * axes. The vertical scale comes from AxisStep, a 1, 2 or 5 step near a quarter of the largest
 * value, and from AxisTop, the largest value rounded up to a whole step. PlotArea leaves room on
 * the left for the widest label, the one for AxisTop, so every rectangle depends on both the
 * current bars and the font. The setters only store the value and schedule a repaint.
 */
#include "CheckChart.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int LegendHeight = 20;
constexpr int AxisLabelsHeight = 34;  // the counts under the bars and the axis's title
constexpr int Margin = 8;

const QString YourTable = QStringLiteral("vaše tabulka");
const QString RandomTickets = QStringLiteral("náhodné tikety (průměr)");

// 1, 2 or 5 times a power of ten, at least value.
double NiceStep(double value) {
  // Also covers empty bars, where AxisStep passes 0, so the axis still gets a step of 1.
  if (value <= 0)
    return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // Example: 3 gives power 1, and 1 and 2 fall short, so the result is 5; 12.5 gives power 10 and
  // the result 20. The 1e-9 allowance keeps a value that lies a rounding error above a step on
  // that step.
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= value * (1 - 1e-9))
      return factor * power;
  return 10 * power;
}

}  // namespace

TCheckChart::TCheckChart(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("graf"));
  // paintEvent fills the whole rectangle with the base colour, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCheckChart::SetBars(QVector<TBar> bars) {
  FBars = std::move(bars);
  update();
}

void TCheckChart::SetHitColor(const QColor &color) {
  FHitColor = color;
  update();
}

void TCheckChart::SetHitTextColor(const QColor &color) {
  FHitTextColor = color;
  update();
}

QSize TCheckChart::sizeHint() const { return QSize(360, 240); }
QSize TCheckChart::minimumSizeHint() const { return QSize(300, 200); }

// Dividing by 4 aims at about four gridlines: a largest value of 37 gives 9.25, which becomes a
// step of 10. A largest value of 2 gives 0.5, which is raised to 1.
double TCheckChart::AxisStep() const {
  double largest = 0;
  for (const TBar &bar : FBars)
    largest = std::max({largest, bar.Observed, bar.Expected});
  // Whole fields: no step below one.
  return std::max(1.0, NiceStep(largest / 4));
}

double TCheckChart::AxisTop() const {
  double largest = 0;
  for (const TBar &bar : FBars)
    largest = std::max({largest, bar.Observed, bar.Expected});
  const double step = AxisStep();
  // Largest 37 with step 10 gives ceil(3.7) × 10 = 40; largest exactly 40 stays 40 because of the
  // 1e-9. With no bars or all zeros the top is one step, so bar heights never divide by zero.
  return std::max(step, std::ceil(largest / step - 1e-9) * step);
}

QString TCheckChart::AxisLabel(double value) const { return QLocale(QLocale::Czech).toString(qint64(std::llround(value))); }

QRectF TCheckChart::PlotArea() const {
  const QFontMetrics metrics(font());
  // The 6 px gap matches the gap paintEvent leaves between the right-aligned labels and the plot.
  const int labelWidth = metrics.horizontalAdvance(AxisLabel(AxisTop())) + 6;
  // Half a text line above the plot keeps the label of the top gridline, which is centred on that
  // line, inside the widget.
  return QRectF(Margin + labelWidth, Margin + LegendHeight + metrics.height() / 2.0,
                width() - 2 * Margin - labelWidth, height() - 2 * Margin - LegendHeight - AxisLabelsHeight - metrics.height() / 2.0);
}

QRectF TCheckChart::ObservedBar(int i) const {
  const QRectF plot = PlotArea();
  // Each pair gets an equal share of the width; the max with 1 avoids dividing by zero when there
  // are no bars. The index i must lie within FBars.
  const double group = plot.width() / std::max<qsizetype>(1, FBars.size());
  const double bar = std::min(group * 0.36, 26.0);
  const double height = plot.height() * FBars[i].Observed / AxisTop();
  // The observed bar ends at the group's centre and the expected bar starts there, so the pair is
  // centred. Example: plot width 300 with 5 pairs gives a group of 60 and a bar of 21.6.
  return QRectF(plot.left() + group * i + group / 2 - bar, plot.bottom() - height, bar, height);
}

QRectF TCheckChart::ExpectedBar(int i) const {
  const QRectF observed = ObservedBar(i);
  const double height = PlotArea().height() * FBars[i].Expected / AxisTop();
  return QRectF(observed.right(), PlotArea().bottom() - height, observed.width(), height);
}

void TCheckChart::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QPalette &pal = palette();
  const QColor text = pal.color(QPalette::Text);
  p.fillRect(rect(), pal.base());
  p.setPen(pal.color(QPalette::Mid));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  p.setFont(font());
  const QFontMetrics metrics(font());

  // The legend: what each of the two bars stands for.
  const QRectF swatch(Margin, Margin + (LegendHeight - 12) / 2.0, 12, 12);
  p.setPen(Qt::NoPen);
  p.setBrush(FHitColor);
  p.drawRect(swatch);
  p.setPen(text);
  p.drawText(QPointF(swatch.right() + 5, swatch.center().y() + metrics.ascent() / 2.0 - 1), YourTable);
  const QRectF randomSwatch = swatch.translated(swatch.width() + 5 + metrics.horizontalAdvance(YourTable) + 16, 0);
  p.setBrush(QBrush(text, Qt::BDiagPattern));
  p.setPen(QPen(text, 1));
  p.drawRect(randomSwatch.adjusted(0.5, 0.5, -0.5, -0.5));
  p.drawText(QPointF(randomSwatch.right() + 5, randomSwatch.center().y() + metrics.ascent() / 2.0 - 1), RandomTickets);

  const QRectF plot = PlotArea();
  // Lines across at every step of the vertical axis, with their values.
  const double top = AxisTop(), step = AxisStep();
  QColor grid = text;
  grid.setAlphaF(0.25);
  // AxisTop is a whole multiple of the step, so this draws lines from 0 up to the top. Allowing
  // half a step past the top keeps accumulated rounding from dropping the last line.
  for (double value = 0; value <= top + step / 2; value += step) {
    // Rounding and then adding 0.5 puts each 1 px line on a single pixel row.
    const double y = std::round(plot.bottom() - plot.height() * value / top) + 0.5;
    p.setPen(QPen(grid, 1));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(text);
    const QString label = AxisLabel(value);
    p.drawText(QRectF(Margin, y - metrics.height() / 2.0, plot.left() - Margin - 6, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, label);
  }

  // Without antialiasing the bar edges fall on whole pixels and the hatching stays sharp.
  p.setRenderHint(QPainter::Antialiasing, false);
  const double group = plot.width() / std::max<qsizetype>(1, FBars.size());
  for (int i = 0; i < FBars.size(); ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(FHitColor);
    p.drawRect(ObservedBar(i));
    const QRectF expected = ExpectedBar(i);
    // A zero or tiny average draws no outline stub.
    if (expected.height() >= 1) {
      p.setPen(QPen(text, 1));
      p.setBrush(QBrush(text, Qt::BDiagPattern));
      p.drawRect(expected.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setPen(text);
    p.drawText(QRectF(plot.left() + group * i, plot.bottom() + 3, group, metrics.height()), Qt::AlignCenter,
               FBars[i].Label);
  }
  // The axes.
  p.setPen(QPen(text, 1));
  // The axes are drawn after the bars so that they cover the bars' bottom edges.
  p.drawLine(QPointF(plot.left() + 0.5, plot.top()), QPointF(plot.left() + 0.5, plot.bottom() + 0.5));
  p.drawLine(QPointF(plot.left(), plot.bottom() + 0.5), QPointF(plot.right(), plot.bottom() + 0.5));
  p.drawText(QRectF(plot.left(), plot.bottom() + 3 + metrics.height(), plot.width(), metrics.height() + 2),
             Qt::AlignCenter, QStringLiteral("počet shod v poli"));
}

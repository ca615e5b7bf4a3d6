#pragma once
// The bar chart of a checked table: for every count of hits (0, 1, 2, …) how many fields of the
// table hit that many numbers, in the skin's hit colour, beside how many a table of random tickets
// of the same sizes would have on average, hatched in the skin's text colour. Drawn on the skin's
// cell colour with its text colour, so it reads in every skin and at every scale.

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

class TCheckChart : public QWidget {
  Q_OBJECT
  // Set by the skin (base.qss), as the ticket table's marks.
  Q_PROPERTY(QColor hitColor READ HitColor WRITE SetHitColor)
  Q_PROPERTY(QColor hitTextColor READ HitTextColor WRITE SetHitTextColor)

public:
  struct TBar {
    QString Label;    // under the pair of bars: the count of hits
    double Observed;  // fields of the table
    double Expected;  // fields of a random table, on average
  };

  explicit TCheckChart(QWidget *parent = nullptr);

  void SetBars(QVector<TBar> bars);
  const QVector<TBar> &Bars() const { return FBars; }

  QColor HitColor() const { return FHitColor; }
  void SetHitColor(const QColor &color);
  QColor HitTextColor() const { return FHitTextColor; }
  void SetHitTextColor(const QColor &color);

  // Where the bars of pair i are drawn (the table's and the random table's), in the widget.
  QRectF ObservedBar(int i) const;
  QRectF ExpectedBar(int i) const;
  // The value the top of the vertical axis stands for.
  double AxisTop() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // The area of the bars, within the axes.
  QRectF PlotArea() const;
  // The step between the lines across the chart.
  double AxisStep() const;
  QString AxisLabel(double value) const;

  QVector<TBar> FBars;
  QColor FHitColor{0x1e, 0x7b, 0x34};
  QColor FHitTextColor{Qt::white};
};

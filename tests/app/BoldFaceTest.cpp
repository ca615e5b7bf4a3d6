// The bold faces the window makes from Wine's regular faces: bold at every scale, with the regular
// face's advance widths, so the window's texts keep their room.

#include "AppFonts.h"
#include "BoldFace.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The ink of a text: the summed darkness of its pixels, drawn at the scale factor.
double Ink(const QFont &font, const QString &text, qreal scale) {
  QImage image(QSize(400, 60) * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, 400, 60), Qt::AlignCenter, text);
  painter.end();
  double ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ink += 255 - qGray(image.pixel(x, y));
  return ink / (scale * scale);
}

}  // namespace

TEST(BoldFaceTest, BoldIsBoldAtEveryScaleAndKeepsTheWidths) {
  ASSERT_TRUE(QFontDatabase::families().contains("Tahoma")) << "fonts-wine is installed";
  EXPECT_GE(QFontDatabase::weight("Tahoma", "Bold"), int(QFont::Bold));
  const QString text = QStringLiteral("Export tabulky 1. číslo 70 Generovat");
  for (const int size : {11, 13, 16, 27}) {
    const QFont regular = TahomaFont(size, false), bold = TahomaFont(size, true);
    EXPECT_EQ(QFontMetrics(bold).horizontalAdvance(text), QFontMetrics(regular).horizontalAdvance(text))
        << size << " px";
    for (const qreal scale : {1.0, 1.5, 2.0})
      EXPECT_GT(Ink(bold, text, scale), 1.25 * Ink(regular, text, scale))
          << size << " px at scale " << scale;
  }
  // Wine's MS Sans Serif holds pictures of one size only: the About box draws with Tahoma.
  EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(QFontInfo(QFont("MS Sans Serif")).family()));
}

TEST(BoldFaceTest, AnythingButATrueTypeFaceGivesNothing) {
  EXPECT_TRUE(EmboldenedTrueType(QByteArray()).isEmpty());
  EXPECT_TRUE(EmboldenedTrueType(QByteArray("OTTO and then some bytes")).isEmpty());
  QFile tahoma("/usr/share/wine/fonts/tahoma.ttf");
  ASSERT_TRUE(tahoma.open(QIODevice::ReadOnly));
  const QByteArray whole = tahoma.readAll();
  EXPECT_TRUE(EmboldenedTrueType(whole.left(whole.size() / 2)).isEmpty()) << "a cut file";
  EXPECT_FALSE(EmboldenedTrueType(whole).isEmpty());
}

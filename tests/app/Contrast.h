#pragma once
// The contrast ratio of two colours by their relative luminance (1 to 21), as accessibility
// guidelines measure it: 3 : 1 is what a mark needs against what lies next to it, 4.5 : 1 text.

#include <QColor>
#include <algorithm>
#include <cmath>

inline double Contrast(const QColor &a, const QColor &b) {
  const auto luminance = [](const QColor &c) {
    const auto channel = [](double v) {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

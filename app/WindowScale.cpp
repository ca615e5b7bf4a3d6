/*
 * Turns the window scale between its forms: the number in QT_SCALE_FACTOR, the menu caption, and
 * the stored text. ApplyStoredScale writes a stored scale into the environment before Qt reads it,
 * and ScaleFits checks a scale against the screen.
 */
#include "WindowScale.h"

#include "SettingsStore.h"

#include <QtGlobal>
#include <cmath>

double CurrentWindowScale() {
  bool ok = false;
  const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && scale > 0 ? scale : 1.0;
}

// Rounds to whole percent, e.g. 1.5 gives 150, so "150 %".
QString ScaleCaption(double scale) { return QStringLiteral("%1 %").arg(int(std::lround(scale * 100))); }

double ParseScale(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok)
    return 0;
  // The tolerance lets "1.50" match 1.5; values not in WindowScales give 0.
  for (const double scale : WindowScales)
    if (std::abs(value - scale) < 1e-6)
      return scale;
  return 0;
}

// Gives "1", "1.5", "2", which ParseScale reads back.
QString ScaleText(double scale) { return QString::number(scale, 'g', 3); }

bool ScaleFits(QSize frame, double current, double scale, QSize available) {
  if (current <= 0 || frame.isEmpty())
    return true;
  // In the screen's own pixels: the frame grows with the scale, the screen stays as it is.
  const double factor = scale / current;
  // Example: a frame 800 wide at current 1.0, shown at 2.0, needs 1600 available; the 0.5 absorbs
  // rounding.
  return frame.width() * factor <= available.width() + 0.5 && frame.height() * factor <= available.height() + 0.5;
}

void ApplyStoredScale(ISettingsStore &settings, const QString &settingPath) {
  const double scale = ParseScale(settings.ReadString(settingPath, QString()));
  if (scale > 0)
    qputenv("QT_SCALE_FACTOR", ScaleText(scale).toLatin1());
}

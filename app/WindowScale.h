#pragma once
// The sizes the window is offered at ("Velikost okna"): 100 %, 150 % and 200 % of its own size.
// Qt draws the whole program at one scale factor (QT_SCALE_FACTOR), read when the program starts:
// the size chosen in the menu is stored and applies from the next start.

#include <QSize>
#include <QString>
#include <array>

class ISettingsStore;

constexpr std::array<double, 3> WindowScales{1.0, 1.5, 2.0};

// The scale factor in use: QT_SCALE_FACTOR when it holds a number above 0, else 1.
double CurrentWindowScale();

// "100 %", "150 %", "200 %".
QString ScaleCaption(double scale);

// A stored scale ("1", "1.5", "2") as one of WindowScales; 0 for anything else.
double ParseScale(const QString &text);
QString ScaleText(double scale);

// Whether a window whose frame measures `frame` at the scale in use (`current`) fits wholly into
// `available` (the screen's available area at that scale) when shown at `scale`.
bool ScaleFits(QSize frame, double current, double scale, QSize available);

// Before the application object exists: the scale stored at settingPath becomes QT_SCALE_FACTOR
// (a scale the user chose in the window wins over the environment's).
void ApplyStoredScale(ISettingsStore &settings, const QString &settingPath);

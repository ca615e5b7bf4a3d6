#pragma once
// What a screen reader (Orca, through AT-SPI) is told about the window: every control has a Czech
// name, and the widgets whose class says nothing of their part get the role they play. Roles come
// from the widget's property "accessibleRole" (a QAccessible::Role); the About box's link is a
// link that can be pressed.

class QWidget;

// Installs the window's accessible interfaces (once; later calls do nothing).
void InstallAccessibility();

// Gives widget a Czech name and, where its class suggests another role, the role it plays.
void SetAccessible(QWidget *widget, const char *name, int role = -1);

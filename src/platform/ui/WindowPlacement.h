#pragma once

#include <QRect>

class QWidget;

namespace palvex {

class Desktop;

// The screen's logical DPI, the scale of twips.
double logicalDpi();

// Window geometry in twips (1/1440 inch), as the settings file stores it.
void moveWindowTwips(QWidget* window, int leftTwips, int topTwips);
void setWindowGeometryTwips(QWidget* window, int left, int top, int width, int height);
QRect windowGeometryTwips(const QWidget* window);

// Moves a window to the middle of the screen, with the hourglass shown
// while it moves.
void centerForm(QWidget* window, Desktop& desktop);

} // namespace palvex

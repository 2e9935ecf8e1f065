#pragma once

#include <QRect>

class QWidget;

namespace palvex {

class Desktop;

// The screen's logical DPI, the scale of twips.
double logicalDpi();

// Window geometry in twips (1/1440 inch), as the settings file stores it:
// the frame's top-left corner and the inside's size. A stored place is put
// inside the screen's available area (a smaller screen, a place written by
// hand), a size larger than the area is made to fit it, and the place read
// back never puts the title bar outside the area.
void moveWindowTwips(QWidget* window, int leftTwips, int topTwips);
void setWindowGeometryTwips(QWidget* window, int left, int top, int width, int height);
QRect windowGeometryTwips(const QWidget* window);

// Moves a window to the middle of the screen's available area, its frame
// kept inside it, with the hourglass shown while it moves.
void centerForm(QWidget* window, Desktop& desktop);

} // namespace palvex

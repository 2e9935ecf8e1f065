#include "WindowPlacement.h"

#include "platform/Desktop.h"
#include "platform/Units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace palvex {

double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

void moveWindowTwips(QWidget* window, int leftTwips, int topTwips) {
    const double dpi = logicalDpi();
    window->move(twipsToPixels(leftTwips, dpi), twipsToPixels(topTwips, dpi));
}

void setWindowGeometryTwips(QWidget* window, int left, int top, int width, int height) {
    const double dpi = logicalDpi();
    window->move(twipsToPixels(left, dpi), twipsToPixels(top, dpi));
    window->resize(twipsToPixels(width, dpi), twipsToPixels(height, dpi));
}

QRect windowGeometryTwips(const QWidget* window) {
    const double dpi = logicalDpi();
    const QPoint at = window->pos();
    return QRect(pixelsToTwips(at.x(), dpi), pixelsToTwips(at.y(), dpi),
                 pixelsToTwips(window->width(), dpi), pixelsToTwips(window->height(), dpi));
}

void centerForm(QWidget* window, Desktop& desktop) {
    BusyPointer busy(desktop);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + area.width() / 2 - size.width() / 2,
                 area.y() + area.height() / 2 - size.height() / 2);
}

} // namespace palvex

#include "WindowPlacement.h"

#include "platform/Desktop.h"
#include "platform/Units.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace palvex {

namespace {

const QScreen* screenOf(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The screen area a window may cover: without the panels of the desktop.
QRect availableArea(const QWidget* window, const QPoint& at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

// The frame of a window that has been on screen, as it was last drawn.
QMargins knownFrame(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The frame the window manager draws around the window: known once the
// window has been on screen; before that, the frame of another window of
// the program, or a title bar and thin borders as desktops draw them.
QMargins frameOf(const QWidget* window) {
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    if (const QMargins own = knownFrame(window); !own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowType() == Qt::Popup ||
            other->windowType() == Qt::ToolTip)
            continue;
        if (const QMargins known = knownFrame(other); !known.isNull())
            return known;
    }
    const QStyle* style = window->style();
    const int border = qMax(1, style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
    const int title = qMax(24, style->pixelMetric(QStyle::PM_TitleBarHeight));
    return QMargins(border, title + border, border, border);
}

// The size the window will have when it is shown: its layout makes it at
// least as large as its contents need.
QSize shownSize(const QWidget* window, const QSize& size) {
    return size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
}

// The place of a window's frame (its top-left corner, frame included) for
// a window whose inside is size: within area when it fits, else at area's
// top-left corner, so that its title bar can always be reached.
QPoint framePlaceInside(const QRect& area, const QPoint& frameTopLeft, const QSize& size,
                        const QMargins& frame) {
    const int width = size.width() + frame.left() + frame.right();
    const int height = size.height() + frame.top() + frame.bottom();
    const int x = qMax(area.left(), qMin(frameTopLeft.x(), area.left() + area.width() - width));
    const int y = qMax(area.top(), qMin(frameTopLeft.y(), area.top() + area.height() - height));
    return QPoint(x, y);
}

// Places the frame inside the available area and fits the size to it.
void placeInside(QWidget* window, QPoint frameTopLeft, QSize size) {
    const QMargins frame = frameOf(window);
    const QRect area = availableArea(window, frameTopLeft);
    if (area.isValid()) {
        const QSize room(area.width() - frame.left() - frame.right(),
                         area.height() - frame.top() - frame.bottom());
        size = size.boundedTo(room.expandedTo(QSize(1, 1)));
    }
    // Sized now as it will be shown: a window that grows after the window
    // manager has placed it may be placed anew, its title bar off screen.
    size = shownSize(window, size);
    if (area.isValid())
        frameTopLeft = framePlaceInside(area, frameTopLeft, size, frame);
    window->resize(size);
    window->move(frameTopLeft);
}

} // namespace

double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

void moveWindowTwips(QWidget* window, int leftTwips, int topTwips) {
    const double dpi = logicalDpi();
    placeInside(window, QPoint(twipsToPixels(leftTwips, dpi), twipsToPixels(topTwips, dpi)),
                window->size());
}

void setWindowGeometryTwips(QWidget* window, int left, int top, int width, int height) {
    const double dpi = logicalDpi();
    placeInside(window, QPoint(twipsToPixels(left, dpi), twipsToPixels(top, dpi)),
                QSize(twipsToPixels(width, dpi), twipsToPixels(height, dpi)));
}

QRect windowGeometryTwips(const QWidget* window) {
    const double dpi = logicalDpi();
    QPoint at = window->pos();
    const QRect area = availableArea(window, window->frameGeometry().center());
    if (area.isValid())
        at = framePlaceInside(area, at, window->size(), frameOf(window));
    return QRect(pixelsToTwips(at.x(), dpi), pixelsToTwips(at.y(), dpi),
                 pixelsToTwips(window->width(), dpi), pixelsToTwips(window->height(), dpi));
}

void centerForm(QWidget* window, Desktop& desktop) {
    BusyPointer busy(desktop);
    const QRect area = availableArea(window, window->frameGeometry().center());
    if (!area.isValid())
        return;
    const QMargins frame = frameOf(window);
    const QSize size = window->size();
    const QPoint middle(
        area.x() + area.width() / 2 - (size.width() + frame.left() + frame.right()) / 2,
        area.y() + area.height() / 2 - (size.height() + frame.top() + frame.bottom()) / 2);
    window->move(framePlaceInside(area, middle, size, frame));
}

} // namespace palvex

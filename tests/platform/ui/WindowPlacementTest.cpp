#include "platform/ui/WindowPlacement.h"
#include "platform/Units.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

int twips(int pixels) {
    return pixelsToTwips(pixels, logicalDpi());
}

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

} // namespace

// A place stored on another screen, or by hand, or one that a window's
// contents make too small: the whole frame comes up inside the screen.
TEST(WindowPlacement, AStoredPlaceKeepsTheFrameInsideTheScreen) {
    const QRect area = availableArea();
    struct Case {
        const char* what;
        QRect stored;          // pixels: frame's corner, inside's size
        int contentsWidth = 0; // what the window's contents need
    } cases[] = {
        {"above and left of the screen", QRect(-15, -40, 300, 200)},
        {"past the right and the bottom", QRect(area.right() - 50, area.bottom() - 20, 300, 200)},
        {"larger than the screen", QRect(0, 0, area.width() + 300, area.height() + 300)},
        {"contents wider than the place", QRect(area.right() - 350, 10, 300, 200), 600},
        {"inside", QRect(40, 60, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        if (c.contentsWidth > 0) {
            auto label = new QLabel(QStringLiteral("pitkä teksti"), &window);
            label->setMinimumWidth(c.contentsWidth);
            (new QVBoxLayout(&window))->addWidget(label);
        }
        setWindowGeometryTwips(&window, twips(c.stored.x()), twips(c.stored.y()),
                               twips(c.stored.width()), twips(c.stored.height()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << text(window.frameGeometry()) << " in " << text(area);
        EXPECT_GE(window.width(), c.contentsWidth);
        if (area.contains(QRect(c.stored.topLeft(), c.stored.size() + QSize(40, 40))) &&
            c.contentsWidth == 0) {
            EXPECT_EQ(window.pos(), c.stored.topLeft());
            EXPECT_EQ(window.size(), c.stored.size());
        }
        // Moved without a size as well.
        moveWindowTwips(&window, twips(-200), twips(area.bottom() + 100));
        EXPECT_TRUE(area.contains(window.frameGeometry())) << text(window.frameGeometry());
    }
}

// Wherever the window was left, the place stored has its title bar on the
// screen; a place inside the screen is stored as it is.
TEST(WindowPlacement, TheStoredPlaceNeverPutsTheTitleBarOffTheScreen) {
    const QRect area = availableArea();
    QWidget window;
    window.resize(300, 200);
    window.move(40, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(windowGeometryTwips(&window), QRect(twips(40), twips(60), twips(300), twips(200)));

    for (const QPoint left : {QPoint(-30, -50), QPoint(area.right() - 10, area.bottom() - 5)}) {
        window.move(left);
        const QRect stored = windowGeometryTwips(&window);
        EXPECT_EQ(stored.size(), QSize(twips(300), twips(200)));
        const double dpi = logicalDpi();
        const QRect frame(QPoint(twipsToPixels(stored.x(), dpi), twipsToPixels(stored.y(), dpi)),
                          window.frameGeometry().size());
        EXPECT_TRUE(area.contains(frame)) << text(frame);
    }
}

#include "UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace palvex::test {

namespace {

// The last window other than a popup that had the keyboard.
QPointer<QWindow> lastFocusWindow;

void followFocusWindow() {
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
        if (window && window->type() != Qt::Popup)
            lastFocusWindow = window;
    });
}
Q_COREAPP_STARTUP_FUNCTION(followFocusWindow)

// The open popup has the keyboard, or else the focus window.
QWindow* keyboardWindow() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    // The offscreen platform lets the focus go with a popup that closes;
    // on a desktop the window under the popup keeps it.
    if (lastFocusWindow && lastFocusWindow->isVisible()) {
        lastFocusWindow->requestActivate();
        if (QTest::qWaitForWindowActive(lastFocusWindow))
            return lastFocusWindow;
    }
    return nullptr;
}

} // namespace

void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The press may close a popup or open a window: the release goes to
    // whichever window has the keyboard then.
    QWindow* target = keyboardWindow();
    if (!target) {
        ADD_FAILURE() << "no window has the keyboard";
        return;
    }
    QTest::keyPress(target, key, modifiers);
    if ((target = keyboardWindow()))
        QTest::keyRelease(target, key, modifiers);
}

void clickOn(QWidget* widget) {
    clickOn(widget, widget->rect().center());
}

void clickOn(QWidget* widget, const QPoint& pos) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, pos));
}

void clickArrow(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const QRect arrow =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
    clickOn(list, arrow.center());
}

void clickEntry(QComboBox* list, int row) {
    QAbstractItemView* view = list->view();
    const QRect entry = view->visualRect(list->model()->index(row, 0));
    clickOn(view->viewport(), entry.center());
}

bool isDropped(QComboBox* list) {
    QTest::qWait(50);
    return list->view()->isVisible();
}

} // namespace palvex::test

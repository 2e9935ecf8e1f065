/*
 * Sends keys and clicks to the handle of a top-level window or popup, so that Qt picks the widget
 * that gets them; the combo box helpers only work out a point and pass it to clickOn.
 */
#include "UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace palvex::test {

void typeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // An open popup has the keyboard; otherwise the window, once active.
    QWidget* top = QApplication::activePopupWidget();
    if (!top) {
        top = window->window();
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top))
            return;
    }
    QTest::keyClick(top->windowHandle(), key, modifiers);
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
    // initFrom fills in only what all widgets share, and the style needs this flag to place the
    // arrow.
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
    // Runs the event loop for 50 ms, so that a pending show or hide takes effect first.
    QTest::qWait(50);
    return list->view()->isVisible();
}

} // namespace palvex::test

/*
 * Checks when a drop-down list opens by itself: focus that arrives by Tab or Shift+Tab opens it,
 * while focus set by code, by a closing popup or by window activation leaves it closed. The tests
 * build a ListWindow, whose constructor waits until the window is active, and then send keys and
 * clicks to it. They look at the popup and at the focus separately, since a list can hold the
 * focus and still be wrongly open.
 */
#include "platform/ui/DropDownList.h"
#include "support/ui/UserInput.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// A window of a text box, the list and a button, in that focus order.
struct ListWindow {
    QDialog window;
    // Qt's default tab order is the order of creation, so reordering these members changes what
    // Tab reaches.
    QLineEdit* edit = new QLineEdit(&window);
    DropDownList* list = new DropDownList(&window);
    QPushButton* button = new QPushButton(QStringLiteral("&OK"), &window);

    explicit ListWindow(const QStringList& entries = {"Kotiboksi", "Seiska-BBS", "PC-Piste"},
                        bool startOnTheList = false) {
        auto layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(list);
        layout->addWidget(button);
        list->addItems(entries);
        // Before show(), so that the focus comes to the list by the window's activation and not by
        // a key.
        if (startOnTheList)
            list->setFocus();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST(DropDownList, OpensWhenTheKeyboardMovesTheFocusToIt) {
    ListWindow w;
    w.edit->setFocus();
    typeKey(Qt::Key_Tab);
    EXPECT_TRUE(isDropped(w.list));
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(isDropped(w.list));
    EXPECT_TRUE(w.list->hasFocus());

    // Shift+Tab gives another focus reason than Tab, so the way back needs its own check.
    w.button->setFocus();
    typeKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(isDropped(w.list));
    typeKey(Qt::Key_Escape);
    EXPECT_TRUE(w.list->hasFocus());
}

TEST(DropDownList, StaysClosedWhenItsPopupCloses) {
    ListWindow w;
    w.edit->setFocus();
    typeKey(Qt::Key_Tab);
    ASSERT_TRUE(isDropped(w.list));
    // Chosen with the keys: the focus comes back from the popup.
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Return);
    // The list starts at entry 0, so one Down gives 1.
    EXPECT_EQ(w.list->currentIndex(), 1);
    EXPECT_TRUE(w.list->hasFocus());
    EXPECT_FALSE(isDropped(w.list));

    // Chosen with the mouse.
    clickArrow(w.list);
    ASSERT_TRUE(isDropped(w.list));
    clickEntry(w.list, 2);
    EXPECT_EQ(w.list->currentIndex(), 2);
    EXPECT_FALSE(isDropped(w.list));

    // Left with Esc.
    clickArrow(w.list);
    ASSERT_TRUE(isDropped(w.list));
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(isDropped(w.list));
    EXPECT_EQ(w.list->currentIndex(), 2);

    // Tab goes on to the button.
    typeKey(Qt::Key_Tab);
    EXPECT_TRUE(w.button->hasFocus());
    EXPECT_FALSE(isDropped(w.list));
}

TEST(DropDownList, StaysClosedWhenTheProgramOrTheWindowGivesItTheFocus) {
    ListWindow w({"Kotiboksi", "Seiska-BBS"}, true); // a dialog shown with the focus on the list
    EXPECT_TRUE(w.list->hasFocus());
    EXPECT_FALSE(isDropped(w.list));
    // The focus has to leave first: setFocus() on the focused widget brings no new focus event.
    w.edit->setFocus();
    w.list->setFocus();
    EXPECT_TRUE(w.list->hasFocus());
    EXPECT_FALSE(isDropped(w.list));

    // Another window takes the keyboard, then this one again.
    QDialog other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    EXPECT_TRUE(w.list->hasFocus());
    EXPECT_FALSE(isDropped(w.list));
}

TEST(DropDownList, AnEmptyListDoesNotOpen) {
    // An explicit empty list, as the default argument would add three entries.
    ListWindow w(QStringList{});
    w.edit->setFocus();
    typeKey(Qt::Key_Tab);
    EXPECT_TRUE(w.list->hasFocus());
    EXPECT_FALSE(isDropped(w.list));
}

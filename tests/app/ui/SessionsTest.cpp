/*
 * Checks the session picker, which shows a prompt and a list of names and returns the index of the
 * chosen entry, or -1 when it is left without a choice. pick() blocks until the dialog closes, so
 * the actions of the user run in a handler queued beforehand. The first test sets the child
 * widgets directly. The later ones go through pickWith() and send real keys and clicks, so that
 * focus and the opened list count too.
 */
#include "app/ui/Sessions.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(SessionsPicker, OkGivesTheHighlightedEntryAndUlosGivesNone) {
    QWidget main;
    Sessions picker(&main);
    // Filled in by the handler while the dialog is open and checked after pick() has returned.
    QString prompt, edit;
    onNextModal(
        [&](QWidget* w) {
            prompt = child<QLabel>(w, "Panel3D1")->text();
            auto combo = child<QComboBox>(w, "Combo1");
            edit = combo->lineEdit()->text();
            EXPECT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->itemText(1), "Kotiboksi"); // two sessions of one BBS
            // The two names are equal, so the index is the one thing that can tell the sessions
            // apart.
            combo->setCurrentIndex(1);
            child<QPushButton>(w, "Command1")->click();
        },
        "Sessions");
    EXPECT_EQ(picker.pick("Valitse istunto", {"Kotiboksi", "Kotiboksi"}), 1);
    EXPECT_EQ(prompt, "Valitse istunto");
    EXPECT_EQ(edit, QString::fromUtf8("Hiiri tai nuolinäppäin"));
    // The list is emptied after use, so the next pick() does not add its entries to old ones.
    EXPECT_EQ(picker.findChild<QComboBox*>("Combo1")->count(), 0);

    // Leaving gives -1 even though the list has an entry, so callers must not confuse it with
    // index 0.
    onNextModal([&](QWidget* w) { child<QPushButton>(w, "Command2")->click(); }, "Sessions");
    EXPECT_EQ(picker.pick("Tuhoa istunto", {"Kotiboksi"}, ""), -1);
}

namespace {

const QStringList ThreeBoards = {"Kotiboksi", "Seiska-BBS", "PC-Piste"};

// The picker shown by a command, driven by act once it is on screen.
int pickWith(Sessions& picker, const std::function<void(QWidget*, QComboBox*)>& act) {
    onNextModal(
        [&](QWidget* w) {
            // Keys go to the active window, so typing has to wait until the picker is that window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            act(w, child<QComboBox>(w, "Combo1"));
            // A button pressed by its access key clicks a moment later.
            if (!QTest::qWaitFor([w] { return !w->isVisible(); }, 1000)) {
                ADD_FAILURE() << "the picker stayed open";
                // Closes the dialog after the failure is noted. Otherwise pick() would never
                // return and the test run would hang.
                static_cast<QDialog*>(w)->reject();
            }
        },
        "Sessions");
    return picker.pick("Valitse istunto", ThreeBoards);
}

// For a single use with a new picker. Tests that show the same picker again call the overload
// above.
int pickWith(const std::function<void(QWidget*, QComboBox*)>& act) {
    QWidget main;
    Sessions picker(&main);
    return pickWith(picker, act);
}

// The keys of a user who opens the list, goes one entry down and takes it.
void secondEntryByKeys(QWidget*, QComboBox* list) {
    // Alt+Down opens the list on entry 0, and Down moves to entry 1. Return then closes just the
    // list, so the dialog still needs Alt+O.
    typeKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(isDropped(list));
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(isDropped(list));
    EXPECT_EQ(list->currentText(), "Seiska-BBS");
    typeKey(Qt::Key_O, Qt::AltModifier);
}

} // namespace

TEST(SessionsPicker, AnEntryChosenWithTheKeysIsTakenByAltO) {
    EXPECT_EQ(pickWith(secondEntryByKeys), 1);
    // Shown again, the picker starts on its list, not on the button last used.
    QWidget main;
    Sessions picker(&main);
    // If the focus had stayed on the button from last time, Alt+Down would not open the list and
    // the keys would fail.
    EXPECT_EQ(pickWith(picker, secondEntryByKeys), 1);
    // OK at once gives 0: the entry 1 chosen the time before is not remembered.
    EXPECT_EQ(pickWith(picker,
                       [](QWidget* w, QComboBox*) { clickOn(child<QPushButton>(w, "Command1")); }),
              0);
    EXPECT_EQ(pickWith(picker, secondEntryByKeys), 1);
}

TEST(SessionsPicker, AnEntryClickedWithTheMouseIsTakenByAClickOnOk) {
    const int chosen = pickWith([](QWidget* w, QComboBox* list) {
        clickArrow(list);
        ASSERT_TRUE(isDropped(list));
        clickEntry(list, 2);
        EXPECT_FALSE(isDropped(list));
        clickOn(child<QPushButton>(w, "Command1"));
    });
    EXPECT_EQ(chosen, 2);
}

TEST(SessionsPicker, EscClosesTheListThenTheKeysReachTheButtons) {
    // Esc leaves the entry shown; Alt+O takes it.
    EXPECT_EQ(pickWith([](QWidget*, QComboBox* list) {
                  typeKey(Qt::Key_Down, Qt::AltModifier);
                  ASSERT_TRUE(isDropped(list));
                  // Moves the highlight to entry 1, but Esc gives it up, so the result is 0.
                  typeKey(Qt::Key_Down);
                  typeKey(Qt::Key_Escape);
                  EXPECT_FALSE(isDropped(list));
                  typeKey(Qt::Key_O, Qt::AltModifier);
              }),
              0);
    // A second Esc leaves the picker without a choice.
    EXPECT_EQ(pickWith([](QWidget*, QComboBox* list) {
                  clickArrow(list);
                  ASSERT_TRUE(isDropped(list));
                  // While the list is open it takes Esc for itself, and the dialog stays. The next
                  // Esc reaches the dialog.
                  typeKey(Qt::Key_Escape);
                  EXPECT_FALSE(isDropped(list));
                  typeKey(Qt::Key_Escape);
              }),
              -1);
    // Tab moves on to "&OK", Space presses it.
    EXPECT_EQ(pickWith([](QWidget* w, QComboBox* list) {
                  typeKey(Qt::Key_Down, Qt::AltModifier);
                  // Up on entry 0 has nowhere to go, so the two Downs after it end on entry 2, not
                  // 1.
                  typeKey(Qt::Key_Up);
                  typeKey(Qt::Key_Down);
                  typeKey(Qt::Key_Down);
                  typeKey(Qt::Key_Return);
                  typeKey(Qt::Key_Tab);
                  EXPECT_FALSE(isDropped(list));
                  EXPECT_TRUE(child<QPushButton>(w, "Command1")->hasFocus());
                  typeKey(Qt::Key_Space);
              }),
              2);
}

/*
 * Drives the session picker as a modal dialog: a callback registered beforehand works its controls
 * while pick() waits for the dialog to close.
 */
#include "app/Sessions.h"
#include "support/ModalDriver.h"

#include <QComboBox>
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
    QString prompt, edit;
    onNextModal(
        [&](QWidget* w) {
            // The texts are copied out here because pick() leaves the combo box empty when it
            // returns.
            prompt = child<QLabel>(w, "Panel3D1")->text();
            auto combo = child<QComboBox>(w, "Combo1");
            edit = combo->lineEdit()->text();
            EXPECT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->itemText(1), "Kotiboksi"); // two sessions of one BBS
            combo->setCurrentIndex(1);
            child<QPushButton>(w, "Command1")->click();
        },
        "Sessions");
    // The result is a row number: with two equal texts, 1 still tells the second entry from the
    // first.
    EXPECT_EQ(picker.pick("Valitse istunto", {"Kotiboksi", "Kotiboksi"}), 1);
    EXPECT_EQ(prompt, "Valitse istunto");
    EXPECT_EQ(edit, QString::fromUtf8("Hiiri tai nuolinäppäin"));
    EXPECT_EQ(picker.findChild<QComboBox*>("Combo1")->count(), 0);

    onNextModal([&](QWidget* w) { child<QPushButton>(w, "Command2")->click(); }, "Sessions");
    // -1 stands for no choice, since 0 is the first entry.
    EXPECT_EQ(picker.pick("Tuhoa istunto", {"Kotiboksi"}, ""), -1);
}

/*
 * Opens the reader's font and colour dialog through the menu and checks what its answers do to the
 * message pane and to the BBS section of the INI file. Each test first queues the font or colour
 * that the scripted desktop will answer, then runConfig opens the dialog, lets the test act on it
 * and waits until it is gone. Only after that are the pane and the stored keys compared.
 */
#include "reader/ui/ConfigDialog.h"
#include "packet/IniFile.h"
#include "platform/Units.h"
#include "reader/ReaderSession.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// Colours travel as numbers with red in the lowest byte: 255 is red, 65280 (255 * 256) is green
// and 16777215 is white.
const QColor Green(0, 255, 0), Red(255, 0, 0), Black(0, 0, 0), White(255, 255, 255);

struct ConfigDialogTest : ReaderWindowTest<> {
    void SetUp() override { open(); }
    // The default "<absent>" tells a key that was never written from one stored empty.
    QString bbs(const QString& key) const {
        return session.ini().read(session.bbsName, key, "<absent>");
    }
    // "&Fontit ja lukuikkunan värit" of "&Viestien luku"; act runs on the
    // dialog and tells the button that closes it.
    void runConfig(const std::function<void(QWidget*)>& act) {
        bool seen = false;
        // The handler must be in place before the keys are typed, as the second key brings up the
        // dialog.
        onNextModal(
            [&](QWidget* dialog) {
                seen = true;
                EXPECT_EQ(dialog->windowTitle(), "Alustukset");
                EXPECT_FALSE(reader->palette()->isVisible());
                act(dialog);
            },
            "config");
        typeKey(Qt::Key_V, Qt::AltModifier);
        typeKey(Qt::Key_F);
        // Both conditions are needed: without "seen" the wait could end before the dialog has
        // opened, and "seen" alone is true while it is still up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->palette()->isVisible(); }));
    }
};

} // namespace

// The font of the pane, with its colour, goes to the pane and the BBS
// section; 9.75 points reads back as 9.75 in the next reader.
TEST_F(ConfigDialogTest, FontsAreAppliedStoredAndReadBackExactly) {
    desktop.answerFont(FontChoice{"Courier", 9.75, false, true, 255});
    runConfig([](QWidget* dialog) {
        EXPECT_TRUE(child<QRadioButton>(dialog, "Option1")->isChecked());
        clickOn(child<QPushButton>(dialog, "buttonOk"));
    });
    // The dialog opened at the pane's own font: the defaults System 9.75 bold, green.
    const ScriptedDesktop::Call asked = desktop.calls().last();
    ASSERT_EQ(asked.kind, "font");
    EXPECT_EQ(asked.font.name, "System");
    EXPECT_DOUBLE_EQ(asked.font.size, 9.75);
    EXPECT_TRUE(asked.font.bold);
    EXPECT_FALSE(asked.font.italic);
    // Green in the middle byte: 255 * 256 = 65280.
    EXPECT_EQ(asked.font.color, 65280u);

    EXPECT_EQ(pane()->font().family(), "Courier");
    EXPECT_DOUBLE_EQ(pane()->font().pointSizeF(), 9.75);
    EXPECT_TRUE(pane()->font().italic());
    EXPECT_FALSE(pane()->font().bold());
    EXPECT_EQ(pane()->palette().color(QPalette::Text), Red);
    EXPECT_EQ(bbs("FontName"), "Courier");
    EXPECT_EQ(bbs("FontSize"), "9.75");
    // Flags are stored as -1 for true and 0 for false.
    EXPECT_EQ(bbs("FontItalic"), "-1");
    EXPECT_EQ(bbs("FontBold"), "0");
    EXPECT_EQ(bbs("ForeColor"), "255");
    // Only the font option was confirmed, so no background key may appear.
    EXPECT_EQ(bbs("BackColor"), "<absent>");
    EXPECT_TRUE(session.ini().load().value("USER", "FontSize", "<absent>") == "<absent>");

    // The next reading opens the session anew, with the settings stored now.
    ScriptedDesktop other;
    OpenSession again(session.dir.path(), session.sessionId, session.index, session.areas,
                      SessionBbs{session.bbsName, QString(), session.charset});
    // Declared after the desktop and session it is given, so it is destroyed before them.
    Readmsg next(session.state, other, again);
    ASSERT_TRUE(next.open());
    EXPECT_DOUBLE_EQ(next.bodyPane()->font().pointSizeF(), 9.75);
    EXPECT_EQ(next.bodyPane()->font().family(), "Courier");
    EXPECT_TRUE(next.bodyPane()->font().italic());
    EXPECT_EQ(next.bodyPane()->palette().color(QPalette::Text), Red);
}

TEST_F(ConfigDialogTest, BackgroundColourByKeyboard) {
    desktop.answerColor(16777215);
    runConfig([](QWidget* dialog) {
        // Alt+T reaches the dialog only once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        typeKey(Qt::Key_T, Qt::AltModifier); // "&Taustavärit"
        QRadioButton* back = child<QRadioButton>(dialog, "Option2");
        // Return typed before the option has changed would confirm the font option, which the
        // dialog starts with.
        ASSERT_TRUE(QTest::qWaitFor([&] { return back->isChecked(); }));
        typeKey(Qt::Key_Return); // "&OK" is the default button
    });
    EXPECT_EQ(desktop.calls().last().kind, "colour");
    EXPECT_EQ(desktop.calls().last().color, 0u); // the pane's black
    EXPECT_EQ(pane()->palette().color(QPalette::Base), White);
    EXPECT_EQ(bbs("BackColor"), "16777215");
    // A background change leaves the font keys unwritten.
    EXPECT_EQ(bbs("FontName"), "<absent>");
}

// A cancelled dialog and "&Ulos" change nothing; "&Ulos" answers 3.
TEST_F(ConfigDialogTest, CancelAndUlosChangeNothing) {
    // An empty optional stands for the user cancelling the font or colour choice.
    desktop.answerFont(std::nullopt);
    runConfig([](QWidget* dialog) { clickOn(child<QPushButton>(dialog, "buttonOk")); });
    desktop.answerColor(std::nullopt);
    runConfig([](QWidget* dialog) {
        QRadioButton* back = child<QRadioButton>(dialog, "Option2");
        // Clicks at the round mark near the left edge, because a radio button wider than its label
        // need not react in its middle.
        clickOn(back, QPoint(4, back->height() / 2));
        clickOn(child<QPushButton>(dialog, "buttonOk"));
    });
    // Starts at a value other than 3, so a handler that never ran fails the check.
    int answer = -1;
    runConfig([&](QWidget* dialog) {
        clickOn(child<QPushButton>(dialog, "buttonExit"));
        answer = qobject_cast<ConfigDialog*>(dialog)->dialogAnswer();
    });
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(pane()->font().family(), "System");
    EXPECT_EQ(pane()->palette().color(QPalette::Text), Green);
    EXPECT_EQ(pane()->palette().color(QPalette::Base), Black);
    for (const char* key : {"FontName", "FontSize", "ForeColor", "BackColor"})
        EXPECT_EQ(bbs(key), "<absent>") << key;
}

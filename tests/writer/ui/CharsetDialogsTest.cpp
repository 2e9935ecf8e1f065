/*
 * Drives the dialogs for character set and quote style as a user would. exec() blocks until the
 * dialog closes, so each test first registers a callback with onNextModal that looks at the open
 * window, clicks an option and then a closing button. The state left in the dialog object, and for
 * the quote style also the settings file, is checked after exec() has returned. The dialogs differ
 * in when a choice takes effect, and the case tables pin that down.
 */
#include "packet/IniFile.h"
#include "support/ScriptedDesktop.h"
#include "support/ui/ModalDriver.h"
#include "writer/ui/CharsetDialog.h"
#include "writer/ui/QuoteDialog.h"
#include "writer/ui/Skandit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::child;
using palvex::test::onNextModal;
using palvex::test::ScriptedDesktop;

namespace {

// ASSERT_NE needs a function returning void. On failure it leaves this helper but not its caller,
// so the callback goes on with its next click.
void click(QWidget* window, const char* name) {
    auto button = child<QAbstractButton>(window, QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    // Near the left edge: a radio button answers only on its indicator and caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

// A button that is not found counts as not checked.
bool isChecked(QWidget* window, const char* name) {
    auto button = child<QRadioButton>(window, QString::fromLatin1(name));
    return button && button->isChecked();
}

} // namespace

TEST(Skandit, OpensOnIbmAndOkSetsTheChosenSet) {
    ScriptedDesktop desktop;
    struct Case {
        const char* option; // clicked before the closing button; null: none
        const char* closer;
        CharsetFlags before;
        CharsetFlags after;
    };
    // The dialog opens on IBM whatever set was in force, so OK without a click changes set7 to
    // set8. The last case chooses ISO but leaves with buttonExit, and the flags from before
    // remain.
    const Case cases[] = {
        {nullptr, "buttonOk", {true, false, false}, {false, true, false}},
        {"optionSf7", "buttonOk", {false, false, true}, {true, false, false}},
        {"optionIso", "buttonOk", {false, true, false}, {false, false, true}},
        {"optionIso", "buttonExit", {true, false, false}, {true, false, false}},
    };
    for (const Case& c : cases) {
        Skandit dialog(c.before, "Pulu BBS", desktop);
        bool openedOnIbm = false;
        onNextModal(
            [&](QWidget* w) {
                openedOnIbm = isChecked(w, "optionIbm") && !isChecked(w, "optionIso") &&
                              !isChecked(w, "optionSf7");
                if (c.option)
                    click(w, c.option);
                click(w, c.closer);
            },
            "Skandit");
        dialog.exec();
        const CharsetFlags flags = dialog.flags();
        EXPECT_TRUE(openedOnIbm);
        EXPECT_EQ(dialog.windowTitle(), "Pulu BBS");
        EXPECT_EQ(flags.set7, c.after.set7) << c.closer;
        EXPECT_EQ(flags.set8, c.after.set8) << c.closer;
        EXPECT_EQ(flags.set9, c.after.set9) << c.closer;
    }
}

// The caption is the BBS's name, its packet bytes read through the set
// selected: a PC-set name reads right on "I&BM", where the dialog opens.
TEST(Skandit, TheCaptionReadsTheNameThroughTheSelectedSet) {
    ScriptedDesktop desktop;
    // Each character of the string stands for one packet byte. Byte 8E is Ä in the PC set, while
    // the 7-bit set leaves it alone and reads the brackets as letters, turning "[7]" into "Ä7Å".
    const QString name = QString::fromLatin1("Kellarin \x8Enilinja [7]");
    // The last expected caption is written as two literals because a hex escape takes in every hex
    // digit that follows; in one piece the 7 would become part of the escape.
    const struct {
        const char* option; // clicked before the caption is read; null: none
        QString caption;
    } cases[] = {
        {nullptr, QString::fromUtf8("Kellarin Änilinja [7]")},
        {"optionIso", QString::fromLatin1("Kellarin \x8Enilinja [7]")},
        {"optionSf7", QString::fromLatin1("Kellarin \x8Enilinja \xC4"
                                          "7\xC5")},
    };
    for (const auto& c : cases) {
        Skandit dialog(CharsetFlags(), name, desktop);
        QString caption;
        onNextModal(
            [&](QWidget* w) {
                if (c.option)
                    click(w, c.option);
                caption = w->windowTitle();
                click(w, "buttonExit");
            },
            "Skandit");
        dialog.exec();
        EXPECT_EQ(caption, c.caption) << (c.option ? c.option : "optionIbm");
    }
}

// The sets are numbered 7, 8 and 9 for 7-bit, IBM and ISO, and with 0 no option is checked. Unlike
// in Skandit, buttonExit does not undo a choice: 0 with a click on IBM ends as 8.
TEST(CharsetDialog, OpensOnTheCurrentSetAndAClickSetsItAtOnce) {
    ScriptedDesktop desktop;
    struct Case {
        int before;
        const char* shown; // the option checked on opening; null: none
        const char* option;
        const char* closer;
        int after;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, "buttonOk", 0},
        {0, nullptr, "optionIbm", "buttonExit", 8},
        {7, "option7bit", nullptr, "buttonExit", 7},
        {9, "optionIso", "option7bit", "buttonOk", 7},
    };
    for (const Case& c : cases) {
        CharsetDialog dialog(c.before, desktop);
        QStringList checked;
        // No case expects -1, so it shows up if the value was never read during the click.
        int duringClick = -1;
        onNextModal(
            [&](QWidget* w) {
                // Collecting the names of the checked options proves in one comparison that the
                // expected one is checked and the others are not.
                for (const char* name : {"optionIso", "optionIbm", "option7bit"})
                    if (isChecked(w, name))
                        checked << name;
                if (c.option) {
                    click(w, c.option);
                    // Read before the closing button is clicked, so the new value can come from
                    // nothing but the option.
                    duringClick = dialog.fileCharset();
                }
                click(w, c.closer);
            },
            "charsetter");
        dialog.exec();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Valitse kirjainmääritykset"));
        EXPECT_EQ(checked, c.shown ? QStringList{c.shown} : QStringList()) << c.before;
        if (c.option) {
            EXPECT_EQ(duringClick, c.after);
        }
        EXPECT_EQ(dialog.fileCharset(), c.after);
    }
}

TEST(QuoteDialog, OkWritesTheStyleAndUlosKeepsItForTheRunOnly) {
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    struct Case {
        bool before;
        const char* option;
        const char* closer;
        bool after;
        QByteArray line; // the Quote line in the file afterwards; empty: none
    };
    // The style is written as a number, -1 for initials and 0 for plain, with a blank in the place
    // of the sign: "Quote= 0". Closing with buttonExit changes the dialog's value but writes no
    // line.
    const Case cases[] = {
        {false, "optionInitials", "buttonExit", true, ""},
        {false, "optionInitials", "buttonOk", true, "Quote=-1"},
        {true, "optionPlain", "buttonOk", false, "Quote= 0"},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so a line written by an earlier case has to go before the
        // next one starts.
        QFile::remove(settingsFile(dir.path()).path());
        QuoteDialog dialog(c.before, dir.path(), "Pulu BBS", desktop);
        bool openedOnCurrent = false;
        onNextModal(
            [&](QWidget* w) {
                openedOnCurrent = isChecked(w, c.before ? "optionInitials" : "optionPlain");
                click(w, c.option);
                click(w, c.closer);
            },
            "quote");
        dialog.exec();
        EXPECT_TRUE(openedOnCurrent);
        EXPECT_EQ(dialog.quoteInitials(), c.after);
        QFile file(settingsFile(dir.path()).path());
        // A file that does not exist reads as empty, which is a valid outcome for the case that
        // stores nothing.
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (c.line.isEmpty()) {
            EXPECT_FALSE(content.contains("Quote")) << content.toHex().data();
        } else {
            EXPECT_TRUE(content.contains("[Pulu BBS]\r\n" + c.line + "\r\n"))
                << content.toHex().data();
        }
    }
}

TEST(QuoteDialog, AStyleThatCannotBeStoredIsReported) {
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    // A directory in the settings file's place cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("PALVEX.INI"));
    QuoteDialog dialog(false, dir.path(), "Pulu BBS", desktop);
    onNextModal(
        [&](QWidget* w) {
            click(w, "optionInitials");
            click(w, "buttonOk");
        },
        "quote");
    // The answer must be queued before exec(), because the error message appears while the dialog
    // is still running.
    desktop.answerMessage(MsgAnswer::Ok);
    dialog.exec();
    EXPECT_TRUE(dialog.quoteInitials()); // the style holds for the rest of the run
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text, "Fataali virhe kirjoitettaessa PALVEX.INI -tiedostoon.");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);
}

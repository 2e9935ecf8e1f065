/*
 * Drives the area picker, the text input box and the user list window as a user would, and checks
 * what they return, which message boxes they raise and what they leave on disk. A modal exec()
 * blocks until its window closes, so a test registers its handler with onNextModal first and then
 * calls exec(). The handler presses keys and buttons and copies what it sees into captured locals,
 * which are checked once exec() has returned. Message boxes get their answers from
 * ScriptedDesktop, where they too are queued before exec(). Tests on SessionFixture work on a user
 * list file in a temporary directory, while the picker tests hand their areas to setAreas.
 */
#include "packet/AreaTable.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/SessionFiles.h"
#include "support/PacketBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"
#include "writer/ui/AreaPickerDialog.h"
#include "writer/ui/InputBox.h"
#include "writer/ui/Users.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;
using palvex::test::child;
using palvex::test::OmenPacket;
using palvex::test::onNextModal;
using palvex::test::ScriptedDesktop;

namespace {

// Must stay void, because ASSERT_NE returns from the function it stands in. A missing button
// therefore fails the test and ends only this helper; the calling handler goes on to its next
// step, which is usually the click that closes the window.
void click(QWidget* window, const char* name) {
    auto button = child<QPushButton>(window, QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// One record of the user list file: a length byte, then the name without a terminator. "Liisa"
// becomes the byte 5 and five letters, six bytes in all. The length is counted in bytes and has to
// fit in one, so names passed here must stay short.
QByteArray entry(const QByteArray& name) {
    return char(name.size()) + name;
}

// A null combo gives an empty list, so a failed lookup shows up as a mismatch in the comparison
// instead of a crash.
QStringList items(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The directory is declared first and so is destroyed last, after the session and the desktop that
// may refer to it. The session is optional because it is only built in SetUp, from the directory's
// path. It starts with an empty message index and an empty area list, so whatever a test needs
// beyond the BBS name it has to write to disk itself.
struct SessionFixture : ::testing::Test {
    QTemporaryDir dir;
    std::optional<OpenSession> session;
    ScriptedDesktop desktop;
    void SetUp() override {
        session.emplace(dir.path(), "01", MessageIndex(), AreaList(),
                        SessionBbs{"Pulu BBS", QString(), CharsetFlags{false, false, true}});
    }
    QString usersFile() const { return usersFilePath(dir.path(), "01"); }
};

} // namespace

TEST(AreaPicker, ChoosesAnAreaOrLeaves) {
    ScriptedDesktop desktop;
    OmenPacket packet;
    // The three areas differ in what the test depends on: 261 does not fit in one byte, and type
    // 75 is the one expected to read "Julkinen/SysOp" and to set SysopArea.
    packet.area(3, "YLEINEN", 9).area(261, "SYSOP", 75).area(12, "LUKU", 0);
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("SYSTEM01.BBS"), packet.systemFile());
    const AreaListLoad load = loadAreaList(QDir(dir.path()).filePath("SYSTEM01.BBS"), {});

    AreaPickerDialog picker(desktop);
    picker.setAreas(load.areas, load.pickerEntries);
    EXPECT_EQ(picker.windowTitle(), ProgramTitle);

    // "&OK" without a choice leaves the window open; "&Ulos" then closes it.
    bool stayedOpen = false;
    onNextModal(
        [&](QWidget* w) {
            EXPECT_EQ(child<QComboBox>(w, "areaList")->currentText(), QString());
            click(w, "buttonOk");
            // Read inside the handler, since by the time exec() returns the window is closed
            // either way.
            stayedOpen = w->isVisible();
            click(w, "buttonExit");
        },
        "selboard");
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(picker.choice().DialogAnswer);
    EXPECT_EQ(picker.choice().ChosenAreaNumber, 0);

    // The same dialog object is run again on purpose: the rest of the test is about what one
    // picker carries from one exec() to the next. Index 1 is the second area added to the packet,
    // SYSOP with number 261.
    onNextModal(
        [&](QWidget* w) {
            child<QComboBox>(w, "areaList")->setCurrentIndex(1);
            click(w, "buttonOk");
        },
        "selboard");
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    const AreaChoice chosen = picker.choice();
    EXPECT_TRUE(chosen.DialogAnswer);
    EXPECT_EQ(chosen.ChosenAreaName, "SYSOP");
    EXPECT_EQ(chosen.ChosenAreaNumber, 261);
    EXPECT_EQ(chosen.ChosenAreaType, 75);
    EXPECT_EQ(chosen.Type.text, "Julkinen/SysOp");
    EXPECT_TRUE(chosen.Type.SysopArea);
    EXPECT_FALSE(picker.isVisible());

    // The list stays filled; "&Ulos" clears name and number but keeps the type.
    onNextModal(
        [&](QWidget* w) {
            EXPECT_EQ(child<QComboBox>(w, "areaList")->count(), 3);
            click(w, "buttonExit");
        },
        "selboard");
    picker.exec();
    EXPECT_FALSE(picker.choice().DialogAnswer);
    EXPECT_EQ(picker.choice().ChosenAreaNumber, 0);
    EXPECT_EQ(picker.choice().ChosenAreaName, QString());
    // Still 75 from the SYSOP choice two runs earlier, although name and number were reset.
    EXPECT_EQ(picker.choice().ChosenAreaType, 75);

    // Esc after a choice leaves as "&Ulos" does.
    onNextModal(
        [&](QWidget* w) {
            child<QComboBox>(w, "areaList")->setCurrentIndex(0);
            click(w, "buttonOk");
        },
        "selboard");
    // A fresh successful choice is needed first. Without it the number would already be 0 from the
    // previous exit, and the check after Esc would prove nothing.
    ASSERT_EQ(picker.exec(), QDialog::Accepted);
    ASSERT_EQ(picker.choice().ChosenAreaNumber, 3);
    onNextModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, "selboard");
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_FALSE(picker.choice().DialogAnswer);
    EXPECT_EQ(picker.choice().ChosenAreaNumber, 0);
    EXPECT_EQ(picker.choice().ChosenAreaName, QString());
}

TEST(AreaPicker, ListDropsDownWhenTabbedTo) {
    ScriptedDesktop desktop;
    AreaPickerDialog picker(desktop);
    // Area numbers are given as text with a leading space, and the choice returns them as
    // integers, so " 3" corresponds to 3.
    picker.setAreas({{"YLEINEN", " 3", 9}, {"POSTI", " 4", 9}}, {"YLEINEN", "POSTI"});
    // Both flags start at the value that fails the checks below, so a handler that never runs or
    // stops early cannot let the test pass.
    bool droppedBefore = true;
    bool droppedAfter = false;
    onNextModal(
        [&](QWidget* w) {
            auto list = child<QComboBox>(w, "areaList");
            auto ok = child<QPushButton>(w, "buttonOk");
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            // Focus is moved off the list with a reason other than Tab, so that the Backtab that
            // follows is a real keyboard arrival on the list.
            ok->setFocus(Qt::OtherFocusReason);
            droppedBefore = list->view()->isVisible();
            // Backwards from "&OK" lands on the list.
            QTest::keyClick(ok, Qt::Key_Backtab);
            droppedAfter = list->view()->isVisible();
            list->hidePopup();
            click(w, "buttonExit");
        },
        "selboard");
    picker.exec();
    EXPECT_FALSE(droppedBefore);
    EXPECT_TRUE(droppedAfter);
}

namespace {

// The area picker of three areas, driven by act once it is on screen;
// gives the chosen area's name, or nothing when it was left.
QString chooseAreaWith(AreaPickerDialog& picker,
                       const std::function<void(QWidget*, QComboBox*)>& act) {
    // Registers a handler that waits for the window to be active before act runs, because typed
    // keys depend on focus. Afterwards it allows up to 1000 ms for the window to close by itself.
    onNextModal(
        [&](QWidget* w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            act(w, child<QComboBox>(w, "areaList"));
            // A button pressed by its access key clicks a moment later.
            if (!QTest::qWaitFor([w] { return !w->isVisible(); }, 1000)) {
                // Rejecting here makes exec() return, so a picker that act failed to close becomes
                // a reported failure and not a test run that hangs.
                ADD_FAILURE() << "the area picker stayed open";
                picker.reject();
            }
        },
        "selboard");
    picker.exec();
    // DialogAnswer decides, not the name, so leaving the picker gives a null string, which
    // compares equal to QString() in the tests.
    return picker.choice().DialogAnswer ? picker.choice().ChosenAreaName : QString();
}

void setThreeAreas(AreaPickerDialog& picker) {
    picker.setAreas({{"YLEINEN", " 3", 9}, {"POSTI", " 4", 13}, {"OHJELMAT", " 1017", 9}},
                    {"YLEINEN", "POSTI", "OHJELMAT"});
}

// This overload makes a new picker for every call, so nothing chosen earlier can influence the
// result. Use the overload taking a picker when the state between two showings is what is being
// tested.
QString chooseAreaWith(const std::function<void(QWidget*, QComboBox*)>& act) {
    ScriptedDesktop desktop;
    AreaPickerDialog picker(desktop);
    setThreeAreas(picker);
    return chooseAreaWith(picker, act);
}

// The keys of a user who opens the list, goes one area down and takes it.
void oneAreaDownByKeys(QWidget*, QComboBox* list) {
    // Alt+Down opens the list, Down moves the highlight, Return takes the entry and closes the
    // list, and Alt+O then presses the OK button. The keys name no target widget, so the sequence
    // relies on the list having the focus when it starts.
    typeKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(isDropped(list));
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(isDropped(list));
    typeKey(Qt::Key_O, Qt::AltModifier);
}

} // namespace

TEST(AreaPicker, AnAreaChosenWithTheKeysIsTakenByAltO) {
    // With nothing chosen yet, opening the list and pressing Down once is expected to reach the
    // second entry, not the first.
    EXPECT_EQ(chooseAreaWith(oneAreaDownByKeys), "POSTI");
    // Shown again, the picker starts on its list, not on the button last
    // used, and one down from the area chosen last.
    ScriptedDesktop desktop;
    AreaPickerDialog picker(desktop);
    setThreeAreas(picker);
    EXPECT_EQ(chooseAreaWith(picker, oneAreaDownByKeys), "POSTI");
    // OK is clicked without touching the list, so POSTI can only come from the previous showing.
    // The run after this one starts from POSTI at index 1, and one step down gives OHJELMAT at
    // index 2.
    EXPECT_EQ(
        chooseAreaWith(picker,
                       [](QWidget* w, QComboBox*) { clickOn(child<QPushButton>(w, "buttonOk")); }),
        "POSTI");
    EXPECT_EQ(chooseAreaWith(picker, oneAreaDownByKeys), "OHJELMAT");
}

TEST(AreaPicker, AnAreaClickedWithTheMouseIsTakenByAClickOnOk) {
    EXPECT_EQ(chooseAreaWith([](QWidget* w, QComboBox* list) {
                  clickOn(list);
                  ASSERT_TRUE(isDropped(list));
                  // Entries count from 0, so 2 is the third area, OHJELMAT.
                  clickEntry(list, 2);
                  EXPECT_FALSE(isDropped(list));
                  clickOn(child<QPushButton>(w, "buttonOk"));
              }),
              "OHJELMAT");
}

TEST(AreaPicker, EscClosesTheListThenTheKeysReachTheButtons) {
    // Tabbed to, chosen, then Esc leaves the list with that area and Alt+O takes it.
    EXPECT_EQ(chooseAreaWith([](QWidget* w, QComboBox* list) {
                  // A picker starts with the focus on its list, so the focus has to be put on the
                  // button before Shift+Tab can arrive at the list and drop it down.
                  child<QPushButton>(w, "buttonOk")->setFocus();
                  typeKey(Qt::Key_Tab, Qt::ShiftModifier);
                  ASSERT_TRUE(isDropped(list));
                  typeKey(Qt::Key_Down);
                  typeKey(Qt::Key_Return);
                  clickOn(list);
                  ASSERT_TRUE(isDropped(list));
                  // The highlight is now on OHJELMAT, but Esc closes the list without taking it.
                  // The earlier Return had already chosen POSTI, and that is what Alt+O must
                  // deliver.
                  typeKey(Qt::Key_Down);
                  typeKey(Qt::Key_Escape);
                  EXPECT_FALSE(isDropped(list));
                  typeKey(Qt::Key_O, Qt::AltModifier);
              }),
              "POSTI");
    // A second Esc leaves the picker without an area.
    EXPECT_EQ(chooseAreaWith([](QWidget*, QComboBox* list) {
                  clickOn(list);
                  ASSERT_TRUE(isDropped(list));
                  typeKey(Qt::Key_Escape);
                  EXPECT_FALSE(isDropped(list));
                  // The list is closed by now, so this Esc reaches the dialog itself and rejects
                  // it.
                  typeKey(Qt::Key_Escape);
              }),
              QString());
}

TEST(AreaPicker, ThreeHundredAreasListNumbersFromThe257th) {
    ScriptedDesktop desktop;
    AreaList areas;
    QStringList entries;
    for (int i = 0; i < 300; ++i) {
        areas.append({QStringLiteral("Alue%1").arg(i), QStringLiteral(" %1").arg(i), 9});
        // The entries for indexes 0 to 255 show the name and those from 256 on show the number.
        // Entry 255 is therefore "Alue255" and entry 256 is " 256".
        entries << (i < 256 ? areas.last().name : areas.last().number);
    }
    AreaPickerDialog picker(desktop);
    picker.setAreas(areas, entries);
    onNextModal(
        [&](QWidget* w) {
            // Index 280 lies in the numbered part, where the entry reads " 280". The result must
            // still carry the name "Alue280", so the picker has to look the area up and cannot
            // simply return the text shown.
            child<QComboBox>(w, "areaList")->setCurrentIndex(280);
            click(w, "buttonOk");
        },
        "selboard");
    picker.exec();
    auto list = picker.findChild<QComboBox*>("areaList");
    EXPECT_EQ(list->itemText(255), "Alue255");
    EXPECT_EQ(list->itemText(256), " 256");
    EXPECT_EQ(picker.choice().ChosenAreaName, "Alue280");
    EXPECT_EQ(picker.choice().ChosenAreaNumber, 280);
}

TEST_F(SessionFixture, InputBoxOkEnterCancelAndEscape) {
    struct Case {
        const char* action; // a button, or "escape" or "enter" in the text box
        QString result;
    };
    // All four cases type the new text before leaving, so the empty result for Cancel and Esc
    // shows that the typed text is dropped. It also shows that the old text "Vanha" is not
    // returned in its place.
    for (const Case& c : {Case{"buttonOk", "Uusi aihe"}, Case{"enter", "Uusi aihe"},
                          Case{"buttonCancel", ""}, Case{"escape", ""}}) {
        InputBox box(*session, desktop);
        box.setWindowTitle("Aihe");
        box.setPrompt("Anna aihe");
        box.setText("Vanha");
        box.setSearchVisible(false);
        QString shownText;
        onNextModal(
            [&](QWidget* w) {
                auto text = child<QLineEdit>(w, "textBox");
                shownText = text->text();
                text->setText("Uusi aihe");
                // Wrapping in QByteArray compares the characters; comparing two const char
                // pointers directly would compare addresses.
                if (QByteArray(c.action) == "escape")
                    QTest::keyClick(text, Qt::Key_Escape);
                else if (QByteArray(c.action) == "enter")
                    QTest::keyClick(text, Qt::Key_Return);
                else
                    click(w, c.action);
            },
            "inputpoksi");
        box.exec();
        EXPECT_EQ(shownText, "Vanha");
        EXPECT_EQ(box.InputResult(), c.result) << c.action;
    }
}

TEST_F(SessionFixture, SearchPicksANameFromTheUserList) {
    writeFile(usersFile(), entry("Liisa") + entry("Matti Virtanen"));
    InputBox box(*session, desktop);
    QString usersCaption;
    QStringList names;
    // Handlers are nested in the order the windows appear: the input box, then Users opened by its
    // search button. Each is registered before the click that brings up its window, since one set
    // after the click would come too late.
    onNextModal(
        [&](QWidget* w) {
            onNextModal(
                [&](QWidget* u) {
                    usersCaption = u->windowTitle();
                    auto list = child<QComboBox>(u, "nameList");
                    names = items(list);
                    // The input box comes up once more after a name is taken from Users, so its
                    // second handler has to be waiting before OK is clicked below. It presses OK
                    // without editing, which makes the chosen name the result.
                    onNextModal([&](QWidget* again) { click(again, "buttonOk"); }, "inputpoksi");
                    list->setCurrentIndex(1);
                    click(u, "buttonOk");
                },
                "Users");
            click(w, "buttonSearch");
        },
        "inputpoksi");
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_EQ(usersCaption, "Pulu BBS - kirjoittajat");
    EXPECT_EQ(names, QStringList({"Liisa", "Matti Virtanen"}));
    EXPECT_EQ(box.InputResult(), "Matti Virtanen");
}

TEST_F(SessionFixture, RemovingANameThatBeginsALongerName) {
    // The longer name stands first in the file, so a search that matched only the beginning of a
    // name, or ignored the length byte, would hit "Matti Virtanen" before "Matti".
    writeFile(usersFile(), entry("Matti Virtanen") + entry("Matti") + entry("Liisa"));
    Users users(*session, desktop);
    QStringList after;
    onNextModal(
        [&](QWidget* w) {
            auto list = child<QComboBox>(w, "nameList");
            // Typed into the edit field without selecting an entry, so removal has to find the
            // name by its text.
            list->setEditText("Matti");
            click(w, "buttonRemove");
            after = items(list);
            click(w, "buttonExit");
        },
        "Users");
    desktop.answerMessage(MsgAnswer::Ok);
    users.exec();
    // ASSERT and not EXPECT, because the checks below index the first call and must not run on an
    // empty list.
    ASSERT_EQ(desktop.calls().size(), 1);
    const auto& question = desktop.calls()[0];
    EXPECT_EQ(question.text.toStdString(),
              "Haluatko varmasti poistaa käyttäjän\n\rnimeltä Matti\n\r "
              "luettelosta?");
    EXPECT_EQ(question.title, QString::fromUtf8("Käyttäjän poisto"));
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(after, QStringList({"Matti Virtanen", "Liisa"}));
    // The window and the file are checked separately. The file must lose exactly the six bytes of
    // the "Matti" record, with the other records unchanged and in their old order.
    EXPECT_EQ(readFile(usersFile()), entry("Matti Virtanen") + entry("Liisa"));
}

TEST_F(SessionFixture, RemovalOfAMissingOrRefusedName) {
    const QByteArray list = entry("Matti Virtanen") + entry("Liisa");
    writeFile(usersFile(), list);
    Users users(*session, desktop);
    // Answers are queued in the order the boxes will appear. "Matti" is only the beginning of a
    // stored name, so it counts as not found and raises an information box, not the removal
    // question.
    desktop.answerMessage(MsgAnswer::Ok);     // the not-found box
    desktop.answerMessage(MsgAnswer::Cancel); // the question for Liisa
    onNextModal(
        [&](QWidget* w) {
            auto names = child<QComboBox>(w, "nameList");
            names->setEditText("Matti");
            click(w, "buttonRemove");
            names->setEditText("Liisa");
            click(w, "buttonRemove");
            click(w, "buttonExit");
        },
        "Users");
    users.exec();
    ASSERT_EQ(desktop.calls().size(), 2);
    EXPECT_EQ(desktop.calls()[0].text, QString::fromUtf8("Matti\n\r-nimistä käyttäjää ei löydy."));
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Information);
    // Neither attempt may touch the file: the first found nothing and the second was refused.
    EXPECT_EQ(readFile(usersFile()), list);
}

TEST_F(SessionFixture, DestroyAsksAndDeletesTheList) {
    writeFile(usersFile(), entry("Liisa"));
    // Cancel has to come first. It leaves the file in place for the second pass, whereas after Ok
    // there would be no list left to refuse.
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
        // Drops what the previous pass recorded, so that index 0 below is the question of this
        // pass.
        desktop.clear();
        desktop.answerMessage(answer);
        if (answer == MsgAnswer::Ok)
            desktop.answerMessage(MsgAnswer::Ok); // the list is gone
        Users users(*session, desktop);
        // Starts at -1 because 0 is the expected count after the list is destroyed and could hide
        // a handler that never ran.
        int leftInList = -1;
        onNextModal(
            [&](QWidget* w) {
                click(w, "buttonDestroy");
                leftInList = child<QComboBox>(w, "nameList")->count();
                click(w, "buttonExit");
            },
            "Users");
        users.exec();
        // value(0) yields a default object when no box was raised, so the checks fail without an
        // index out of range. It returns a copy, which the const reference keeps alive to the end
        // of the pass.
        const auto& question = desktop.calls().value(0);
        EXPECT_EQ(question.text, "Haluatko varmasti tuhota koko luettelon?");
        EXPECT_EQ(question.title, QString::fromUtf8("Käyttäjäluettelon tuhoaminen"));
        EXPECT_EQ(question.icon, MsgIcon::Stop);
        if (answer == MsgAnswer::Cancel) {
            EXPECT_EQ(leftInList, 1);
            EXPECT_TRUE(QFile::exists(usersFile()));
        } else {
            EXPECT_EQ(desktop.messages().value(1), QString::fromUtf8("Käyttäjäluettelo tuhottu."));
            EXPECT_EQ(leftInList, 0);
            EXPECT_FALSE(QFile::exists(usersFile()));
        }
    }
}

TEST_F(SessionFixture, UpdateAddsThePacketsSenders) {
    OmenPacket packet;
    packet.area(1, "A");
    packet.message(1, 1, "Liisa", "Kaikki", "a", "t");
    packet.message(2, 1, "Ville", "Liisa", "b", "t");
    packet.write(dir.path());
    // The session holds an empty index, so the senders have to come from the files in the
    // directory. This builds the index file from the messages just written, and the test stops
    // here if that fails.
    ASSERT_TRUE(buildIndex(messageFilePath(dir.path(), "01"), indexFilePath(dir.path(), "01"),
                           session->charset(), "x")
                    .ok());
    // Differs from the sender "Liisa" only in case. The expected result {"liisa", "Ville"} shows
    // that names are matched without regard to case, that the stored spelling stays and that new
    // names go to the end. "Kaikki" only receives a message and is not added.
    writeFile(usersFile(), entry("liisa"));
    Users users(*session, desktop);
    QStringList names;
    onNextModal(
        [&](QWidget* w) {
            click(w, "buttonUpdate");
            names = items(child<QComboBox>(w, "nameList"));
            click(w, "buttonExit");
        },
        "Users");
    desktop.answerMessage(MsgAnswer::Ok);
    users.exec();
    EXPECT_EQ(desktop.messages(), QStringList{QString::fromUtf8("Käyttäjätiedosto päivitetty.")});
    EXPECT_EQ(names, QStringList({"liisa", "Ville"}));
    EXPECT_GE(desktop.busyCalls(), 1);
    // Every busy state entered during the update must also have been left.
    EXPECT_EQ(desktop.busyDepth(), 0);
}

TEST_F(SessionFixture, HelpButtonOpensTheHelpFile) {
    desktop.setRunPrograms(false);
    // The reply to the program start is queued before the help button is clicked; the test then
    // looks only at the recorded command line.
    desktop.answerProgram(ProgramStart{{}, true, false, 0, QString()});
    Users users(*session, desktop);
    onNextModal(
        [&](QWidget* w) {
            click(w, "buttonHelp");
            click(w, "buttonExit");
        },
        "Users");
    users.exec();
    EXPECT_EQ(desktop.programCommandLines(), QStringList{"Winhelp.exe zuv.hlp"});
}

TEST_F(SessionFixture, DamagedListIsReportedAndDeleted) {
    // The escape ends at "s", which is not a hex digit, so this is the single byte 32 followed by
    // five letters. The record promises 32 bytes and the file ends after 5.
    writeFile(usersFile(), entry("Liisa") + "\x20short");
    desktop.answerMessage(MsgAnswer::Ok);
    Users users(*session, desktop);
    // No handler is registered, because exec() is expected to reject by itself once the message is
    // answered. The whole file goes, including the intact "Liisa" record.
    EXPECT_EQ(users.exec(), QDialog::Rejected);
    EXPECT_EQ(desktop.messages(),
              QStringList{QString::fromUtf8(
                  "Käyttäjäluettelossa virhe. Kaikki eivät mahdu Combo-listaan tai luettelo on "
                  "vaurioitunut. Poistetaan koko tiedosto.")});
    EXPECT_FALSE(QFile::exists(usersFile()));
}

TEST_F(SessionFixture, NearlyFullListWarnsAndIsStillShown) {
    // The two sizes sit on either side of the limit: 60000 bytes give no warning and 60001 bytes
    // do.
    for (int size : {60000, 60001}) {
        desktop.clear();
        // Entries of 100 bytes (99 characters) and one shorter entry to reach the size.
        QByteArray list;
        int n = 0;
        while (list.size() + 100 <= size)
            list += entry(QByteArray::number(n++).rightJustified(99, 'x'));
        if (list.size() < size)
            list += entry(QByteArray(size - list.size() - 1, 'y'));
        ASSERT_EQ(list.size(), size);
        writeFile(usersFile(), list);
        // Queued only when a warning is expected; the messages are compared with an empty list for
        // 60000.
        if (size > 60000)
            desktop.answerMessage(MsgAnswer::Ok); // the warning
        Users users(*session, desktop);
        int shown = 0;
        onNextModal(
            [&](QWidget* w) {
                shown = child<QComboBox>(w, "nameList")->count();
                click(w, "buttonExit");
            },
            "Users");
        users.exec();
        // 600 entries for 60000 bytes and 601 for 60001, so the record with the empty name counts
        // as an entry and the warning does not shorten the list.
        EXPECT_EQ(shown, n + (size % 100 ? 1 : 0)) << size;
        const QStringList expected =
            size > 60000 ? QStringList{QString::fromUtf8(
                               "Käyttäjille varattu alue lähes täynnä. Poista joitakin nimiä "
                               "luettelosta tai tuhoa koko tiedosto.")}
                         : QStringList();
        EXPECT_EQ(desktop.messages(), expected) << size;
    }
}

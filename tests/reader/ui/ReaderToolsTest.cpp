/*
 * Drives the reader's mail menu by keyboard and mouse and checks what its dialogs show, what they
 * ask and what they leave on disk. Message boxes and input prompts go to a scripted desktop that
 * records each call, while real dialogs are worked by a handler set with onNextModal. Both have to
 * be set up before mailCommand, because the dialog opens and closes inside that call; the lines
 * after it then read the files, the status panel and the palette. The fixture supplies the session
 * directory, and each test begins by opening a packet with open.
 */
#include "packet/ReplyFiles.h"
#include "packet/SessionFileNames.h"
#include "reader/ReaderSession.h"
#include "reader/SkipList.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The reader on a session, driven as the user drives it.
struct ReaderTools : ReaderWindowTest<> {
    // A command of the "&Sähköposti" menu by its access letter.
    void mailCommand(Qt::Key letter) { choose(Qt::Key_S, letter); }
    QString statusPanel() { return panel("Panel3D3"); }
    // The "01" picks the list file belonging to the session under test; select01.cnf further down
    // carries the same number.
    QString skipPath() { return path(skipListFileName("01")); }
    QString trashPath() { return path(trashListFileName("01")); }
    // Empty when nothing has been asked yet, since last() must not be called on an empty list. A
    // test that expects a title then fails on the comparison.
    QString lastTitle() {
        return desktop.calls().isEmpty() ? QString() : desktop.calls().last().title;
    }
};

// The skip and trash dialogs swap between an adding and an editing view inside one window, so the
// frame's title is one way to tell which view is up.
QString caption(QWidget* w, const char* name) {
    return child<QGroupBox>(w, name)->title();
}

// Message 4 of area 2 (sysop) first, then areas 1 and 2 as sixMessages has
// them, and a last area above 255.
OmenPacket sysopPacket() {
    // 300 is 0x12C and needs two bytes, 2C and 01, so a move to it shows whether the order keeps
    // the high byte. Being the last area, it is also where End lands in the area picker.
    OmenPacket p = sixMessages();
    p.area(300, "VIIMEINEN ALUE", 9);
    return p;
}

} // namespace

TEST_F(ReaderTools, SkipFormAddsTheSubjectOnceAndRemovesIt) {
    open();
    onNextModal(
        [this](QWidget* w) {
            EXPECT_FALSE(reader->palette()->isVisible());
            EXPECT_EQ(w->windowTitle(), "Testi-BBS");
            EXPECT_EQ(caption(w, "Frame3D1"), "Poista aihe seuraavasta viestipaketista");
            EXPECT_EQ(child<QLabel>(w, "Panel3D1")->text(), "Yksi");
            EXPECT_FALSE(child<QComboBox>(w, "Combo1")->isVisible());
            EXPECT_FALSE(child<QPushButton>(w, "Command4")->isVisible());
            // Adding a new subject closes the dialog by itself: the handler clicks nothing more,
            // and mailCommand returns to the file check below.
            clickOn(child<QPushButton>(w, "Command1"));
        },
        "SkipForm");
    mailCommand(Qt::Key_P);
    EXPECT_EQ(readFile(skipPath()), skipRecord("Yksi"));
    EXPECT_TRUE(reader->palette()->isVisible());

    // Again: the dialog stays open with the notice; then the editing view.
    desktop.expectMessage("'Yksi' on jo luettelossa.");
    // The subject is already in the file from the first round, so Command1 gives the notice and
    // leaves the window up. Command2 then turns the same window to the editing view, where the add
    // button gives way to the remove button.
    onNextModal(
        [](QWidget* w) {
            clickOn(child<QPushButton>(w, "Command1"));
            EXPECT_TRUE(w->isVisible());
            clickOn(child<QPushButton>(w, "Command2"));
            EXPECT_EQ(caption(w, "Frame3D1"), "Aiheen poisto messupaketista");
            auto* list = child<QComboBox>(w, "Combo1");
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(list->placeholderText(), "Valitse aihe");
            EXPECT_TRUE(child<QPushButton>(w, "Command4")->isVisible());
            EXPECT_FALSE(child<QPushButton>(w, "Command1")->isVisible());
            ASSERT_EQ(list->count(), 1);
            clickArrow(list);
            clickEntry(list, 0);
            clickOn(child<QPushButton>(w, "Command4"));
            EXPECT_EQ(list->count(), 0);
            // Unlike a successful add, removing the last subject leaves the dialog open, so the
            // handler closes it with Command3.
            clickOn(child<QPushButton>(w, "Command3"));
        },
        "SkipForm");
    mailCommand(Qt::Key_P);
    // Removing the last subject takes the file away; an empty list is not left behind as an empty
    // file.
    EXPECT_FALSE(QFile::exists(skipPath()));
}

TEST_F(ReaderTools, RemovingWithoutAChoiceAsksBeforeTheWholeListGoes) {
    open();
    const QByteArray two = skipRecord("Eka") + skipRecord("Toka");
    writeFile(skipPath(), two);
    // The two answers are used in order: the first press of Command4 meets Cancel and must change
    // nothing, the second meets Ok and clears the list.
    desktop.expectMessage("Tyhjennetäänkö koko luettelo?", MsgAnswer::Cancel);
    desktop.expectMessage("Tyhjennetäänkö koko luettelo?", MsgAnswer::Ok);
    onNextModal(
        [this, two](QWidget* w) {
            clickOn(child<QPushButton>(w, "Command2"));
            auto* list = child<QComboBox>(w, "Combo1");
            EXPECT_EQ(list->count(), 2);
            // No entry has been picked in the combo box, and that is what turns Command4 from
            // removing one subject into the question about the whole list.
            clickOn(child<QPushButton>(w, "Command4"));
            EXPECT_EQ(desktop.calls().last().buttons, MsgButtons::OkCancel);
            // Cancel is the default, so a plain Return at the question would keep the list.
            EXPECT_EQ(desktop.calls().last().defaultAnswer, MsgAnswer::Cancel);
            // Compared byte for byte with what was written before the dialog opened, so a
            // cancelled question may not even rewrite the file.
            EXPECT_EQ(readFile(skipPath()), two);
            EXPECT_EQ(list->count(), 2);
            clickOn(child<QPushButton>(w, "Command4"));
            EXPECT_FALSE(QFile::exists(skipPath()));
            EXPECT_EQ(list->count(), 0);
            clickOn(child<QPushButton>(w, "Command3"));
        },
        "SkipForm");
    mailCommand(Qt::Key_P);
}

TEST_F(ReaderTools, TrashFormWithoutAFileExplainsAndClosesWhenEmptied) {
    open();
    const QString explanation = QStringLiteral(
        "Roskakoritiedostoa ei löydy. Voit luoda tiedoston painamalla Lisää -nappia. Otsikossa "
        "mainittu henkilö lisätään tällöin roskakoriin, etkä saa kyseiseltä henkilöltä enää "
        "viestejä.");
    desktop.expectMessage(explanation);
    onNextModal(
        [](QWidget* w) {
            EXPECT_EQ(caption(w, "Frame3D1"), "Roskakori");
            EXPECT_EQ(child<QLabel>(w, "Panel3D1")->text(), "Matti");
            // With no trash file there is nothing to edit: Command2 brings up the explanation, and
            // the dialog goes back to adding.
            clickOn(child<QPushButton>(w, "Command2"));
            // Back in the adding view.
            EXPECT_TRUE(child<QPushButton>(w, "Command1")->isVisible());
            EXPECT_FALSE(child<QPushButton>(w, "Command4")->isVisible());
            clickOn(child<QPushButton>(w, "Command1"));
        },
        "trashform");
    mailCommand(Qt::Key_R);
    EXPECT_EQ(readFile(trashPath()), "Matti\r\n");

    // Two names, so that the first removal leaves one and the second empties the list; the two
    // cases end differently.
    writeFile(trashPath(), "Aapo\r\nMatti\r\n");
    onNextModal(
        [this](QWidget* w) {
            clickOn(child<QPushButton>(w, "Command2"));
            auto* list = child<QComboBox>(w, "Combo1");
            EXPECT_EQ(list->placeholderText(), "Valitse henkilö");
            clickArrow(list);
            clickEntry(list, 0);
            clickOn(child<QPushButton>(w, "Command4"));
            // The file is rewritten at each removal, while the dialog is still open, and not when
            // it closes.
            EXPECT_EQ(readFile(trashPath()), "Matti\r\n");
            EXPECT_EQ(list->placeholderText(), "Select Person");
            EXPECT_TRUE(w->isVisible());
            clickArrow(list);
            clickEntry(list, 0);
            // This removes the last name. The handler has no closing click after it, because the
            // trash dialog closes itself once emptied, where the skip dialog stays open.
            clickOn(child<QPushButton>(w, "Command4"));
        },
        "trashform");
    mailCommand(Qt::Key_R);
    EXPECT_FALSE(QFile::exists(trashPath()));
}

TEST_F(ReaderTools, RemoteSelectionRefusedWhenTheBbsDoesNotTakeIt) {
    open(); // SELECT:OFF
    desktop.expectMessage("Testi-BBS ei tue alueiden etävalintaa.");
    mailCommand(Qt::Key_E);
    // The refusal is a message box, so no modal handler is set; icon and title are read from the
    // recorded call.
    EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Stop);
    EXPECT_EQ(lastTitle(), "Alueiden etävalinta mahdotonta");
    EXPECT_TRUE(reader->palette()->isVisible());
}

TEST_F(ReaderTools, RemoteSelectionWithoutDeliveredAreasExplainsItself) {
    OmenPacket p = sixMessages();
    p.info = {QStringLiteral("SELECT:ON")};
    open(p);
    onNextModal(
        [](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Viestialueiden valinta");
            auto* chosen = child<QListWidget>(w, "List2");
            // List2 normally holds the chosen areas. Here its three rows carry the explanation
            // instead, and the three buttons that would act on it are disabled, leaving Command4
            // to close the window.
            ASSERT_EQ(chosen->count(), 3);
            EXPECT_EQ(chosen->item(0)->text(), "Testi-BBS");
            EXPECT_EQ(chosen->item(1)->text(), "ei salli alueiden");
            EXPECT_EQ(chosen->item(2)->text(), "valitsemista epäsuorasti");
            for (const char* b : {"Command1", "Command2", "Command3"})
                EXPECT_FALSE(child<QPushButton>(w, b)->isEnabled()) << b;
            EXPECT_EQ(child<QListWidget>(w, "List1")->count(), 2);
            clickOn(child<QPushButton>(w, "Command4"));
        },
        "Offlinebrd");
    mailCommand(Qt::Key_E);
}

TEST_F(ReaderTools, RemoteSelectionWritesTheChosenAreas) {
    OmenPacket p = sixMessages();
    // Written with a space after the colon, where the test above has none; both forms must open
    // the selection.
    p.info = {QStringLiteral("SELECT: ON")};
    p.areas.clear();
    // Twelve areas, of which area 1 alone has 73 in place of 9. List2 opens with one entry, the
    // one for area 1.
    for (int n = 1; n <= 12; ++n)
        p.area(n, n == 12 ? "VIIMEINEN" : "ALUE", n == 1 ? 73 : 9);
    open(p);
    // An older selection file has to exist for the overwrite question to come up; its text must be
    // gone at the end.
    writeFile(path("select01.cnf"), "vanha\r\n");
    desktop.expectMessage("Alue poistettu luettelosta");
    desktop.expectMessage("Alue on jo luettelossa");
    desktop.expectMessage("SELECT01.CNF -tiedosto on jo olemassa. Kirjoitetaanko päälle?");
    desktop.expectMessage("Viestialueiden valinta -tiedosto luotu.");
    onNextModal(
        [this](QWidget* w) {
            auto* all = child<QListWidget>(w, "List1");
            auto* chosen = child<QListWidget>(w, "List2");
            ASSERT_EQ(chosen->count(), 1);
            // Area 1 goes, areas 5 and 12 come, 12 twice.
            clickOn(chosen, chosen->visualItemRect(chosen->item(0)).center());
            clickOn(child<QPushButton>(w, "Command2"));
            EXPECT_EQ(lastTitle(), "ALUE");
            EXPECT_EQ(chosen->count(), 0);
            // Rows count from 0, so item 4 is area 5.
            clickOn(all, all->visualItemRect(all->item(4)).center());
            clickOn(child<QPushButton>(w, "Command1"));
            // Nothing is added by this second click on area 5. It puts the keyboard back in the
            // list after the button press, so that End moves to the last row, area 12.
            clickOn(all, all->visualItemRect(all->item(4)).center());
            typeKey(Qt::Key_End);
            EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "VIIMEINEN");
            clickOn(child<QPushButton>(w, "Command1"));
            // The second press on area 12 draws the "already in the list" message, and the count
            // stays at 2: areas 5 and 12.
            clickOn(child<QPushButton>(w, "Command1"));
            EXPECT_EQ(lastTitle(), "VIIMEINEN");
            EXPECT_EQ(chosen->count(), 2);
            clickOn(child<QPushButton>(w, "Command3"));
            clickOn(child<QPushButton>(w, "Command4"));
        },
        "Offlinebrd");
    mailCommand(Qt::Key_E);
    // One area number to a line, each with a space in front and CR LF behind.
    EXPECT_EQ(readFile(path("select01.cnf")), " 5\r\n 12\r\n");
}

TEST_F(ReaderTools, SysopOrdersOnlyInSysopAreas) {
    open();
    desktop.expectMessage("Sinulla ei ole SysOp -oikeuksia tällä alueella");
    // The reader still stands on the first message, whose area gives the user no sysop rights, so
    // the command ends in the message and no order file appears.
    mailCommand(Qt::Key_Y);
    EXPECT_FALSE(QFile::exists(path(replyHeaderFileName("01"))));
}

TEST_F(ReaderTools, MovingToTheLastAreaWritesTheOrderAndShowsMoved) {
    open(sysopPacket());
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_S); // message 4, area 2, where the user is sysop
    // The new subject is asked for before the move is reported, so the input call comes next to
    // last in the record and the message last.
    desktop.answerInput(QStringLiteral("Uusi otsikko"));
    desktop.expectMessage("Viesti numero  14\r\non siirretty alueelle ->\r\nVIIMEINEN ALUE ( 300)");
    onNextModal(
        [this](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "SysOp'in Valikko");
            EXPECT_FALSE(reader->palette()->isVisible());
            EXPECT_TRUE(child<QRadioButton>(w, "Option1")->isChecked());
            // The area picker opens inside the click on buttonOk, so its handler has to be set
            // before that click.
            onNextModal(
                [](QWidget* picker) {
                    typeKey(Qt::Key_End);
                    typeKey(Qt::Key_Return);
                    // Should Return leave the picker open, closing it here lets the click on
                    // buttonOk return, and the test fails on its checks instead of hanging.
                    if (picker->isVisible())
                        picker->close();
                },
                "selboard");
            clickOn(child<QPushButton>(w, "buttonOk"));
        },
        "SysOps");
    mailCommand(Qt::Key_Y);
    // Guards the index below: with fewer than two calls, size() - 2 would fall outside the list.
    ASSERT_GE(desktop.calls().size(), 2);
    const auto& input = desktop.calls()[desktop.calls().size() - 2];
    EXPECT_EQ(input.text, "Muuta viestin otsikkoa mikäli näet siihen aihetta.");
    EXPECT_EQ(input.title, "Otsikon muutos");
    EXPECT_EQ(input.defaultText, QString::fromUtf8("Neljä"));
    EXPECT_EQ(lastTitle(), "Pekka");
    EXPECT_EQ(statusPanel(), "Siirretty");
    EXPECT_TRUE(session.statusOnDisk(4) & StatusMoved);

    const QByteArray header = readFile(path(replyHeaderFileName("01")));
    ASSERT_EQ(header.size(), ReplyRecordSize);
    // The target area is split: 2C at offset 2 is the low byte of 300 and the 01 at offset 143 the
    // high one, 1 * 256 + 44. Offsets 3 and 4 hold message number 14, low byte first. The length
    // is passed because the bytes contain a zero.
    EXPECT_EQ(header.left(5), QByteArray("\x08\x02\x2c\x0e\x00", 5));
    EXPECT_EQ(header.mid(142, 2), QByteArray("\x00\x01", 2));
    // The subject is stored with its length in front: 0C is 12, the letters of "Uusi otsikko",
    // which makes 13 bytes.
    EXPECT_EQ(header.mid(41, 13), QByteArray("\x0cUusi otsikko"));
    // A key release in the pane keeps the word.
    key(Qt::Key_Down);
    EXPECT_EQ(statusPanel(), "Siirretty");
    EXPECT_TRUE(reader->palette()->isVisible());
}

TEST_F(ReaderTools, CancellingTheSubjectWritesNothing) {
    open(sysopPacket());
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_S);
    const QString before = statusPanel();
    // An empty optional stands for a cancelled prompt. The area has been picked by then, so this
    // shows that the pick alone neither writes an order nor marks the message.
    desktop.answerInput(std::nullopt);
    onNextModal(
        [](QWidget* w) {
            onNextModal(
                [](QWidget*) {
                    typeKey(Qt::Key_Down);
                    typeKey(Qt::Key_Return);
                },
                "selboard");
            clickOn(child<QPushButton>(w, "buttonOk"));
        },
        "SysOps");
    mailCommand(Qt::Key_Y);
    EXPECT_FALSE(QFile::exists(path(replyHeaderFileName("01"))));
    EXPECT_EQ(session.statusOnDisk(4) & StatusMoved, 0);
    EXPECT_EQ(statusPanel(), before);
}

TEST_F(ReaderTools, DeletingWritesTheOrderWithoutAQuestion) {
    open(sysopPacket());
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_S);
    desktop.expectMessage("Viesti numero  14\r\non poistettu.");
    onNextModal(
        [](QWidget* w) {
            auto* option = child<QRadioButton>(w, "Option2");
            // A radio button takes clicks on its mark and text, not on the blank space after them,
            // so the click goes near the left edge at mid-height.
            clickOn(option, QPoint(4, option->height() / 2));
            clickOn(child<QPushButton>(w, "buttonOk"));
        },
        "SysOps");
    mailCommand(Qt::Key_Y);
    EXPECT_EQ(statusPanel(), "Poistettu");
    EXPECT_TRUE(session.statusOnDisk(4) & StatusDeleted);
    const QByteArray header = readFile(path(replyHeaderFileName("01")));
    // The whole record is compared: after the area, the message number 14 and the name with its
    // length 5, each remaining byte must be zero. Replacing 11 bytes with 11 keeps the record's
    // size.
    QByteArray expected(ReplyRecordSize, '\0');
    expected.replace(0, 11, QByteArray("\x02\x02\x00\x0e\x00\x05Pekka", 11));
    EXPECT_EQ(header, expected);
}

// A PC-set BBS's name, its packet bytes, reads through the BBS's set in every
// window and message of the reader that names it, as in the reader's caption.
TEST_F(ReaderTools, EveryWindowReadsAPcSetNameThroughTheSet) {
    OmenPacket p = sixMessages(8);
    // fromLatin1 keeps 8E as one character with that same value, so the name enters the packet
    // undecoded. In the PC set that byte is Ä, which the windows must show.
    p.bbsName = QString::fromLatin1("Kellarin \x8Enilinja");
    open(p);
    const QString shown = QString::fromUtf8("Kellarin Änilinja");
    ASSERT_TRUE(reader->windowTitle().startsWith(shown));
    const struct {
        Qt::Key letter;
        const char* window; // null: a message box
        QString text;
    } cases[] = {
        {Qt::Key_B, "nfiles", shown},
        {Qt::Key_U, "nfiles", "Uusia tiedostoja saatavilla " + shown + ":sta"},
        {Qt::Key_I, "infotable", shown}, // its title label
        {Qt::Key_P, "SkipForm", shown},
        {Qt::Key_R, "trashform", shown},
        {Qt::Key_K, "Users", shown + ":n kirjoittajat"},
        {Qt::Key_E, nullptr, shown + QString::fromUtf8(" ei tue alueiden etävalintaa.")},
    };
    for (const auto& c : cases) {
        // Drops the calls of the round before, so the text read below can only come from this
        // command.
        desktop.clear();
        QString text;
        if (c.window) {
            // Capturing by reference works because the handler runs inside mailCommand, while text
            // and c are still in scope.
            onNextModal(
                [&](QWidget* w) {
                    text = QString(c.window) == "infotable" ? child<QLabel>(w, "Label1")->text()
                                                            : w->windowTitle();
                    static_cast<QDialog*>(w)->reject();
                },
                c.window);
        } else {
            desktop.answerMessage(MsgAnswer::Ok);
        }
        mailCommand(c.letter);
        // If no box came up, text stays empty and the comparison fails with the case's label.
        if (!c.window && !desktop.calls().isEmpty())
            text = desktop.calls().last().text;
        EXPECT_EQ(text, c.text) << (c.window ? c.window : "message");
    }
}

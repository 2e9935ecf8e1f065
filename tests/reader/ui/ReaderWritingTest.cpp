/*
 * Drives the reader's writing commands from the key press to the stored reply: V answers the shown
 * message, Y writes a general reply into a picked area, U starts a new message and M opens the
 * list of outgoing ones. A test opens a packet at a given message, queues the windows it expects
 * as Steps and presses the command key; script() hands the Steps out one at a time. Steps and
 * expected boxes must be queued before the key, since a command goes through its modal windows
 * before it returns. Afterwards the reply files, the message's status and the panels are compared.
 */
#include "packet/QwkConversion.h"
#include "packet/ReplyFiles.h"
#include "packet/ReplyRecord.h"
#include "reader/ReaderSession.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/QwkPacketBuilder.h"
#include "support/RightsPacket.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace palvex;
using namespace palvex::test;

namespace {

// Areas of every kind the writing commands tell apart, and a message in
// each of the first three.
OmenPacket writingPacket() {
    // Tests pick a message by its position, 1 to 4, not by the numbers 40000, 41, 42 and 43 given
    // here.
    OmenPacket p;
    p.area(1, "YLEINEN", 1 | 8)
        .area(2, "UUTISET", 8)          // read-only
        .area(3, "NAAMIOT", 1 | 8 | 32) // alias
        .area(4, "POSTI", 1 | 4 | 8)    // private and public
        .area(5, "YKSITYINEN", 1 | 4);  // private only
    // 40000 does not fit in a signed 16-bit number, so a reply to this message shows whether the
    // number is kept unsigned. The sender is in capitals here, while the windows show Matti
    // Virtanen.
    p.message(40000, 1, "MATTI VIRTANEN", "Kaikki", "Subj: Kokous",
              "Tervetuloa kokoukseen.\nTerveisin Matti");
    p.message(41, 2, "SYSOP", "Kaikki", "Subj: Tiedote", "Uutinen");
    // The part in quotation marks is the nickname: in this alias area the reply is addressed to
    // Pete, not to the full name.
    p.message(42, 3, "PEKKA \"PETE\" PUUPAA", "Kaikki", "Subj: Naamiaiset", "Tule mukaan");
    // Position 4 is back in area 1, which can be written to, so this message with escape codes in
    // its text can be answered and quoted.
    p.message(43, 1, "ANSSI", "Kaikki", "Subj: Värit", "\x1b[1;31mPunainen\x1b[0m teksti\x1b[K");
    return p;
}

// One modal window the user answers: its object name and what the user does in it.
struct Step {
    QString window;
    std::function<void(QWidget*)> act;
};

struct ReaderWritingTest : ReaderWindowTest<> {
    std::deque<Step> steps;

    // The lastread value has to be on disk before showReader(), since it decides which message the
    // reader opens on.
    void open(int message = 1) {
        session.write(writingPacket());
        ASSERT_TRUE(session.ini().write("Testi-BBS", "lastread", QString::number(message)));
        showReader();
    }

    // The windows come one after the other: each step waits for its window
    // once the one before has been answered.
    void script(std::deque<Step> s) {
        // Steps left in the queue by an earlier script are dropped.
        steps = std::move(s);
        armNext();
    }
    void armNext() {
        if (steps.empty())
            return;
        // The step is copied and taken off the queue first, because armNext() runs again from
        // inside the handler and must find the following step at the front.
        Step step = steps.front();
        steps.pop_front();
        onNextModal(
            [this, step](QWidget* w) {
                step.act(w);
                // The next step is armed once act has run. Two windows in a row may both be named
                // inputpoksi, so an earlier arming could match the one still open.
                armNext();
            },
            step.window);
    }

    QString header() { return QString::fromLatin1(readFile(replies().headerPath())); }
    QByteArray headerBytes() { return readFile(replies().headerPath()); }
    QByteArray text(int record) { return readFile(replies().textPath(record)); }
    // Fixed to the files of session 01; tests that convert a packet as TS or KI build their own
    // ReplyFiles.
    ReplyFiles replies() { return ReplyFiles(session.dir.path(), "01"); }
    // The header file comes with the first stored reply, so a missing file means that nothing was
    // saved.
    bool written() { return QFile::exists(replies().headerPath()); }
};

// Typed key by key; a letter beyond ASCII comes as a keyboard gives it, as
// the text of a key the layout has no code for.
void typeText(QWidget* w, const QString& keys) {
    for (const QChar c : keys) {
        if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void activate(QWidget* w) {
    // Shortcuts work in the active window, so a step waits for its window first. A failed wait is
    // recorded but does not end the step, which still answers the window and lets the command
    // finish.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// The input box: its caption, prompt and proposal are checked, the proposal
// is replaced by what the user types (nothing typed: Enter takes it).
Step input(QString caption, QString prompt, QString proposed, std::optional<QString> typed = {},
           bool userList = false) {
    // Everything is captured by value, since the step runs after this function has returned and
    // its arguments are gone.
    return {"inputpoksi", [=](QWidget* w) {
                activate(w);
                EXPECT_EQ(w->windowTitle(), caption);
                EXPECT_EQ(child<QLabel>(w, "prompt")->text(), prompt);
                auto box = child<QLineEdit>(w, "textBox");
                EXPECT_EQ(box->text(), proposed);
                // The search button belongs to the question for an addressee; when an alias or a
                // subject is asked for, it has to be hidden.
                EXPECT_EQ(child<QPushButton>(w, "buttonSearch")->isVisible(), userList);
                // An empty string differs from no value: "" clears the proposal and sends an empty
                // answer, while no value leaves the proposal in place for Enter to take.
                if (typed) {
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(box, Qt::Key_Delete);
                    typeText(box, *typed);
                }
                QTest::keyClick(box, Qt::Key_Return);
            }};
}

// The area picker: row chosen from its list with the mouse, then "&OK";
// a negative row leaves with "&Ulos".
Step pickArea(int row) {
    // Rows count from 0 in the order of the list, so row 3 of writingPacket() is area 4, POSTI.
    return {"selboard", [=](QWidget* w) {
                activate(w);
                if (row < 0) {
                    clickOn(child<QPushButton>(w, "buttonExit"));
                    return;
                }
                auto list = child<QComboBox>(w, "areaList");
                // A click on the arrow of a list that is already open could close it again.
                if (!isDropped(list))
                    clickArrow(list);
                clickEntry(list, row);
                clickOn(child<QPushButton>(w, "buttonOk"));
            }};
}

// The editor: what it shows is handed to check, then typed is added at the
// end of the text and "Talleta ja &Poistu" (Ctrl+Z) saves and closes; without
// typed Esc closes it unchanged.
Step editor(std::function<void(QWidget*)> check, std::optional<QString> typed = {}) {
    return {"EditBox", [=](QWidget* w) {
                activate(w);
                // This runs before any typing, so check sees the text as the program put it there.
                if (check)
                    check(w);
                auto text = child<QPlainTextEdit>(w, "Text1");
                if (!typed) {
                    QTest::keyClick(text, Qt::Key_Escape);
                    return;
                }
                // The cursor is moved first, so that the typed text follows the quote wherever the
                // editor had placed it.
                QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
                typeText(text, *typed);
                // A plain Qt text box takes Ctrl+Z as undo. Here the key is sent to the text box
                // and must still reach the window's save command.
                QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
            }};
}

QString field(QWidget* editorWindow, const char* name) {
    return child<QLabel>(editorWindow, QString::fromLatin1(name))->text();
}

// Lets a test name a letter by its Latin-1 byte: \xE4 is typed as ä and is expected in the reply
// file as the same byte E4.
QString Iso(const char* latin1) {
    return QString::fromLatin1(latin1);
}

} // namespace

TEST_F(ReaderWritingTest, AReplyIsWrittenIntoTheReplyFilesAndMarksTheMessage) {
    open();
    ASSERT_TRUE(reader->palette()->isVisible());
    EXPECT_EQ(panel("Panel3D3"), "Uusi");
    // Set inside the editor step, because the palette is visible again by the time key() returns.
    bool paletteHidden = false;
    script(
        {input("Vastaus -> Matti Virtanen -> YLEINEN", "Kirjoita aihe tai paina Enter", "Kokous"),
         editor(
             [&](QWidget* w) {
                 paletteHidden = !reader->palette()->isVisible();
                 // The quote opens with an empty quoted line and has no "Subj:" line in it.
                 EXPECT_EQ(child<QPlainTextEdit>(w, "Text1")->toPlainText(),
                           ">\n>Tervetuloa kokoukseen.\n>Terveisin Matti\n");
                 EXPECT_EQ(field(w, "addressee"), "Matti Virtanen");
                 EXPECT_EQ(field(w, "subject"), "Kokous");
                 EXPECT_EQ(field(w, "area"), "YLEINEN");
                 EXPECT_EQ(w->windowTitle(),
                           "KP-Palvex teksturi | Tiedosto: MSG0100.TXT -> Testi-BBS");
             },
             Iso("Samaa mielt\xE4."))});
    key(Qt::Key_V);

    EXPECT_TRUE(paletteHidden);
    EXPECT_TRUE(reader->palette()->isVisible());
    EXPECT_EQ(reader->focusWidget(), pane());
    // The expected record is 150 bytes, zero where nothing is set. A name is stored as a length
    // byte and its text, so "Matti Virtanen" takes 1 + 14 bytes. Both replace() calls put in as
    // many bytes as they take out, 15 and 7, which keeps the size at 150.
    QByteArray record(150, '\0');
    record[0] = 0x01;
    record[1] = 1;                                  // area 1
    // The low byte comes first: 0x40 + 0x9C * 256 = 64 + 39936 = 40000.
    record[3] = char(0x40), record[4] = char(0x9C); // 40000
    record.replace(5, 15, QByteArray("\x0EMatti Virtanen"));
    record.replace(41, 7, QByteArray("\x06Kokous"));
    EXPECT_EQ(headerBytes().toHex(' '), record.toHex(' '));
    // On disk the lines end in CR LF, and the last one gets its line end although none was typed.
    EXPECT_EQ(text(0), ">\r\n>Tervetuloa kokoukseen.\r\n>Terveisin Matti\r\nSamaa mielt\xE4.\r\n");
    EXPECT_EQ(session.statusOnDisk(1) & StatusReplied, StatusReplied);
    EXPECT_EQ(panel("Panel3D3"), "Vastattu");
    EXPECT_EQ(panel("Panel3D8"), "Subj: Kokous");

    // The mark left by the first reply now blocks a second V, and the header keeps its single
    // record.
    desktop.expectMessage("Vastattu aiemmin. Käytä yleisvastausta.");
    key(Qt::Key_V);
    EXPECT_EQ(headerBytes().size(), 150);
}

TEST_F(ReaderWritingTest, ReadOnlyAreasRefuseEachCommandWithItsOwnText) {
    // V judges the area of the shown message at once, while Y and U judge the area picked from the
    // list. The box has the reader's own title for V and the name of the picked area for the other
    // two.
    const struct {
        Qt::Key key;
        bool picksArea;
        const char* text;
        const char* title;
    } cases[] = {
        {Qt::Key_V, false, "Sinulla ei ole kirjoitusoikeuksia\ntälle alueelle.",
         "Windows Omen & QWK -etälukija"},
        {Qt::Key_Y, true, "Sinulla ei ole kirjoitusoikeuksia tälle alueelle.", "UUTISET"},
        {Qt::Key_U, true, "Sinulla ei ole tälle alueelle kirjoitusoikeuksia", "UUTISET"},
    };
    open(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the calls of earlier rounds would add up, and the size check below expects
        // one. It comes before expectMessage(), so the new expectation is not cleared with the old
        // calls.
        desktop.clear();
        if (c.picksArea)
            script({pickArea(1)});
        desktop.expectMessage(QString::fromUtf8(c.text));
        key(c.key);
        ASSERT_EQ(desktop.calls().size(), 1);
        EXPECT_EQ(desktop.calls()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Stop);
        EXPECT_FALSE(written());
        EXPECT_EQ(reader->focusWidget(), pane());
    }
}

TEST_F(ReaderWritingTest, ACancelledAreaPickerEndsTheCommandSilently) {
    open(2); // the shown message's area is read-only
    for (Qt::Key k : {Qt::Key_Y, Qt::Key_U}) {
        // Y and U judge the area that is picked. Here none is, so the refusal for a read-only area
        // must not come either.
        script({pickArea(-1)});
        key(k);
        EXPECT_TRUE(desktop.calls().isEmpty()); // the strict desktop fails any box
        EXPECT_FALSE(written());
        EXPECT_EQ(panel("Panel3D8"), "Subj: Tiedote");
    }
}

TEST_F(ReaderWritingTest, AnAliasReplyGoesToTheNicknameUnderAnAliasOfAtMostTwentyLetters) {
    open(3);
    // 24 characters with the space, four over the limit of 20.
    const QString tooLong = QStringLiteral("Salaperäinen muukalainen");
    // The alias question comes twice: the refused alias is proposed again in the second box, where
    // the user can change it.
    script(
        {input("Aliasnimi", "Kirjoita Aliasnimesi. Korkeintaan 20 kirjainta!", "", tooLong),
         input("Aliasnimi", "Kirjoita Aliasnimesi. Korkeintaan 20 kirjainta!", tooLong, "Naamio"),
         input("Vastaus -> Pete -> NAAMIOT", "Kirjoita aihe tai paina Enter", "Naamiaiset"),
         editor([](QWidget* w) { EXPECT_EQ(field(w, "addressee"), "Pete"); }, "Tulen.")});
    desktop.expectMessage(tooLong + "\non liian pitkä.");
    key(Qt::Key_V);

    const QList<ReplySlot> records = decodeReplyHeader(headerBytes());
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(records[0]);
    EXPECT_EQ(records[0]->kind, ReplyRecord::AliasMessage);
    EXPECT_EQ(records[0]->addressee, "Pete");
    EXPECT_EQ(records[0]->alias, "Naamio");
    // This is the number of the answered message, not its position, which is 3.
    EXPECT_EQ(records[0]->number, 42u);
    EXPECT_EQ(records[0]->area, 3);

    // The alias typed is proposed the next time.
    script({pickArea(2),
            input("Aliasnimi", "Kirjoita Aliasnimesi. Korkeintaan 20 kirjainta!", "Naamio",
                  std::nullopt),
            input("Uusi viesti -> NAAMIOT( 3)", "Kirjoita vastaanottajan nimi", "All", "ab", true),
            input("Viesti -> Ab -> NAAMIOT", "Kirjoita viestin aihe", "", "")});
    key(Qt::Key_U);

    // It is kept in the program's state, which outlives the reader window.
    reader.reset();
    EXPECT_EQ(session.state.AliasName, "Naamio");
}

TEST_F(ReaderWritingTest, OneCharacterSubjectsEndARepliesAndNewMessagesButNotGeneralReplies) {
    open();
    // A reply and a new message end at the one-character answer, before the editor.
    script({input("Vastaus -> Matti Virtanen -> YLEINEN", "Kirjoita aihe tai paina Enter", "Kokous",
                  "K")});
    key(Qt::Key_V);
    // Here the one character is the addressee, so the subject is not even asked for.
    script({pickArea(0),
            input("Uusi viesti -> YLEINEN( 1)", "Kirjoita vastaanottajan nimi", "All", "A", true)});
    key(Qt::Key_U);
    // Enter takes "All" as the addressee, which leaves the one-character subject to end the
    // command.
    script({pickArea(0),
            input("Uusi viesti -> YLEINEN( 1)", "Kirjoita vastaanottajan nimi", "All", {}, true),
            input("Viesti -> All -> YLEINEN", "Kirjoita viestin aihe", "", "K")});
    key(Qt::Key_U);
    EXPECT_FALSE(written());
    // No reply was stored, so the message must not be marked as answered.
    EXPECT_EQ(panel("Panel3D3"), "Uusi");

    // A general reply takes it.
    bool opened = false;
    script({pickArea(0),
            input("Viesti -> Matti Virtanen -> YLEINEN", "Kirjoita viestin aihe", "Kokous", "K"),
            editor([&](QWidget* w) {
                opened = true;
                EXPECT_EQ(field(w, "subject"), "K");
            })});
    key(Qt::Key_Y);
    // Without this check a command that stopped before the editor would also leave nothing written
    // and would pass.
    EXPECT_TRUE(opened);
    EXPECT_FALSE(written()); // closed unchanged: nothing is written
}

TEST_F(ReaderWritingTest, ANewMessageProposesAllInAPublicAreaAndTheSenderElsewhere) {
    // Rows count from 0 and these areas from 1, so row 4 is area 5. POSTI takes both private and
    // public mail and proposes "All" like a public area.
    const struct {
        int row;
        const char* area;
        const char* proposed;
        const char* named; // the proposal in name case
    } cases[] = {{0, "YLEINEN( 1)", "All", "All"},
                 {3, "POSTI( 4)", "All", "All"},
                 {4, "YKSITYINEN( 5)", "MATTI VIRTANEN", "Matti Virtanen"}};
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        const QString area = QString::fromLatin1(c.area);
        // section() cuts "POSTI( 4)" to "POSTI", since the second caption shows the area without
        // its number. The empty subject ends each round before the editor.
        script({pickArea(c.row),
                input("Uusi viesti -> " + area, "Kirjoita vastaanottajan nimi", c.proposed,
                      std::nullopt, true),
                input(QStringLiteral("Viesti -> %1 -> %2").arg(c.named, area.section('(', 0, 0)),
                      "Kirjoita viestin aihe", "", "")});
        key(Qt::Key_U);
    }
    EXPECT_FALSE(written());
}

TEST_F(ReaderWritingTest, AGeneralReplyIsANewPrivateMessageAndLeavesTheShownMessageAsLoaded) {
    open();
    script({pickArea(3),
            input("Viesti -> Matti Virtanen -> POSTI", "Kirjoita viestin aihe", "Kokous",
                  "Toinen asia"),
            editor(
                [](QWidget* w) {
                    EXPECT_EQ(child<QPlainTextEdit>(w, "Text1")->toPlainText(),
                              ">\n>Tervetuloa kokoukseen.\n>Terveisin Matti\n");
                },
                "Kahden kesken.")});
    // POSTI takes both kinds of mail, so the command has to ask. The answer Yes is what makes the
    // record below a PrivateMessage.
    desktop.expectMessage("Onko viesti -> Matti Virtanen yksityinen?", MsgAnswer::Yes);
    key(Qt::Key_Y);

    const QList<ReplySlot> records = decodeReplyHeader(headerBytes());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->kind, ReplyRecord::PrivateMessage);
    EXPECT_EQ(records[0]->area, 4);
    // A reply made with V holds the number of the answered message here; a general reply is tied
    // to none and holds 0. The shown message therefore stays unmarked on disk as well.
    EXPECT_EQ(records[0]->number, 0u);
    EXPECT_EQ(records[0]->subject, "Toinen asia");
    EXPECT_EQ(session.statusOnDisk(1) & StatusReplied, 0);
    // A key released in the pane refreshes the panels from the shown message.
    key(Qt::Key_Down);
    EXPECT_EQ(panel("Panel3D8"), "Subj: Kokous");
    EXPECT_EQ(panel("Panel3D7"), "MATTI VIRTANEN => Kaikki");
    EXPECT_EQ(panel("Panel3D3"), "Uusi");
    EXPECT_EQ(reader->focusWidget(), pane());
}

TEST_F(ReaderWritingTest, TheOutgoingListOpensAStoredMessageInTheEditor) {
    open();
    desktop.expectMessage("Ei ole muokattavaa. Uusia viestejä\nei ole vielä lainkaan kirjoitettu.");
    key(Qt::Key_M);
    EXPECT_EQ(desktop.calls().at(0).icon, MsgIcon::Exclamation);

    script(
        {input("Vastaus -> Matti Virtanen -> YLEINEN", "Kirjoita aihe tai paina Enter", "Kokous"),
         editor({}, "Eka.")});
    key(Qt::Key_V);
    // Kept for comparison: editing the text later must leave these bytes as they are.
    const QByteArray record = headerBytes();

    key(Qt::Key_M);
    // The list is not modal, so it is looked up among the reader's children instead of being
    // answered by a script step. The QPointer turns null if closing deletes the dialog, which the
    // check after Escape allows for.
    QPointer<QDialog> list = reader->findChild<QDialog*>("Listoper");
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_FALSE(list->isModal());
    EXPECT_FALSE(reader->palette()->isVisible());
    activate(list);
    auto lines = child<QComboBox>(list, "messageList");
    ASSERT_EQ(lines->count(), 1);
    // The number reads 40000 here too, so it comes back from the record unsigned.
    EXPECT_EQ(lines->itemText(0), " 1) Vast-> (40000) Matti Virtanen -> YLEINEN ( 1)  -> Kokous ");
    if (!isDropped(lines))
        clickArrow(lines);
    clickEntry(lines, 0);
    EXPECT_TRUE(child<QRadioButton>(list, "optionText")->isChecked());

    // The command lines below are compared as a whole list, so the record of calls has to start
    // empty.
    desktop.clear();
    // The file ends in CR LF, but the editor shows the text without that last line end, up to
    // "Eka.". The typed line break and "Toka." therefore add one line, with no blank line between
    // the two.
    script({editor(
        [](QWidget* w) {
            EXPECT_EQ(child<QPlainTextEdit>(w, "Text1")->toPlainText(),
                      ">\n>Tervetuloa kokoukseen.\n>Terveisin Matti\nEka.");
            EXPECT_EQ(w->windowTitle(), "KP-Palvex teksturi | Tiedosto: MSG0100.TXT -> Testi-BBS");
            // F1 opens the editor's help.
            QTest::keyClick(child<QPlainTextEdit>(w, "Text1"), Qt::Key_F1);
        },
        "\nToka.")});
    clickOn(child<QPushButton>(list, "buttonOk"));
    EXPECT_EQ(desktop.programCommandLines(), QStringList{"Winhelp.exe -n 200 zuv.hlp"});
    EXPECT_EQ(text(0), ">\r\n>Tervetuloa kokoukseen.\r\n>Terveisin Matti\r\nEka.\r\nToka.\r\n");
    EXPECT_EQ(headerBytes(), record); // the record is not touched
    // The preview follows the save while the list stays open and, unlike the editor, shows the
    // last line end.
    EXPECT_EQ(child<QPlainTextEdit>(list, "preview")->toPlainText(),
              ">\n>Tervetuloa kokoukseen.\n>Terveisin Matti\nEka.\nToka.\n");

    QTest::keyClick(list, Qt::Key_F1);
    EXPECT_EQ(desktop.programCommandLines().last(), "Winhelp.exe -n 400 zuv.hlp");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(!list || !list->isVisible());
    EXPECT_TRUE(reader->palette()->isVisible());
}

TEST_F(ReaderWritingTest, TheQuoteIsTakenFromTheMessageFileNotFromThePane) {
    open();
    // The pane shows the message turned by ROT13 ("ROT 1&3 -salakieli").
    typeKey(Qt::Key_L, Qt::AltModifier);
    typeKey(Qt::Key_3);
    QCoreApplication::processEvents();
    // Makes sure that the pane really differs from the file, as the quote check below would
    // otherwise prove nothing.
    ASSERT_TRUE(pane()->toPlainText().contains("Greirghybn"));
    script(
        {input("Vastaus -> Matti Virtanen -> YLEINEN", "Kirjoita aihe tai paina Enter", "Kokous"),
         editor([](QWidget* w) {
             EXPECT_EQ(child<QPlainTextEdit>(w, "Text1")->toPlainText(),
                       ">\n>Tervetuloa kokoukseen.\n>Terveisin Matti\n");
         })});
    key(Qt::Key_V);
}

TEST_F(ReaderWritingTest, AQuoteOfAnAnsiMessageQuotesItsPlainText) {
    open(4);
    script({input("Vastaus -> Anssi -> YLEINEN", "Kirjoita aihe tai paina Enter", "Värit"),
            editor([](QWidget* w) {
                // The codes for colour and for erasing the line are gone together with their
                // escape bytes, and the words between them are kept.
                EXPECT_EQ(child<QPlainTextEdit>(w, "Text1")->toPlainText(),
                          ">\n>Punainen teksti\n");
            })});
    key(Qt::Key_V);
}

// BBS software writes the arrow of the PC set as byte 26 in a QWK text:
// converted, read and quoted, it stays the arrow, and the reply sends it
// back as the same byte.
TEST_F(ReaderWritingTest, TheArrowOfAQwkTextIsShownAndQuotedAndSentBackAsItsByte) {
    QwkPacket qwk;
    qwk.charset = 8;
    qwk.conference(1, "Yleinen");
    // m refers to the message inside the packet, so its text has to be set before write() is
    // called.
    QwkMessage& m = qwk.message(1, "Outi Östman", "ALL", "Asetukset", QString()).messages.last();
    // Byte 227 ends a line in a QWK message text, in place of CR LF.
    const char lineEnd = char(227);
    // The bytes are given as a BBS sends them: 1A is the arrow and 94 the letter ö in the PC set.
    m.rawText = QByteArray("Valitse Tiedostot \x1a Asetukset.") + lineEnd +
                "Sitten merkist\x94 \x1a PC." + lineEnd;
    ASSERT_TRUE(QDir(session.dir.path()).mkdir("QWK"));
    qwk.write(QDir(session.dir.path()).filePath("QWK"));
    const QwkConversionResult converted = convertQwkPacket(session.dir.path(), "TS");
    ASSERT_TRUE(converted.ok()) << converted.error.toStdString();
    session.start("TS", qwk.bbsName, 8);
    showReader();
    EXPECT_TRUE(pane()->toPlainText().startsWith(
        QString::fromUtf8("Valitse Tiedostot → Asetukset.\nSitten merkistö → PC.\n")));

    script(
        {input("Vastaus -> Outi Östman -> Yleinen", "Kirjoita aihe tai paina Enter", "Asetukset"),
         editor(
             [](QWidget* w) {
                 EXPECT_TRUE(child<QPlainTextEdit>(w, "Text1")
                                 ->toPlainText()
                                 .startsWith(QString::fromUtf8(
                                     ">Valitse Tiedostot → Asetukset.\n>Sitten merkistö → "
                                     "PC.\n")));
             },
             "Kiitos.")});
    key(Qt::Key_V);
    // replies() looks at session 01, so the files of TS are opened here. The bytes 1A and 94 must
    // return as they came, where the replies of session 01 keep their letters in Latin-1.
    const QByteArray reply = readFile(ReplyFiles(session.dir.path(), "TS").textPath(0));
    EXPECT_TRUE(reply.startsWith(">Valitse Tiedostot \x1a Asetukset.\r\n>Sitten merkist\x94 "
                                 "\x1a PC.\r\n"))
        << reply.toStdString();
}

TEST_F(ReaderWritingTest, TheEditorsAboutCommandOpensTheProgramsAboutWindow) {
    open();
    int shown = 0;
    // A counter stands in for the window, so nothing opens that would need an answer of its own.
    reader->setAboutWindow([&shown] { ++shown; });
    script(
        {input("Vastaus -> Matti Virtanen -> YLEINEN", "Kirjoita aihe tai paina Enter", "Kokous"),
         editor([&shown](QWidget* w) {
             auto* about = w->findChild<QAction*>("about");
             ASSERT_NE(about, nullptr);
             EXPECT_TRUE(about->isEnabled());
             typeKey(Qt::Key_O, Qt::AltModifier); // "C&opyright"
             typeKey(Qt::Key_T);                  // "&Tekst&urista"
             // Pending events are handled first, so that the count is checked while the editor is
             // still open.
             QCoreApplication::processEvents();
             EXPECT_EQ(shown, 1);
         })});
    key(Qt::Key_V);
    // Closing the editor must not call the window a second time.
    EXPECT_EQ(shown, 1);
}

namespace {

// The packet of a BBS that tells the user's rights (RightsPacket.h),
// converted as opening it converts it, and the reader on message n:
// 1 read-only, 2 private only, 3 private or public, 4 public only,
// 5 handles only, 6 any name.
void openRights(ReaderWritingTest& t, int n, const QwkPacket& packet = rightsPacket()) {
    // An earlier reader is destroyed before the session's files are replaced under it; one test
    // calls this function twice.
    t.reader.reset();
    const QDir dir(t.session.dir.path());
    // mkpath() succeeds on a directory that exists, where mkdir() would fail at the second call.
    ASSERT_TRUE(dir.mkpath("QWK"));
    packet.write(dir.filePath("QWK"));
    const QwkConversionResult converted = convertQwkPacket(dir.path(), "KI");
    ASSERT_TRUE(converted.ok()) << converted.error.toStdString();
    t.session.start("KI", packet.bbsName, packet.charset);
    ASSERT_TRUE(t.session.ini().write(packet.bbsName, "lastread", QString::number(n)));
    t.showReader();
}

// Presses k where no window of the program may open: one that does fails
// the test and is closed, so that the test ends.
void pressWithoutWindows(ReaderWritingTest& t, Qt::Key k) {
    // Timers go on firing in the event loop of a modal window, so the watch can close one while
    // key() is still waiting for it. It stops when this function returns and the timer is
    // destroyed.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "window " << w->objectName().toStdString() << " opened";
            if (auto dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    });
    watch.start(200);
    t.key(k);
}

QList<ReplySlot> rightsReplies(ReaderWritingTest& t) {
    return decodeReplyHeader(readFile(ReplyFiles(t.session.dir.path(), "KI").headerPath()));
}

} // namespace

TEST_F(ReaderWritingTest, VInAReadOnlyAreaOfTheBbsIsRefused) {
    openRights(*this, 1);
    ASSERT_EQ(panel("Panel3D8"), "Subj: Huoltokatko");
    desktop.expectMessage(QStringLiteral("Sinulla ei ole kirjoitusoikeuksia\ntälle alueelle."));
    // The refusal has to come before the subject is asked for, so no step is scripted.
    pressWithoutWindows(*this, Qt::Key_V);
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Stop);
    // Nor can the area be chosen for a general reply.
    desktop.clear();
    // This time the picker does open and is scripted; row 1 is the read-only area Tiedotteet.
    script({pickArea(1)});
    desktop.expectMessage(QStringLiteral("Sinulla ei ole kirjoitusoikeuksia tälle alueelle."));
    key(Qt::Key_Y);
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].title, "Tiedotteet");
    EXPECT_TRUE(rightsReplies(*this).isEmpty());
    EXPECT_EQ(reader->focusWidget(), pane());
}

TEST_F(ReaderWritingTest, APrivateReplyIsOfferedInAnAreaOfPrivateOrPublicMail) {
    openRights(*this, 3);
    ASSERT_EQ(panel("Panel3D8"), "Subj: Modeemit");
    script({input("Vastaus -> Pekka Puhuja -> Keskustelu", "Kirjoita aihe tai paina Enter",
                  "Modeemit"),
            editor({}, "Ei ole.")});
    desktop.expectMessage(QStringLiteral("Onko viesti -> Pekka Puhuja yksityinen?"),
                          MsgAnswer::Yes);
    key(Qt::Key_V);
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].title, "Yksityinen tai julkinen viesti");

    // A public-only area asks nothing: the strict desktop fails any box.
    desktop.clear();
    key(Qt::Key_S); // the next message, in the public area
    ASSERT_EQ(panel("Panel3D8"), "Subj: Tervehdys");
    script(
        {input("Vastaus -> Liisa Lukija -> Yleinen", "Kirjoita aihe tai paina Enter", "Tervehdys"),
         editor({}, "Hei.")});
    key(Qt::Key_V);
    EXPECT_TRUE(desktop.calls().isEmpty());

    const QList<ReplySlot> records = rightsReplies(*this);
    ASSERT_EQ(records.size(), 2);
    ASSERT_TRUE(records[0] && records[1]);
    EXPECT_EQ(records[0]->kind, ReplyRecord::PrivateMessage);
    // 1003 and 1004 do not fit in one byte, so these checks also cover the upper part of the area
    // number.
    EXPECT_EQ(records[0]->area, 1003);
    EXPECT_EQ(records[1]->kind, ReplyRecord::PublicMessage);
    EXPECT_EQ(records[1]->area, 1004);
}

TEST_F(ReaderWritingTest, AHandlesAreaAsksForAnAliasOnlyWhereTheBbsTakesOne) {
    // The door that signs with the handle: no alias question.
    openRights(*this, 5);
    ASSERT_EQ(panel("Panel3D8"), "Subj: Nimimerkit");
    bool opened = false;
    // An alias question would open a window of the same name, inputpoksi, and fail the caption
    // check of this first step.
    script({input("Vastaus -> Yon Kulkija -> Nimimerkit", "Kirjoita aihe tai paina Enter",
                  "Nimimerkit"),
            editor([&](QWidget*) { opened = true; })});
    key(Qt::Key_V);
    EXPECT_TRUE(opened);

    // Another door takes the name the reply gives: the area is an alias area.
    QwkPacket other = rightsPacket();
    // The conferences and messages stay as they are. The list of extra files is replaced as a
    // whole, so TOREADER.EXT has to be given again beside the new DOOR.ID.
    other.extraFiles = {{QStringLiteral("TOREADER.EXT"), rightsToReader()},
                        {QStringLiteral("DOOR.ID"), otherDoorId()}};
    openRights(*this, 5, other);
    // Set back, or the true left by the first round would satisfy the check at the end.
    opened = false;
    script({input("Aliasnimi", "Kirjoita Aliasnimesi. Korkeintaan 20 kirjainta!", "", "Yokyopeli"),
            input("Vastaus -> Yon Kulkija -> Nimimerkit", "Kirjoita aihe tai paina Enter",
                  "Nimimerkit"),
            editor([&](QWidget*) { opened = true; })});
    key(Qt::Key_V);
    EXPECT_TRUE(opened);
    // The alias is remembered although the editor was closed without saving.
    EXPECT_EQ(session.state.AliasName, "Yokyopeli");
}

/*
 * Drives the reader's vote dialog and its area selection with keys and clicks, and checks the
 * ballots and reply records they leave on disk. A test opens a packet, writes the side files of a
 * voting BBS into the session directory, and queues the message boxes it expects and a handler for
 * the coming modal window. These must be in place before the command key is pressed, because the
 * command returns after its dialog has been answered. The results are then read back through
 * BallotFile and ReplyFiles, not from the reader's own state.
 */
#include "packet/CastVotes.h"
#include "packet/MessageIds.h"
#include "packet/ReplyFiles.h"
#include "reader/ReaderSession.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The reader on a session of a QWK packet whose door takes votes and
// control messages, driven by keys.
struct ReaderVoting : ReaderWindowTest<> {
    QList<Ballot> ballots() { return BallotFile(session.dir.path(), "01").ballots().value; }
    // What the conversion keeps of a packet with HEADERS.DAT and VOTING.DAT:
    // the ids of messages 1 and 2.
    void keepIds() {
        // The positions come from the index of the open session, so open() has to run first.
        const MessageIndex& index = reader->model().session().index();
        writeFile(path("HDRID01.PVX"),
                  encodeMessageIdsLine(index.position(1), {"<11.yleinen@testi>", {}, false}) +
                      encodeMessageIdsLine(index.position(2), {"<12.yleinen@testi>", {}, false}));
        // An empty file will do: after keepIds() the reader takes votes although no message has an
        // entry here.
        writeFile(path("VOTES01.PVX"), "");
    }
    // The check for an empty list is needed because last() must not be called on one.
    QString lastTitle() {
        return desktop.calls().isEmpty() ? QString() : desktop.calls().last().title;
    }
    // "Viestien &kirjoitus", "Ää&nestä", typed on the reader.
    void voteCommand() {
        // The menu keys need an active reader window, and a dialog closed just before may have
        // taken that from it.
        reader->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(reader.get()));
        choose(Qt::Key_K, Qt::Key_N);
    }
};

} // namespace

TEST_F(ReaderVoting, AnUpOrDownVoteGoesToTheMessageShownAndALaterOneReplacesIt) {
    OmenPacket p = sixMessages();
    p.info = {QStringLiteral("ORIGIN:TESTI")};
    open(p);
    keepIds();
    desktop.expectMessage("Ääni tallennettu. Se lähtee QWK-vastauspaketissa; lähtevien viestien "
                          "listassa sen voi poistaa.");
    onNextModal(
        [](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Äänestys");
            EXPECT_EQ(child<QLabel>(w, "subject")->text(), "Yksi");
            // Up is checked from the start, so Enter alone votes up.
            EXPECT_TRUE(child<QRadioButton>(w, "upVote")->isChecked());
            typeKey(Qt::Key_Return);
        },
        "aanestys");
    key(Qt::Key_E);
    ASSERT_EQ(ballots().size(), 1);
    EXPECT_EQ(ballots()[0].kind, Ballot::Kind::Up);
    EXPECT_EQ(ballots()[0].target, "<11.yleinen@testi>");
    EXPECT_EQ(ballots()[0].conference, 1);
    EXPECT_EQ(ballots()[0].subject, "Yksi");
    EXPECT_TRUE(ballots()[0].id.endsWith(".testi@palvex>"));

    // Changed to down, from the menu.
    desktop.expectMessage("Ääni tallennettu. Se lähtee QWK-vastauspaketissa; lähtevien viestien "
                          "listassa sen voi poistaa.");
    onNextModal(
        [](QWidget* w) {
            typeKey(Qt::Key_Down);
            EXPECT_TRUE(child<QRadioButton>(w, "downVote")->isChecked());
            typeKey(Qt::Key_Return);
        },
        "aanestys");
    voteCommand();
    // A size of 2 here would mean two contradicting votes for one message.
    ASSERT_EQ(ballots().size(), 1);
    EXPECT_EQ(ballots()[0].kind, Ballot::Kind::Down);

    // Esc casts nothing.
    onNextModal([](QWidget*) { typeKey(Qt::Key_Escape); }, "aanestys");
    // S moves on to message 2, which keepIds() also gave an id, so the dialog does open and Esc is
    // what stops the vote.
    key(Qt::Key_S);
    key(Qt::Key_E);
    EXPECT_EQ(ballots().size(), 1);
}

TEST_F(ReaderVoting, APollTakesAtMostItsMaxVotesAnswersTickedWithSpace) {
    OmenPacket p = sixMessages();
    p.info = {QStringLiteral("ORIGIN:TESTI")};
    open(p);
    // Section [1] belongs to message 1. keepIds() is not called here, and the ballot must name the
    // Message-ID given in this section.
    writeFile(path("VOTES01.PVX"), "[1]\nMessage-ID=<poll.1@testi>\nPoll=true\nClosed=false\n"
                                   "Answer1=0\nMaxVotes=2\nPollAnswer0=Kahvi\nPollAnswer1=Tee\n"
                                   "PollAnswer2=Kaakao\n");
    desktop.expectMessage("Tässä äänestyksessä voi valita enintään 2 vastausta.");
    desktop.expectMessage("Ääni tallennettu. Se lähtee QWK-vastauspaketissa; lähtevien viestien "
                          "listassa sen voi poistaa.");
    onNextModal(
        [](QWidget* w) {
            auto* answers = child<QListWidget>(w, "answers");
            ASSERT_EQ(answers->count(), 3);
            EXPECT_EQ(answers->item(2)->text(), "3. Kaakao");
            EXPECT_EQ(child<QLabel>(w, "hint")->text(),
                      "Valitse enintään 2 vastausta välilyönnillä ja paina Enter.");
            // Rows 0 and 2 are ticked, then row 1 on the way back up, which makes three where
            // MaxVotes is 2. The cursor is still on row 1 after the refusal, so one more Space
            // unticks it.
            typeKey(Qt::Key_Space);
            typeKey(Qt::Key_Down);
            typeKey(Qt::Key_Down);
            typeKey(Qt::Key_Space);
            typeKey(Qt::Key_Up);
            typeKey(Qt::Key_Space);
            typeKey(Qt::Key_Return); // three: refused, the dialog stays
            typeKey(Qt::Key_Space);  // the second goes
            typeKey(Qt::Key_Return);
        },
        "aanestys");
    key(Qt::Key_E);
    ASSERT_EQ(ballots().size(), 1);
    EXPECT_EQ(ballots()[0].kind, Ballot::Kind::Answers);
    // One bit per answer, counted from bit 0: the first gives 1 and the third 4, together 5.
    EXPECT_EQ(ballots()[0].answers, 0x5) << "the first and the third";
    EXPECT_EQ(ballots()[0].target, "<poll.1@testi>");
}

TEST_F(ReaderVoting, NoVoteWithoutVotingOrWithoutAMessageId) {
    // Without side files the first E is refused for the whole BBS. keepIds() lifts that, and the
    // next E meets the refusal for the single message.
    open();
    desktop.expectMessage("Tämä BBS ei lähettänyt paketissaan äänestyksiä, joten se ei myöskään "
                          "ota ääniä vastaan.");
    key(Qt::Key_E);
    keepIds();
    key(Qt::Key_S);
    key(Qt::Key_S); // message 3 has no id
    desktop.expectMessage(
        "Viestillä ei ole tunnistetta (Message-ID), joten siihen ei voi äänestää.");
    key(Qt::Key_E);
    EXPECT_TRUE(ballots().isEmpty());
    EXPECT_TRUE(pane()->hasFocus());
}

TEST_F(ReaderVoting, RemoteSelectionOfADoorWithControlMessagesWritesAddAndDrop) {
    OmenPacket p = sixMessages();
    p.info = {QStringLiteral("ORIGIN:TESTI"), QStringLiteral("SELECT:OFF")};
    p.areas.clear();
    // Areas 1 and 2 have 64 among their flags and the letter a in TOREAD01.EXT, area 3 has
    // neither. The first two are in the chosen list at the start.
    p.area(1, "YLEINEN", 9 | 64).area(2, "OHJELMAT", 9 | 64).area(3, "MYYDÄÄN", 9);
    open(p);
    writeFile(path("TOREAD01.EXT"), "AREA 1 aX\r\nAREA 2 aXF\r\nAREA 3 X\r\n");
    writeFile(path("DOORID01.BBS"), "DOOR = Testiovi\r\nCONTROLNAME = SBBS\r\n"
                                    "CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n");
    // The boxes come in the order of the clicks below: the forced area, the removal, then the
    // summary of 2 messages.
    desktop.expectMessage(
        "BBS pitää tämän alueen aina valittuna: sitä ei voi poistaa luettelosta.");
    desktop.expectMessage("Alue poistettu luettelosta");
    desktop.expectMessage("Alueiden valinnasta kirjoitettiin 2 ohjausviestiä (ADD tai DROP "
                          "vastaanottajalle SBBS). Ne lähtevät vastauspaketissa ja näkyvät "
                          "lähtevien viestien listassa.");
    onNextModal(
        [this](QWidget* w) {
            auto* all = child<QListWidget>(w, "List1");
            auto* chosen = child<QListWidget>(w, "List2");
            EXPECT_EQ(child<QPushButton>(w, "Command3")->text(), "&Tee ohjausviestit");
            ASSERT_EQ(chosen->count(), 2);
            // The forced area stays.
            clickOn(chosen, chosen->visualItemRect(chosen->item(1)).center());
            clickOn(child<QPushButton>(w, "Command2"));
            EXPECT_EQ(lastTitle(), "OHJELMAT");
            EXPECT_EQ(chosen->count(), 2);
            clickOn(chosen, chosen->visualItemRect(chosen->item(0)).center());
            clickOn(child<QPushButton>(w, "Command2"));
            EXPECT_EQ(chosen->count(), 1);
            // Row 2 of the full list is area 3. It comes in where area 1 went out, so the count is
            // back at 2 although the selection has changed.
            clickOn(all, all->visualItemRect(all->item(2)).center());
            clickOn(child<QPushButton>(w, "Command1"));
            EXPECT_EQ(chosen->count(), 2);
            clickOn(child<QPushButton>(w, "Command3"));
            clickOn(child<QPushButton>(w, "Command4"));
        },
        "Offlinebrd");
    choose(Qt::Key_S, Qt::Key_E);
    const auto records = ReplyFiles(session.dir.path(), "01").records().value;
    // Dropping area 1 and adding area 3 gives two records; area 2, which could not be removed,
    // gives none.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0]->addressee, "SBBS");
    EXPECT_EQ(records[0]->subject, "DROP");
    EXPECT_EQ(records[0]->area, 1);
    EXPECT_EQ(records[1]->subject, "ADD");
    EXPECT_EQ(records[1]->area, 3);
    // The changes went out as messages, so this file must not appear beside them.
    EXPECT_FALSE(QFile::exists(path("SELECT01.CNF")));
}

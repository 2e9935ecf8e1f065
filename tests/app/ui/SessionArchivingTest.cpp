/*
 * Runs archiveSessionAsking on a small session in a temporary directory, with a scripted desktop
 * giving the user's answers. Each test writes the session, queues its answers, makes the call, and
 * then checks the recorded boxes and the files under ARKISTO. Together they cover a copy with and
 * without a note, a full archive and a copy that fails. Answers must be queued before the call,
 * because the boxes are answered while it runs.
 */
#include "app/ui/SessionArchiving.h"
#include "packet/SessionArchive.h"
#include "packet/SessionFileNames.h"
#include "support/PacketBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

const QString NotePrompt =
    QString::fromUtf8("Kirjoita haluamasi viitetiedot arkistoitavalle istunnolle. Jos et halua "
                      "kirjoittaa mitään, paina enter tai ESC");

struct Shown {
    QString kind;
    QString text;
    MsgIcon icon;
};

// Every box the command showed, in order.
QList<Shown> shown(const ScriptedDesktop& desktop) {
    QList<Shown> all;
    for (const ScriptedDesktop::Call& call : desktop.calls())
        all.append({call.kind, call.text, call.icon});
    return all;
}

// A wrong number of boxes ends only this helper, before the loop could index past the shorter
// list; the calling test goes on. The icon is compared for messages alone, so the one given for an
// input has no effect.
void expectShown(const ScriptedDesktop& desktop, const QList<Shown>& expected) {
    const QList<Shown> actual = shown(desktop);
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].text, expected[i].text);
        if (expected[i].kind == "message") {
            EXPECT_EQ(actual[i].icon, expected[i].icon);
        }
    }
}

struct SessionArchivingTest : ::testing::Test {
    QTemporaryDir work;
    ScriptedDesktop desktop;

    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    // The id 05 becomes part of the file names, as in SYSTEM05.BBS, and must match the id passed
    // to archiveSessionAsking.
    void writeSession() {
        OmenPacket p;
        p.sessionId = "05";
        p.bbsName = "Kotiboksi";
        p.area(1, "Yleinen").message(1, 1, "Ville", "Matti", "Subj: Hei", "Terve!");
        p.write(work.path());
    }
};

} // namespace

TEST_F(SessionArchivingTest, TheNoteIsAskedAndTheCopyMadeUnderTheBusyPointer) {
    writeSession();
    desktop.answerInput(QString::fromUtf8("Kesän viestit"));
    desktop.expectMessage("Viestipaketti siirretty arkistoon.");
    EXPECT_TRUE(archiveSessionAsking(work.path(), "05", desktop));
    expectShown(desktop, {{"input", NotePrompt, MsgIcon::None},
                          {"message", "Viestipaketti siirretty arkistoon.", MsgIcon::Information}});
    EXPECT_EQ(desktop.calls()[0].title, "Viitetietojen kirjoitus");
    EXPECT_EQ(desktop.calls()[0].defaultText, "");
    EXPECT_GT(desktop.busyCalls(), 0);
    // A depth of 0 means that every busy pointer set was also taken back.
    EXPECT_EQ(desktop.busyDepth(), 0);
    // The note is stored in a single-byte character set, ä as E4, and ends in CR LF. The escape
    // stops at n, which is no hex digit.
    EXPECT_EQ(readFile(path("ARKISTO/huom05.000")), "Kes\xe4n viestit\r\n");

    // ESC archives it without a note.
    desktop.clear();
    // No value means ESC, unlike an empty text. Slot 000 is taken by the first copy, so this one
    // goes to 001, and the missing huom05.001 shows that no empty note file is made.
    desktop.answerInput(std::nullopt);
    desktop.expectMessage("Viestipaketti siirretty arkistoon.");
    EXPECT_TRUE(archiveSessionAsking(work.path(), "05", desktop));
    EXPECT_TRUE(QFile::exists(path("ARKISTO/newmsg05.001")));
    EXPECT_FALSE(QFile::exists(path("ARKISTO/huom05.001")));
}

TEST_F(SessionArchivingTest, AFullArchiveIsRefusedWithoutAskingTheNote) {
    writeSession();
    ASSERT_TRUE(QDir(work.path()).mkdir("ARKISTO"));
    // The files belong to session 77, yet they block session 05: a slot is taken whichever session
    // holds it.
    for (int slot = 0; slot < ArchiveSlotCount; ++slot)
        writeFile(path("ARKISTO/newmsg77." + archiveSlotText(slot)), "x");
    desktop.answerMessage(MsgAnswer::Ok);
    EXPECT_FALSE(archiveSessionAsking(work.path(), "05", desktop));
    // The refusal is the one box shown, so the user never types a note that would be lost.
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].kind, "message");
    EXPECT_TRUE(desktop.calls()[0].text.startsWith(QString::fromUtf8("Arkisto on täynnä")));
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Stop);
    EXPECT_EQ(desktop.busyCalls(), 0);
}

TEST_F(SessionArchivingTest, AFailedCopyIsToldAndThenThatNothingWasArchived) {
    writeSession();
    // The session lacks one file, so the copy fails after the note has been given.
    QFile::remove(path("SYSTEM05.BBS"));
    desktop.answerInput(QString("muistiin"));
    desktop.expectMessage(QString::fromUtf8("Tiedoston SYSTEM05.BBS kopiointi ei onnistunut."));
    desktop.expectMessage(QString::fromUtf8("Viestipakettia ei arkistoitu."));
    EXPECT_FALSE(archiveSessionAsking(work.path(), "05", desktop));
    expectShown(desktop, {{"input", NotePrompt, MsgIcon::None},
                          {"message", "Tiedoston SYSTEM05.BBS kopiointi ei onnistunut.",
                           MsgIcon::Exclamation},
                          {"message", "Viestipakettia ei arkistoitu.", MsgIcon::Stop}});
    // Neither the note nor files copied before the failure may stay behind, as they would occupy a
    // slot.
    EXPECT_TRUE(QDir(path("ARKISTO")).isEmpty(QDir::Files));
}

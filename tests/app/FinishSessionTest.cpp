/*
 * Tests the finishing of a session, from choosing the reply form to deleting the session's files.
 * The first tests call the helper functions one by one: form, packer command, setting aside an
 * earlier packet, checking the new one. The flow tests build a session with FinishFiles and drive
 * FinishSession, which hands out one FinishStep at a time and waits for the matching call: answer,
 * next, archived or packerRan. finishWith does this in a loop and returns the steps as texts,
 * while some tests make the calls themselves to look at the disk between steps. Real files in
 * temporary folders and the project's own packer are used, so the folder listings are part of what
 * is checked.
 */
#include "app/FinishSession.h"
#include "packet/CastVotes.h"
#include "packet/IniFile.h"
#include "packet/MessageIds.h"
#include "packet/SessionFiles.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/QwkReplyReader.h"
#include "support/ReplyRecordBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The section text lands under [Kotiboksi], so an empty one still leaves a BBS that has a section
// but no keys. The snapshot is loaded after the write and shows just this case.
IniSnapshot settingsOf(const QTemporaryDir& dir, const QByteArray& section) {
    writeFile(QDir(dir.path()).filePath("PALVEX.INI"), "[Kotiboksi]\r\n" + section);
    return settingsFile(dir.path()).load();
}

// Sorted by name without regard to letter case, so expected lists must stand in that order.
// Folders are left out, and a folder that does not exist gives an empty list: an isEmpty check on
// it holds whether the folder was removed, emptied or never made.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

// One form used decides without asking. With both used the user is asked, and LastUsedMode picks
// the form offered: 0 gives QWK, -1 or a missing key gives OMEN. With neither used the question is
// another one, and OMEN is the form offered.
TEST(ReplyForm, IsChosenFromTheFormsTheBbsHasUsed) {
    const struct {
        QByteArray section;
        FormChoice::Kind kind;
        ReplyForm form;
    } cases[] = {
        {"omenused=-1\r\n", FormChoice::Decided, ReplyForm::Omen},
        {"QWKUsed=-1\r\n", FormChoice::Decided, ReplyForm::Qwk},
        {"OmenUsed=-1\r\nqwkused=0\r\nlastusedmode=0\r\n", FormChoice::Decided, ReplyForm::Omen},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=0\r\n", FormChoice::AskBoth, ReplyForm::Qwk},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=-1\r\n", FormChoice::AskBoth, ReplyForm::Omen},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\n", FormChoice::AskBoth, ReplyForm::Omen},
        {"OmenUsed=0\r\n", FormChoice::AskUnknown, ReplyForm::Omen},
        {"", FormChoice::AskUnknown, ReplyForm::Omen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        QTemporaryDir dir;
        // The form is compared for the asking kinds too, since it is the one that the question
        // offers.
        const FormChoice choice = chooseReplyForm(settingsOf(dir, c.section), "Kotiboksi");
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.form, c.form);
    }
    EXPECT_EQ(bothFormsQuestion("Kotiboksi", ReplyForm::Qwk),
              QString::fromUtf8(
                  "Kotiboksi tuntee sekä OMEN- että QWK-muodot. Tämä viestipaketti oli alkujaan "
                  "QWK-muodossa. Jos haluat pakata tämän paketin QWK-muotoon, vastaa YES.\n\n"
                  "Vastaamalla NO vaihdat viestipaketin muotoa. Cancel peruuttaa koko "
                  "pakkaustoiminnan."));
}

// The size of the header does not matter, only its contents: 300 zero bytes are no reply, but the
// same length with its last byte set to 1 is. A missing header counts as none.
TEST(FinishedSession, RepliesCountOnlyWhenTheHeaderHoldsAByte) {
    QTemporaryDir dir;
    EXPECT_FALSE(hasReplies(dir.path(), "05"));
    writeFile(QDir(dir.path()).filePath("header05.bbs"), QByteArray(300, '\0'));
    EXPECT_FALSE(hasReplies(dir.path(), "05"));
    writeFile(QDir(dir.path()).filePath("header05.bbs"), QByteArray(299, '\0') + '\1');
    EXPECT_TRUE(hasReplies(dir.path(), "05"));
}

TEST(OmenReplyPacking, ListsAreSentOnlyWhenNotEmptyAndTheCommandNamesExactlyTheFiles) {
    QTemporaryDir dir;
    const QString base = dir.path();
    const auto at = [&](const char* name) { return QDir(base).filePath(name); };

    // With no list files there is nothing to copy, and the command names just the header and the
    // message texts.
    OmenReplyParts none = prepareOmenReplyParts(base, "05");
    ASSERT_TRUE(none.ok());
    // The packer's command line keeps its trailing blank, and the packet is named without an
    // extension.
    const PackerCommand noLists = omenPackerCommand("/p/palvex-zip ", "/up", "05", none);
    EXPECT_EQ(noLists.commandLine, "/p/palvex-zip ");
    EXPECT_EQ(noLists.arguments, (QStringList{"-m", QDir::toNativeSeparators("/up/RETURN05"),
                                              "HEADER05.BBS", "MSG05??.TXT"}));

    writeFile(at("SKIP05.PVX"), "");
    writeFile(at("TRASH05.PVX"), "");
    OmenReplyParts empty = prepareOmenReplyParts(base, "05");
    // Empty lists leave their flags false, and the folder listing shows that no .PST copies were
    // made for them either.
    EXPECT_FALSE(empty.skipList || empty.trashList || empty.selection);
    EXPECT_EQ(filesIn(base), (QStringList{"SKIP05.PVX", "TRASH05.PVX"}));

    writeFile(at("SKIP05.PVX"), "Osta halvalla\r\n");
    writeFile(at("TRASH05.PVX"), "Spammaaja");
    writeFile(at("SELECT05.CNF"), "1\r\n");
    OmenReplyParts all = prepareOmenReplyParts(base, "05");
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all.skipList && all.trashList && all.selection);
    // The .PST copies are what gets packed. A last line without a line end gets one: "Spammaaja"
    // becomes "Spammaaja\r\n", while a list that already ends with one is copied as it is.
    EXPECT_EQ(readFile(at("SKIP05.PST")), "Osta halvalla\r\n");
    EXPECT_EQ(readFile(at("TRASH05.PST")), "Spammaaja\r\n");
    EXPECT_EQ(omenPackerCommand("zip ", "/up \" load", "05", all).arguments,
              (QStringList{"-m", QDir::toNativeSeparators("/up \" load/RETURN05"), "S?????05.CNF",
                           "TRASH05.PST", "SKIP05.PST", "HEADER05.BBS", "MSG05??.TXT"}));

    writeFile(at("HEADER05.BBS"), "h");
    writeFile(at("MSG0500.TXT"), "t");
    writeFile(at("MSG05100.TXT"), "not sent");
    EXPECT_EQ(
        omenPacketContents(base, "05", all),
        (QStringList{"SELECT05.CNF", "TRASH05.PST", "SKIP05.PST", "HEADER05.BBS", "MSG0500.TXT"}));
}

TEST(QwkReplyPacking, CommandMovesTheMessageFileIntoTheRepPacket) {
    // Unlike the OMEN command, this one names the packet with its extension and the message file
    // with its full path.
    const PackerCommand command = qwkPackerCommand("zip ", "/up", "/work", "KOTIBOX");
    EXPECT_EQ(command.commandLine, "zip ");
    EXPECT_EQ(command.arguments, (QStringList{"-m", QDir::toNativeSeparators("/up/KOTIBOX.REP"),
                                              QDir::toNativeSeparators("/work/QWK/KOTIBOX.msg")}));
}

TEST(ReplacedPackets, TakeTheFirstFreeNumberInTheirFolderAndRETURNZipComesFirst) {
    QTemporaryDir upload;
    const QDir up(upload.path());
    // No folder exists yet, so the path gets the default name korvatut and number 1.
    EXPECT_EQ(replacedPacketPath(up.filePath("RETURN05.ZIP")),
              up.filePath("korvatut/RETURN05-1.ZIP"));
    // The folder and the names taken are found in any letter case.
    ASSERT_TRUE(up.mkdir("Korvatut"));
    writeFile(up.filePath("Korvatut/kotibox-1.rep"), "1");
    // Numbers 1 and 3 are taken, so the gap at 2 is used rather than 4. The name with number 1 is
    // in small letters and must still count as taken.
    writeFile(up.filePath("Korvatut/KOTIBOX-3.REP"), "3");
    EXPECT_EQ(replacedPacketPath(up.filePath("KOTIBOX.REP")),
              up.filePath("Korvatut/KOTIBOX-2.REP"));
    // The number goes before the last dot only: A.B.REP becomes A.B-1.REP.
    EXPECT_EQ(replacedPacketPath(up.filePath("A.B.REP")), up.filePath("Korvatut/A.B-1.REP"));

    EXPECT_TRUE(earlierOmenReplyPacket(up.path(), "05").isEmpty());
    // Another extension than ZIP counts as an earlier packet as well, as long as no RETURN05.ZIP
    // is there.
    writeFile(up.filePath("RETURN05.ZI1"), "older");
    EXPECT_EQ(earlierOmenReplyPacket(up.path(), "05"), up.filePath("RETURN05.ZI1"));
    // The one the packer writes goes first, so that the packer finds its name free.
    writeFile(up.filePath("return05.zip"), "earlier");
    EXPECT_EQ(earlierOmenReplyPacket(up.path(), "05"), up.filePath("return05.zip"));
}

TEST(ReplacedPackets, AnEarlierPacketThatCannotBeKeptStopsBeforeThePacker) {
    QTemporaryDir upload;
    const QDir up(upload.path());
    writeFile(up.filePath("RETURN05.ZIP"), "earlier");
    // A plain file with the folder's name makes creating the folder fail, which gives the error
    // without tampering with access rights.
    writeFile(up.filePath("korvatut"), "a file where the folder would be");
    const FileValue<QString> aside = setAsideEarlier(
        {up.filePath("RETURN05.ZIP"), up.filePath("RETURN05.ZIP"), {"HEADER05.BBS"}, {}});
    EXPECT_EQ(aside.error, "Aiempaa vastauspakettia " +
                               QDir::toNativeSeparators(up.filePath("RETURN05.ZIP")) +
                               " ei voitu siirtää kansioon korvatut. Mitään ei pakattu.");
    // The failure must come before anything is moved, so the earlier packet still has its name and
    // contents.
    EXPECT_EQ(readFile(up.filePath("RETURN05.ZIP")), "earlier");
}

TEST(ReplyPacketCheck, ThePacketMustExistAndHoldEveryFile) {
    QTemporaryDir dir;
    const QString base = dir.path();
    writeFile(QDir(base).filePath("HEADER05.BBS"), "h");
    writeFile(QDir(base).filePath("MSG0500.TXT"), "t");
    const QString packet = packFiles(base, "RETURN05.ZIP", {"HEADER05.BBS", "MSG0500.TXT"});
    ASSERT_FALSE(packet.isEmpty());
    // Names in the packet are compared without regard to letter case; header05.bbs is found as
    // HEADER05.BBS.
    EXPECT_TRUE(checkReplyPacket(packet, {"header05.bbs", "MSG0500.TXT"}).ok());
    const FileResult missing = checkReplyPacket(packet, {"HEADER05.BBS", "MSG0501.TXT"});
    EXPECT_EQ(missing.error, "Vastauspaketista RETURN05.ZIP puuttuu: MSG0501.TXT");
    // Three failures have their own texts: a file missing from the packet, no packet at all, and a
    // packet that cannot be read. The last one goes on with a reason, so only its beginning is
    // compared.
    EXPECT_EQ(checkReplyPacket(QDir(base).filePath("NONE.ZIP"), {"A"}).error,
              "Vastauspakettia NONE.ZIP ei syntynyt.");
    writeFile(QDir(base).filePath("BROKEN.ZIP"), "not a zip at all");
    EXPECT_TRUE(checkReplyPacket(QDir(base).filePath("BROKEN.ZIP"), {"A"})
                    .error.startsWith("Vastauspakettia BROKEN.ZIP ei voitu lukea: "));
}

TEST(FinishedSession, DeletesThePacketFilesAndKeepsTheReplies) {
    QTemporaryDir base, download;
    // The names mix letter cases on purpose, and SYSTEM06.BBS belongs to another session, so a
    // pattern that is too narrow or too wide shows in the listing below.
    for (const char* name :
         {"INDEX05.ZUV", "newmsg05.txt", "SYSTEM05.BBS", "INFO05.BBS", "NFILE05.BBS",
          "BNAMES05.BBS", "BULLET05.BBS", "SELECT05.CNF", "HEADER05.BBS", "MSG0500.TXT",
          "SKIP05.PVX", "TRASH05.PVX", "USERS05.PVX", "SYSTEM06.BBS"})
        writeFile(QDir(base.path()).filePath(name), "x");
    for (const char* name : {"OMEN05.ZIP", "omen05.001", "OMEN06.ZIP"})
        writeFile(QDir(download.path()).filePath(name), "x");
    // The reply header, the message texts and the skip, trash and user lists are not among the
    // files to delete. In the download folder both OMEN05.ZIP and omen05.001 go, so the extension
    // does not limit the match.
    EXPECT_TRUE(removeSessionFiles(finishedSessionFiles("05"), base.path(), download.path()).ok());
    EXPECT_EQ(filesIn(base.path()), (QStringList{"HEADER05.BBS", "MSG0500.TXT", "SKIP05.PVX",
                                                 "SYSTEM06.BBS", "TRASH05.PVX", "USERS05.PVX"}));
    EXPECT_EQ(filesIn(download.path()), QStringList{"OMEN06.ZIP"});
}

namespace {

// A session 05 of Kotiboksi with two replies, a skip list to send, the
// BBS's section, an earlier reply packet and both downloaded packets: what
// a user holds when finishing.
struct FinishFiles {
    // The folders vanish with this object. Keep it alive for as long as a FinishSession made from
    // its state() is in use, since the state holds just the paths.
    QTemporaryDir work, download, upload;

    // The section is added after LastRead=12, so its keys land in [Kotiboksi]. LastRead starts at
    // 12 to let the tests tell a finish, which sets it to 0, from a stop, which leaves it alone.
    explicit FinishFiles(const QByteArray& section) {
        OmenPacket p;
        p.sessionId = "05";
        p.bbsName = "Kotiboksi";
        p.info = {"ORIGIN:KOTIBOX", "SYSOP:Sysop"};
        p.area(1, "Yleinen");
        p.message(1, 1, "Ville", "Matti", "Hei", "Terve!");
        p.write(work.path());
        writeFile(at("INDEX05.ZUV"), "index");
        // Record 0 answers message 1 and its text is MSG0500.TXT; record 1 has message number 0, a
        // new message, with its text in MSG0501.TXT.
        writeFile(
            at("HEADER05.BBS"),
            encodeReplyHeader({replyRecord(ReplyRecord::PublicMessage, 1, 1, "Ville", "Re: Hei"),
                               replyRecord(ReplyRecord::PublicMessage, 1, 0, "Kaikki", "Uusi")}));
        writeFile(at("MSG0500.TXT"), "Terve itsellesi!\r\n");
        writeFile(at("MSG0501.TXT"), "Uusi viesti\r\n");
        writeFile(at("SKIP05.PVX"), "Myydään\r\n");
        writeFile(at("USERS05.PVX"), "users");
        writeFile(at("PALVEX.INI"), "[Kotiboksi]\r\nLastRead=12\r\n" + section);
        // Packets of both forms are there so that the tests can see which of them a finish in one
        // form takes away.
        writeFile(QDir(download.path()).filePath("OMEN05.ZIP"), "downloaded");
        writeFile(QDir(download.path()).filePath("KOTIBOX.QWK"), "downloaded");
    }
    QString at(const QString& name) const { return QDir(work.path()).filePath(name); }
    QString up(const QString& name) const { return QDir(upload.path()).filePath(name); }
    ProgramState state() const {
        ProgramState s;
        s.BaseDir = work.path();
        s.User.uploadDir = upload.path();
        s.User.downloadDir = download.path();
        // The trailing blank is part of the setting; runPacker trims it before starting the
        // program.
        s.User.packerPath = packerProgram() + " ";
        s.User.name = "Matti";
        return s;
    }
    // Reads the file anew on each call, so it shows what has been stored by then.
    QString lastRead() const { return settingsFile(work.path()).read("Kotiboksi", "LastRead"); }
};

// The project's packer, run where the step says, as the window runs it.
ProgramStart runPacker(const FinishStep& step) {
    // Runs in step.directory, because the OMEN command names its files without a folder.
    const ProgramRun run =
        runProgram(step.packer.commandLine.trimmed(), step.packer.arguments, step.directory);
    ProgramStart start;
    start.started = run.started;
    start.exitCode = run.exitCode;
    start.output = run.output;
    return start;
}

// One step as the test saw it: its kind and what it asks or tells.
QString described(const FinishStep& step) {
    switch (step.kind) {
    case FinishStep::Kind::Question:
        return QStringLiteral("question %1").arg(int(step.question));
    case FinishStep::Kind::Notice:
        return QStringLiteral("notice %1: ").arg(int(step.notice)) + step.text;
    case FinishStep::Kind::Archive:
        return QStringLiteral("archive");
    case FinishStep::Kind::RunPacker:
        return QStringLiteral("packer");
    case FinishStep::Kind::Done:
        break;
    }
    return QStringLiteral("done");
}

// Made by described itself, so that the expected text of the archive question follows the
// enumerator's value.
const QString AskArchive = described([] {
    FinishStep s;
    s.kind = FinishStep::Kind::Question;
    s.question = FinishStep::Question::Archive;
    return s;
}());

// Carries out the steps as the window does, answering the questions in
// order and running the packer with run; the steps seen, Done last.
QStringList finishWith(FinishSession& finish, QList<FinishAnswer> answers,
                       const std::function<ProgramStart(const FinishStep&)>& run = runPacker,
                       bool archivedOk = true) {
    QStringList seen;
    FinishStep step = finish.choose(0);
    // The limit turns a flow that goes round in circles into a failed test instead of one that
    // hangs. The longest expected flow here has five steps, far from 20.
    for (int guard = 0; guard < 20; ++guard) {
        seen << described(step);
        switch (step.kind) {
        case FinishStep::Kind::Done:
            return seen;
        case FinishStep::Kind::Notice:
            step = finish.next();
            break;
        case FinishStep::Kind::Question:
            // A question without an answer left fails the test and returns the steps so far. Tests
            // that expect no question pass an empty list and rely on this.
            if (answers.isEmpty()) {
                ADD_FAILURE() << "an unexpected question: " << step.text.toStdString();
                return seen;
            }
            step = finish.answer(answers.takeFirst());
            break;
        case FinishStep::Kind::Archive:
            step = finish.archived(archivedOk);
            break;
        case FinishStep::Kind::RunPacker:
            // The packer's result goes back in the same call, so whatever run checks or does
            // happens between the step and the settling of the packet.
            step = finish.packerRan(run(step));
            break;
        }
    }
    ADD_FAILURE() << "the finishing never ended";
    return seen;
}

} // namespace

TEST(FinishSessionFlow, AsksInOrderAndRemovesThePacketFilesOnlyAfterTheReadyMessage) {
    FinishFiles f("OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=0\r\n");
    writeFile(f.up("RETURN05.ZIP"), "earlier");
    // With true the archive question comes first; the tests that pass false do not get it.
    FinishSession finish(f.state(), true);
    ASSERT_EQ(finish.sessionNames(), QStringList{"Kotiboksi"});

    FinishStep step = finish.choose(0);
    ASSERT_EQ(step.kind, FinishStep::Kind::Question);
    EXPECT_EQ(step.question, FinishStep::Question::Archive);
    EXPECT_EQ(step.text, ArchiveQuestion);
    EXPECT_FALSE(step.busy); // the note of the archive copy is still to be typed
    step = finish.answer(FinishAnswer::No);
    ASSERT_EQ(step.kind, FinishStep::Kind::Question);
    EXPECT_EQ(step.question, FinishStep::Question::Form);
    // LastUsedMode=0 makes QWK the offered form, so the No below turns to OMEN, and the earlier
    // packet in question is RETURN05.ZIP, not KOTIBOX.REP.
    EXPECT_EQ(step.text, bothFormsQuestion("Kotiboksi", ReplyForm::Qwk));
    EXPECT_TRUE(step.busy);
    step = finish.answer(FinishAnswer::No); // the other form: OMEN
    ASSERT_EQ(step.kind, FinishStep::Kind::Question);
    EXPECT_EQ(step.question, FinishStep::Question::ReplaceEarlier);
    EXPECT_EQ(step.text, replacePacketQuestion(f.up("RETURN05.ZIP")));
    EXPECT_TRUE(QFile::exists(f.up("RETURN05.ZIP"))); // nothing moved before the answer
    step = finish.answer(FinishAnswer::Yes);

    ASSERT_EQ(step.kind, FinishStep::Kind::RunPacker);
    EXPECT_EQ(step.directory, f.work.path());
    // The skip list has text, so its copy SKIP05.PST is named; there is no trash list or
    // selection, so neither appears.
    EXPECT_EQ(step.packer.arguments, (QStringList{"-m", QDir::toNativeSeparators(f.up("RETURN05")),
                                                  "SKIP05.PST", "HEADER05.BBS", "MSG05??.TXT"}));
    const QString kept = f.up("korvatut/RETURN05-1.ZIP");
    // By the time the step is handed out the earlier packet has been moved, so the packer finds
    // its name free and starts a new packet rather than adding to the old one.
    EXPECT_FALSE(QFile::exists(f.up("RETURN05.ZIP")));
    EXPECT_EQ(readFile(kept), "earlier");
    step = finish.packerRan(runPacker(step));

    ASSERT_EQ(step.kind, FinishStep::Kind::Notice);
    EXPECT_EQ(step.notice, FinishStep::Notice::Information);
    EXPECT_EQ(step.text, packetReadyText(f.up("RETURN05.ZIP"), kept));
    // LastRead is already 0 at the ready message, before the packet files are deleted.
    EXPECT_EQ(f.lastRead(), "0");
    // The packet files stay while the user reads where the packet is.
    EXPECT_TRUE(QFile::exists(f.at("SYSTEM05.BBS")));
    EXPECT_EQ(zipEntryNames(f.up("RETURN05.ZIP")).value,
              (QStringList{"SKIP05.PST", "HEADER05.BBS", "MSG0500.TXT", "MSG0501.TXT"}));
    step = finish.next();
    EXPECT_EQ(step.kind, FinishStep::Kind::Done);
    // The header and texts left with the packer's -m, and the other session files went in next().
    // The skip list itself stays for the next session; just its .PST copy was moved into the
    // packet.
    EXPECT_EQ(filesIn(f.work.path()), (QStringList{"PALVEX.INI", "SKIP05.PVX", "USERS05.PVX"}));
    EXPECT_EQ(filesIn(f.download.path()), QStringList{"KOTIBOX.QWK"});
    // Out of turn, nothing more happens.
    EXPECT_EQ(finish.next().kind, FinishStep::Kind::Done);
    EXPECT_EQ(finish.answer(FinishAnswer::Yes).kind, FinishStep::Kind::Done);
}

TEST(FinishSessionFlow, EveryStopLeavesTheSessionTheRepliesAndTheEarlierPacketAsTheyWere) {
    // These two stand in for a packer's run and touch no files, so the replies are certain to be
    // in place when the result is handled.
    ProgramStart notStarted;
    notStarted.error = "No such file";
    ProgramStart failed;
    failed.started = true;
    failed.exitCode = 3;
    failed.output = "levy täynnä";
    // Each case stops the flow one stage later or in another way: at a question, at starting the
    // packer, or at its exit code. The steps leave out the archive question, which the loop puts
    // in front, and the packet name must fit the form that the case leads to.
    const struct {
        const char* what;
        QByteArray section;
        QList<FinishAnswer> answers;
        std::optional<ProgramStart> run; // the packer's run; none: the project's packer
        QStringList steps;               // after the archive question
        QString packet;                  // the earlier packet
    } cases[] = {
        {"Cancel to the archive question",
         "OmenUsed=-1\r\n",
         {FinishAnswer::Cancel},
         {},
         {"done"},
         "RETURN05.ZIP"},
        {"Cancel to the form question",
         "OmenUsed=-1\r\nQWKUsed=-1\r\n",
         {FinishAnswer::No, FinishAnswer::Cancel},
         {},
         {"question 1", "done"},
         "RETURN05.ZIP"},
        {"No to replacing the earlier packet",
         "QWKUsed=-1\r\n",
         {FinishAnswer::No, FinishAnswer::No},
         {},
         {"question 2", "done"},
         "KOTIBOX.REP"},
        {"a packer that does not start",
         "OmenUsed=-1\r\n",
         {FinishAnswer::No, FinishAnswer::Yes},
         notStarted,
         {"question 2", "packer", "notice 2: " + packerNotStartedText("No such file"), "done"},
         "RETURN05.ZIP"},
        {"a QWK packer that fails",
         "QWKUsed=-1\r\n",
         {FinishAnswer::No, FinishAnswer::Yes},
         failed,
         {"question 2", "packer", "notice 2: " + packerFailedText(3, "levy täynnä"), "done"},
         "KOTIBOX.REP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FinishFiles f(c.section);
        writeFile(f.up(c.packet), "earlier");
        // Taken before the flow starts, so the comparison below finds files left over as well as
        // files lost.
        const QStringList before = filesIn(f.work.path());
        const QByteArray header = readFile(f.at("HEADER05.BBS"));
        FinishSession finish(f.state(), true);
        const QStringList seen = finishWith(finish, c.answers, [&](const FinishStep& step) {
            // The earlier packet is aside while the packer runs.
            EXPECT_FALSE(QFile::exists(f.up(c.packet)));
            return c.run ? *c.run : runPacker(step);
        });
        // A stop at a question ends without a notice; the two packer failures tell their reason in
        // a notice before Done.
        EXPECT_EQ(seen, QStringList{AskArchive} + c.steps);
        EXPECT_EQ(filesIn(f.work.path()), before); // the copied skip list too is gone
        EXPECT_EQ(readFile(f.at("HEADER05.BBS")), header);
        // Covers the QWK cases, whose message file is built in this folder before the packer runs.
        EXPECT_TRUE(filesIn(f.work.path() + "/QWK").isEmpty());
        // The earlier packet has to be back under its own name, not just kept in korvatut, which
        // must hold no files afterwards.
        EXPECT_EQ(filesIn(f.upload.path()), QStringList{c.packet});
        EXPECT_EQ(readFile(f.up(c.packet)), "earlier");
        EXPECT_TRUE(filesIn(f.up("korvatut")).isEmpty());
        EXPECT_EQ(filesIn(f.download.path()), (QStringList{"KOTIBOX.QWK", "OMEN05.ZIP"}));
        // Still the value FinishFiles wrote, so the messages do not count as finished.
        EXPECT_EQ(f.lastRead(), "12");
    }
}

TEST(FinishSessionFlow, AQwkFinishRemovesTheDownloadedPacketAndTheHeaderAndTellsWhatStayed) {
    FinishFiles f("QWKUsed=-1\r\n");
    // Made before the header gets its extra record below. The order is noticed only if the header
    // is read when the flow runs, not when the object is made.
    FinishSession finish(f.state(), false);
    // The sysop order of record 2 goes only with the user's Yes.
    writeFile(f.at("HEADER05.BBS"),
              readFile(f.at("HEADER05.BBS")) +
                  encodeReplyRecord(replyRecord(ReplyRecord::DeleteOrder, 1, 1, "Ville", "")));
    QStringList seen = finishWith(finish, {FinishAnswer::No});
    // The No ends the flow before packing: no packer step, and nothing in the upload or QWK
    // folder.
    EXPECT_EQ(seen, (QStringList{"question 3", "done"}));
    EXPECT_TRUE(filesIn(f.work.path() + "/QWK").isEmpty());
    EXPECT_TRUE(filesIn(f.upload.path()).isEmpty());

    // A folder takes the place of NFILE05.BBS, since deleting a file by that name then fails. It
    // is made under another name and renamed, as the file is still in the way at first.
    ASSERT_TRUE(QDir(f.work.path()).mkdir("NFILE05.BBS.d"));
    ASSERT_TRUE(QFile::remove(f.at("NFILE05.BBS")));
    ASSERT_TRUE(QDir(f.work.path()).rename("NFILE05.BBS.d", "NFILE05.BBS"));
    FinishSession again(f.state(), false);
    seen = finishWith(again, {FinishAnswer::Yes});
    // The failed deletion is told before the ready message, so in this form the files go before
    // the user reads where the packet is. One file that stays does not stop the finish.
    EXPECT_EQ(seen, (QStringList{"question 3", "packer",
                                 "notice 1: Istunnon tiedostoja ei voitu poistaa: NFILE05.BBS.",
                                 "notice 0: " + packetReadyText(f.up("KOTIBOX.REP"), {}), "done"}));
    EXPECT_EQ(zipEntryNames(f.up("KOTIBOX.REP")).value, QStringList{"KOTIBOX.MSG"});
    // The header goes but the two texts stay, because the packer moved KOTIBOX.MSG and not the
    // texts. NFILE05.BBS is a folder by now and so is not listed.
    EXPECT_EQ(filesIn(f.work.path()), (QStringList{"MSG0500.TXT", "MSG0501.TXT", "PALVEX.INI",
                                                   "SKIP05.PVX", "USERS05.PVX"}));
    // The QWK finish takes both downloaded packets, whereas the OMEN finish above left KOTIBOX.QWK
    // in place.
    EXPECT_TRUE(filesIn(f.download.path()).isEmpty());
    EXPECT_EQ(f.lastRead(), "0");
}

TEST(FinishSessionFlow, TheArchiveStepComesBeforePackingAndAFailedCopyStops) {
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied);
        FinishFiles f("OmenUsed=-1\r\n");
        ProgramState state = f.state();
        // With AutoArchive set the question is skipped and the Archive step comes at once, so the
        // answers below can be empty.
        state.AutoArchive = -1;
        FinishSession finish(state, true);
        const QStringList seen = finishWith(finish, {}, runPacker, copied);
        // The folder is there in both rounds, so it is made even when the copy itself then fails.
        EXPECT_TRUE(QDir(f.work.path()).exists("ARKISTO"));
        if (copied) {
            EXPECT_EQ(seen, (QStringList{"archive", "packer",
                                         "notice 0: " + packetReadyText(f.up("RETURN05.ZIP"), {}),
                                         "done"}));
        } else {
            // No packer step may follow a failed copy, because finishing deletes the files that
            // the copy was to save.
            EXPECT_EQ(seen, (QStringList{"archive",
                                         "notice 1: Istuntoa ei arkistoitu, joten pakkaus "
                                         "keskeytettiin. Kaikki tiedostot jäivät ennalleen.",
                                         "done"}));
            EXPECT_TRUE(QFile::exists(f.at("SYSTEM05.BBS")));
        }
    }
    FinishFiles f("OmenUsed=-1\r\n");
    FinishSession none(f.state(), true);
    // There is one session, so 0 is the only index in range; 1 and -1 end at once instead of
    // reaching outside the list.
    EXPECT_EQ(none.choose(1).kind, FinishStep::Kind::Done);
    EXPECT_EQ(none.choose(-1).kind, FinishStep::Kind::Done);
}

// After the packer: a broken packet goes unless the packer took away a file
// that exists nowhere else; the earlier packet comes back to its name.
TEST(ReplacedPackets, AFailedPackingPutsTheEarlierPacketBackAndKeepsAPacketThatMayHoldTheReplies) {
    const struct {
        const char* what;
        bool repliesTaken; // a moved file is gone
    } cases[] = {
        {"the replies are still there", false},
        {"the packer took the replies", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work, upload;
        const QDir up(upload.path());
        writeFile(up.filePath("RETURN05.ZIP"), "earlier");
        const QString reply = QDir(work.path()).filePath("MSG0500.TXT");
        writeFile(reply, "the only copy");
        // The last list holds the files the packer moves. Whether they still exist decides what
        // may be done with a broken packet.
        const ReplyPacking packing{
            up.filePath("RETURN05.ZIP"), up.filePath("RETURN05.ZIP"), {"MSG0500.TXT"}, {reply}};
        const FileValue<QString> aside = setAsideEarlier(packing);
        ASSERT_TRUE(aside.ok());
        EXPECT_EQ(aside.value, up.filePath("korvatut/RETURN05-1.ZIP"));
        // The packer writes a packet no one can read, and ends well.
        writeFile(up.filePath("RETURN05.ZIP"), "PK\x03\x04 rikki");
        if (c.repliesTaken) {
            // Plays the part of a packer that moved the reply into its packet: the unreadable
            // packet is then the one place that may still hold it.
            ASSERT_TRUE(QFile::remove(reply));
        }
        ProgramStart run;
        run.started = true;
        // The run reports success, so the failure can come only from checking the packet, not from
        // the exit code.
        run.exitCode = 0;
        const PackedReplies packed = settlePacking(packing, aside.value, run);
        EXPECT_TRUE(packed.error.startsWith(
            "Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa.\n\nVastauspakettia "
            "RETURN05.ZIP ei voitu lukea: "))
            << packed.error.toStdString();
        if (c.repliesTaken) {
            // Number 1 is still held by the earlier packet when the broken one is set aside, so it
            // gets number 2. The earlier one returns to RETURN05.ZIP after that; the other way
            // round the two would meet under one name.
            EXPECT_EQ(readFile(up.filePath("korvatut/RETURN05-2.ZIP")), "PK\x03\x04 rikki");
            EXPECT_TRUE(packed.error.endsWith(
                "joten sen tekemä paketti siirrettiin nimelle " +
                QDir::toNativeSeparators(up.filePath("korvatut/RETURN05-2.ZIP")) + "."));
        }
        EXPECT_EQ(readFile(up.filePath("RETURN05.ZIP")), "earlier");
        // With the reply taken, one file stays: the broken packet as number 2. With the reply in
        // place the broken packet is deleted and the folder is left without files.
        EXPECT_EQ(filesIn(up.filePath("korvatut")).size(), c.repliesTaken ? 1 : 0);
        EXPECT_EQ(QFile::exists(reply), !c.repliesTaken);
    }
}

namespace {

// The files of a reply packet, unpacked by the project's own unpacker.
QHash<QString, QByteArray> unpacked(const QString& packet) {
    // The folder is needed just until the files are read; the contents returned are in memory.
    QTemporaryDir into;
    const ProgramRun run = runProgram(unpackerProgram(), {"-o", packet, into.path()}, into.path());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QHash<QString, QByteArray> files;
    for (const QString& name : filesIn(into.path()))
        files.insert(name, readFile(QDir(into.path()).filePath(name)));
    return files;
}

// The target is the message id that the test using HEADERS.DAT stores for message 1, so the vote
// points at a message of that session.
Ballot upVote() {
    Ballot b;
    b.id = "<vote1.kotibox@palvex>";
    b.conference = 1;
    b.kind = Ballot::Kind::Up;
    b.target = "<hei.1@kotibox.example>";
    b.subject = "Hei";
    return b;
}

} // namespace

TEST(FinishSessionFlow, AQwkPacketWithHeadersAndVotesGetsThemBackAndTheCheckWantsThem) {
    FinishFiles f("QWKUsed=-1\r\n");
    // The packet had HEADERS.DAT (the message ids kept) and VOTING.DAT (its
    // polls and votes kept); message 1 is at position 2 of NEWMSG05.TXT.
    writeFile(f.at("HDRID05.PVX"), encodeMessageIdsLine(2, {"<hei.1@kotibox.example>", {}, false}));
    // An empty file is enough: that it exists tells that the packet had votes.
    writeFile(f.at("VOTES05.PVX"), "");
    ASSERT_TRUE(BallotFile(f.work.path(), "05").cast(upVote()).ok());
    FinishSession finish(f.state(), false);
    // Votes can travel in this form, so no question about them may come; the empty answer list
    // would fail the test on one.
    const QStringList seen = finishWith(finish, {});
    EXPECT_EQ(seen, (QStringList{"packer", "notice 0: " + packetReadyText(f.up("KOTIBOX.REP"), {}),
                                 "done"}));
    const QHash<QString, QByteArray> files = unpacked(f.up("KOTIBOX.REP"));
    ASSERT_EQ(files.size(), 3) << files.keys().join(' ').toStdString();
    const auto [first, records] = readMessageFile(files.value("KOTIBOX.MSG"));
    // Two replies and one record for the vote.
    ASSERT_EQ(records.size(), 3);
    const QList<ReadSection> headers = readSections(files.value("HEADERS.DAT"));
    // One section for each reply; the vote's record gets none here.
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0].value("In-Reply-To"), "<hei.1@kotibox.example>");
    EXPECT_FALSE(headers[1].has("In-Reply-To")) << "a new message answers none";
    EXPECT_NE(headers[0].value("Message-ID"), headers[1].value("Message-ID"));
    EXPECT_EQ(records[2].status, 'V');
    const QList<ReadSection> voting = readSections(files.value("VOTING.DAT"));
    ASSERT_EQ(voting.size(), 2);
    // The section is named by the place of the vote's record in KOTIBOX.MSG, in hexadecimal. This
    // ties the two files together, so the offset must be that of the record as finally written.
    EXPECT_EQ(voting[0].name, QByteArray::number(qint64(records[2].offset), 16));
    EXPECT_EQ(voting[1].value("UpVote"), "true");
    // The user's name is Matti in the state and goes out in capitals.
    EXPECT_EQ(voting[1].value("Sender"), "MATTI");
    // Nothing of the packing is left in the work area, and the vote went.
    EXPECT_TRUE(filesIn(f.work.path() + "/QWK").isEmpty());
    // The vote was sent, so its file must go; otherwise it would be sent again with the next
    // packet.
    EXPECT_FALSE(QFile::exists(f.at("BALLOT05.PVX")));
}

TEST(FinishSessionFlow, APacketMissingHeadersDatFailsTheCheck) {
    FinishFiles f("QWKUsed=-1\r\n");
    // Empty, yet its presence makes HEADERS.DAT a file that the packet must hold.
    writeFile(f.at("HDRID05.PVX"), "");
    FinishSession finish(f.state(), false);
    // A packer that leaves HEADERS.DAT out: the packet is refused and the
    // session stays.
    const auto without = [](const FinishStep& step) {
        FinishStep cut = step;
        // HEADERS.DAT is the last argument in this session, so dropping it gives a packet that is
        // readable and packed without an error but lacks that file.
        cut.packer.arguments.removeLast();
        return runPacker(cut);
    };
    const QStringList seen = finishWith(finish, {}, without);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[1].contains("HEADERS.DAT")) << seen[1].toStdString();
    // The header and the messages must survive a refused packet, so that the user can finish
    // again.
    EXPECT_TRUE(QFile::exists(f.at("HEADER05.BBS")));
    EXPECT_TRUE(QFile::exists(f.at("NEWMSG05.TXT")));
}

TEST(FinishSessionFlow, OmenPackingLeavesVotesOutOnlyWithTheUsersYes) {
    FinishFiles f("OmenUsed=-1\r\n");
    ASSERT_TRUE(BallotFile(f.work.path(), "05").cast(upVote()).ok());
    FinishSession no(f.state(), false);
    // The No keeps the vote for a later finish and packs nothing.
    EXPECT_EQ(finishWith(no, {FinishAnswer::No}), (QStringList{"question 4", "done"}));
    EXPECT_TRUE(filesIn(f.upload.path()).isEmpty());
    EXPECT_TRUE(QFile::exists(f.at("BALLOT05.PVX")));

    FinishSession yes(f.state(), false);
    const QStringList seen = finishWith(yes, {FinishAnswer::Yes});
    EXPECT_EQ(seen.first(), "question 4");
    EXPECT_TRUE(seen.contains("packer"));
    EXPECT_TRUE(QFile::exists(f.up("RETURN05.ZIP")));
    // After the Yes the vote is gone although the packet does not carry it; that is what the
    // question asks the user to accept.
    EXPECT_FALSE(QFile::exists(f.at("BALLOT05.PVX")));
    // The first sentence is 22 characters, counted as QString characters and not as UTF-8 bytes,
    // where each ä would count twice.
    EXPECT_EQ(votesLeftOutQuestion(1).left(22), "Istunnossa on 1 ääntä.");
}

TEST(FinishSessionFlow, VotesAloneCountAsRepliesButNeverGoOmen) {
    FinishFiles f("OmenUsed=-1\r\n");
    // Without the header there are no written replies, although the message texts are still in the
    // folder.
    ASSERT_TRUE(QFile::remove(f.at("HEADER05.BBS")));
    FinishSession none(f.state(), false);
    EXPECT_EQ(finishWith(none, {}), (QStringList{"notice 0: " + NoRepliesWritten, "done"}));
    ASSERT_TRUE(BallotFile(f.work.path(), "05").cast(upVote()).ok());
    FinishSession omen(f.state(), false);
    // One vote turns the notice from "nothing written" to one that says why it cannot go. No
    // question is asked, since leaving the votes out would leave nothing to pack.
    EXPECT_EQ(finishWith(omen, {}), (QStringList{"notice 1: " + OnlyVotesForOmen, "done"}));
}

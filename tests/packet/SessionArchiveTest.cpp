/*
 * Runs the session archive against real files in a temporary directory. A session's files are
 * copied into a numbered slot of ARKISTO, the slot number being the file extension, and are later
 * listed, previewed, deleted or restored. The fixture lays down a small session and then prepares
 * the archive, asks for a free slot and copies, in the order the copy needs. A message file is
 * what marks a slot as taken, so many checks turn on whether one was left behind. Missing files, a
 * file size limit and simulated kills provoke the failures, after which the directories must hold
 * a whole slot or nothing of it.
 */
#include "packet/SessionArchive.h"
#include "packet/CommitRecovery.h"
#include "packet/IniFile.h"
#include "packet/SessionFileNames.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

const QString Archived = QString::fromUtf8("Viestipaketti siirretty arkistoon.");
const QString NotArchived = QString::fromUtf8("Viestipakettia ei arkistoitu.");

// The path helpers all go through base, so a test can point base at a subdirectory of work and
// start from an empty tree. Such a test must create that directory itself before it writes a
// session.
struct ArchiveFixture : ::testing::Test {
    QTemporaryDir work;
    // An hour in the past, so that a copy made now would show a new time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QString base;

    void SetUp() override { base = work.path(); }

    QString path(const QString& name) const { return QDir(base).filePath(name); }
    QString archived(const QString& name) const { return path("ARKISTO/" + name); }
    // Sorted without regard to letter case, so the expected lists have one fixed order.
    // QDir::Files alone leaves out subdirectories and hidden files.
    QStringList archiveFiles() const {
        return QDir(path("ARKISTO")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // A read session: its packet files, an index of its two messages (the
    // second one read) and an old modification time on every file.
    void writeSession(const QString& id, const QString& bbs) {
        OmenPacket p;
        p.sessionId = id;
        p.bbsName = bbs;
        p.area(1, "Yleinen")
            .message(1, 1, "Ville", "Matti", "Subj: Hei", "Terve!")
            .message(2, 1, "Liisa", "Kaikki", "Subj: Moi", "Moikka.");
        p.write(base);
        // Two records of 11 bytes, 22 in all; DetailsOfAnEntry relies on the same record size for
        // its message count. The literal is cut after each \x escape because a hex escape takes in
        // every hex digit that follows it: \x10 joined to 01 would be read as one number.
        writeFile(path("INDEX" + id + ".ZUV"), "00000002"
                                               "\x10"
                                               "01"
                                               "0000003A"
                                               "\x01"
                                               "01");
        for (const QString name : {"INDEX", "NEWMSG", "SYSTEM", "INFO"}) {
            const QString ext = name == "NEWMSG" ? ".TXT" : name == "INDEX" ? ".ZUV" : ".BBS";
            QFile file(path(name + id + ext));
            // setFileTime needs an open file, and ReadWrite opens it without emptying it, as
            // WriteOnly alone would. A failed ASSERT leaves this helper but not the test that
            // called it.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    // Id 77 is not one the tests archive, so these files show that a slot is taken whichever
    // session holds it. The directory may exist already; mkdir then just returns false.
    void takeSlots(const QList<int>& slotNumbers) {
        QDir(base).mkdir("ARKISTO");
        for (int slot : slotNumbers)
            writeFile(archived("newmsg77." + archiveSlotText(slot)), "x");
    }
    // The steps of the command, with the note the user typed.
    ArchiveCopy archive(const QString& id, const QString& note = QString()) {
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        // The copy therefore runs even after a failed step, with whatever slot.value then holds.
        const FileResult prepared = prepareArchive(base);
        EXPECT_TRUE(prepared.ok()) << prepared.error.toStdString();
        const FileValue<int> slot = freeArchiveSlot(archiveDirectory(base));
        EXPECT_TRUE(slot.ok()) << slot.error.toStdString();
        return copySessionToArchive(base, id, slot.value, note);
    }
};

} // namespace

TEST_F(ArchiveFixture, ArchivingCopiesTheFourFilesWithTheirTimesAndTheNote) {
    writeSession("05", "Kotiboksi");
    const ArchiveCopy archiving = archive("05", QString::fromUtf8("Kesän viestit"));
    ASSERT_TRUE(archiving.ok());
    EXPECT_EQ(archiving.outcomeText(), Archived);

    // Session files have upper-case names with fixed extensions; archived ones have lower-case
    // names with the slot as extension. writeSession makes none of the optional files, so four
    // copies and the note are the whole slot.
    EXPECT_EQ(archiveFiles(), QStringList({"huom05.000", "index05.000", "info05.000",
                                           "newmsg05.000", "system05.000"}));
    const struct {
        const char* session;
        const char* archive;
    } copies[] = {{"INDEX05.ZUV", "index05.000"},
                  {"NEWMSG05.TXT", "newmsg05.000"},
                  {"SYSTEM05.BBS", "system05.000"},
                  {"INFO05.BBS", "info05.000"}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.archive);
        EXPECT_EQ(readFile(archived(copy.archive)), readFile(path(copy.session)));
        // Compared in whole seconds, since a file system may store times more coarsely than the
        // milliseconds of QDateTime.
        EXPECT_EQ(QFileInfo(archived(copy.archive)).lastModified().toSecsSinceEpoch(),
                  old.toSecsSinceEpoch());
    }
    // The note in the Windows set, with its line end.
    EXPECT_EQ(readFile(archived("huom05.000")), "Kes\xe4n viestit\r\n");
}

TEST_F(ArchiveFixture, WithoutANoteNoNoteFileIsWritten) {
    writeSession("05", "Kotiboksi");
    // The second call copies the same session again into slot 001, which also shows that archiving
    // leaves the session's own files in place.
    ASSERT_TRUE(archive("05", QString()).ok());
    ASSERT_TRUE(archive("05", QString()).ok());
    EXPECT_EQ(archiveFiles(),
              QStringList({"index05.000", "index05.001", "info05.000", "info05.001", "newmsg05.000",
                           "newmsg05.001", "system05.000", "system05.001"}));
}

TEST_F(ArchiveFixture, TheFirstFreeSlotIsUsed) {
    const struct {
        QList<int> taken;
        int expected;
    } cases[] = {
        {{}, 0},
        {{0, 1}, 2},
        {{0, 2}, 1}, // slot 001 moved back: it is used again
        {{1}, 0},
    };
    for (const auto& c : cases) {
        // The name joins the expected slot and the number of taken ones, giving 0-0, 2-2, 1-2 and
        // 0-1. The expected slot alone would send the first and last case to the same directory,
        // where the last would find the first one's archive.
        base = QDir(work.path())
                   .filePath(QString::number(c.expected) + "-" + QString::number(c.taken.size()));
        ASSERT_TRUE(QDir().mkpath(base));
        writeSession("05", "Kotiboksi");
        takeSlots(c.taken);
        SCOPED_TRACE(c.expected);
        // Asked before archiving, because the copy takes the slot and changes the answer.
        EXPECT_EQ(firstFreeArchiveSlot(path("ARKISTO")), c.expected);
        ASSERT_TRUE(archive("05").ok());
        EXPECT_TRUE(QFile::exists(archived("newmsg05." + archiveSlotText(c.expected))));
    }
}

TEST_F(ArchiveFixture, OnlyAMessageFileTakesASlot) {
    // The names below miss in different ways: another kind of file, an extension that is not a
    // slot, one of four or two digits instead of three, or an id of three characters instead of
    // two.
    QDir(base).mkdir("ARKISTO");
    // Left-overs that are not a message file of a slot.
    for (const char* name : {"huom05.000", "index05.000", "NEWMSG05.TXT", "newmsg05.0001",
                             "newmsg123.001", "newmsg05.01"})
        writeFile(archived(name), "x");
    writeFile(archived("NEWMSG07.002"), "x"); // any letter case takes it
    EXPECT_EQ(firstFreeArchiveSlot(path("ARKISTO")), 0);
    writeFile(archived("newmsg05.000"), "x");
    writeFile(archived("newmsg06.001"), "x");
    // Slots 000 and 001 are now taken, so the answer 3 instead of 2 proves that the upper-case
    // NEWMSG07.002 was counted.
    EXPECT_EQ(firstFreeArchiveSlot(path("ARKISTO")), 3);
}

TEST_F(ArchiveFixture, AFullArchiveIsRefusedAndSlot999Stays) {
    writeSession("05", "Kotiboksi");
    QList<int> all;
    for (int slot = 0; slot < ArchiveSlotCount; ++slot)
        all << slot;
    takeSlots(all);
    writeFile(archived("huom77.999"), "vanha\r\n");
    // The full archive is -1 here, while prepareArchive and freeArchiveSlot report the same state
    // as an error text for the user.
    EXPECT_EQ(firstFreeArchiveSlot(path("ARKISTO")), -1);

    // Refused before the note is asked, and after it when it filled up meanwhile.
    const QString full = QString::fromUtf8("Arkisto on täynnä");
    EXPECT_TRUE(prepareArchive(base).error.startsWith(full));
    EXPECT_TRUE(freeArchiveSlot(path("ARKISTO")).error.startsWith(full));
    // The one file above the slot count is the note huom77.999. The refusals must neither add a
    // file nor overwrite the last slot to make room.
    EXPECT_EQ(archiveFiles().size(), ArchiveSlotCount + 1);
    EXPECT_EQ(readFile(archived("newmsg77.999")), "x");
    EXPECT_EQ(readFile(archived("huom77.999")), "vanha\r\n");
}

TEST_F(ArchiveFixture, TheArchiveDirectoryIsMadeWhenMissing) {
    writeSession("05", "Kotiboksi");
    ASSERT_FALSE(QFileInfo::exists(path("ARKISTO")));
    ASSERT_TRUE(prepareArchive(base).ok());
    EXPECT_TRUE(QFileInfo(path("ARKISTO")).isDir()); // before the note is asked
    // archive() prepares once more, so prepareArchive must also succeed on a directory that is
    // already there.
    ASSERT_TRUE(archive("05").ok());
    EXPECT_TRUE(QFile::exists(archived("newmsg05.000")));
}

TEST_F(ArchiveFixture, AFailedCopyIsToldAndLeavesTheSlotFree) {
    writeSession("05", "Kotiboksi");
    // SYSTEM is a required file, so its absence gives up the slot as a whole. The index and
    // messages are there to be copied, yet neither they nor the note may remain: a left-over
    // newmsg05.000 would keep the slot taken.
    QFile::remove(path("SYSTEM05.BBS"));
    const ArchiveCopy copy = archive("05", "muistiin");
    EXPECT_EQ(copy.failures,
              QStringList{QString::fromUtf8("Tiedoston SYSTEM05.BBS kopiointi ei onnistunut.")});
    EXPECT_EQ(copy.outcomeText(), NotArchived);
    EXPECT_TRUE(archiveFiles().isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(ArchiveFixture, ADiskTooFullForTheMessagesLeavesNoPartOfTheSlot) {
    writeSession("05", "Kotiboksi");
    // A line is 16 bytes in UTF-8, ä taking two, so the file is 16000 bytes against the limit of
    // 4000. The index, with its 22 bytes, still fits.
    writeFile(path("NEWMSG05.TXT"), QByteArray("Pitkä viesti.\r\n").repeated(1000));
    // The archive is prepared before the limit is set, and copy is declared outside the block, so
    // that the limit covers the copying alone and not the checks after it.
    ASSERT_TRUE(prepareArchive(base).ok());
    ArchiveCopy copy;
    {
        FileSizeLimit limit(4000);
        if (!limit.active())
            GTEST_SKIP() << "no file size limit here";
        copy = copySessionToArchive(base, "05", 0, "muistiin");
    }
    EXPECT_EQ(copy.failures,
              QStringList{QString::fromUtf8("Tiedoston NEWMSG05.TXT kopiointi ei onnistunut.")});
    EXPECT_EQ(copy.outcomeText(), NotArchived);
    // Hidden files are included because archiveFiles() would not show a temporary file with a
    // hidden name.
    EXPECT_TRUE(QDir(path("ARKISTO")).isEmpty(QDir::Files | QDir::Hidden));
    EXPECT_EQ(firstFreeArchiveSlot(path("ARKISTO")), 0);
}
#endif

TEST_F(ArchiveFixture, AnArchivingKilledAtAnyStepLeavesItsSlotWholeOrFree) {
    const QStringList slotFiles{"huom05.000", "index05.000", "info05.000", "newmsg05.000",
                                "system05.000"};
    bool ranThrough = false;
    // Pins the number of steps in the commit. One more file in the slot means one more rename and
    // so one more stop, and the final count has to follow.
    int stops = 0;
    // Each round is killed one step later than the round before, in a directory of its own, until
    // a round is not struck. Nine stops are k = 0 to 8, and k = 9 runs through.
    for (int k = 0; !ranThrough; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(k, 20) << "the archiving never ran through";
        base = QDir(work.path()).filePath(QString::number(k));
        ASSERT_TRUE(QDir().mkpath(base));
        writeSession("05", "Kotiboksi");
        {
            SimulatedKill kill(k);
            const ArchiveCopy copy = archive("05", "kesken");
            ranThrough = !kill.struck();
            stops += ranThrough ? 0 : 1;
            // A struck run reports failure even when recovery can finish it. With k = 8 all the
            // steps are done, yet the outcome is still the text for not archived.
            EXPECT_EQ(copy.ok(), ranThrough);
            EXPECT_EQ(copy.outcomeText(), ranThrough ? Archived : NotArchived);
        }
        // Recovery runs outside the block, when the kill object is gone. k is the number of
        // finished steps: at 1 the journal is written but not yet in place, so the slot is
        // dropped; at 2 it is in place, and recovery carries out the renames still to come.
        ASSERT_TRUE(recoverWorkingDirectory(base).ok());
        // Whole from the journal on, or not there: never a slot in part.
        const bool kept = ranThrough || k >= 2;
        EXPECT_EQ(archiveFiles(), kept ? slotFiles : QStringList());
        if (kept) {
            EXPECT_EQ(readFile(archived("newmsg05.000")), readFile(path("NEWMSG05.TXT")));
            EXPECT_EQ(readFile(archived("index05.000")), readFile(path("INDEX05.ZUV")));
            EXPECT_EQ(readFile(archived("huom05.000")), "kesken\r\n");
        }
        EXPECT_EQ(firstFreeArchiveSlot(path("ARKISTO")), kept ? 1 : 0);
    }
    // The five files are one commit of eight steps (the journal written and
    // put in place, five renames, the journal removed): a kill can stop it
    // before the first and after each one.
    EXPECT_EQ(stops, 9);
}

TEST_F(ArchiveFixture, ASessionNotReadYetIsArchivedWithoutAnIndex) {
    writeSession("05", "Kotiboksi");
    // archivedFiles does not flag the index as optional, yet its absence is no failure here,
    // unlike that of SYSTEM05.BBS in the failed copy above.
    QFile::remove(path("INDEX05.ZUV"));
    ASSERT_TRUE(archive("05").ok());
    EXPECT_EQ(archiveFiles(), QStringList({"info05.000", "newmsg05.000", "system05.000"}));
}

TEST_F(ArchiveFixture, EverySlotIsListedInSlotOrderByItsFirstMessageFile) {
    QDir(base).mkdir("ARKISTO");
    // Slot 2 has two message files. Ignoring letter case newmsg03 comes first and stands for the
    // slot; a case-sensitive order would pick NEWMSG07. Slot 1 has an index but no message file,
    // so it is not listed, and .txt is no slot.
    for (const char* name : {"newmsg05.300", "NEWMSG07.002", "newmsg03.002", "newmsg09.999",
                             "index11.001", "newmsg05.txt", "newmsg12.000"})
        writeFile(archived(name), "x");
    const QList<ArchiveEntry> entries = listArchive(path("ARKISTO"));
    QStringList names;
    QList<int> slotNumbers;
    QStringList ids;
    for (const ArchiveEntry& e : entries) {
        names << e.fileName;
        slotNumbers << e.slot;
        ids << e.sessionId;
    }
    EXPECT_EQ(names, QStringList({"newmsg12.000", "newmsg03.002", "newmsg05.300", "newmsg09.999"}));
    EXPECT_EQ(slotNumbers, QList<int>({0, 2, 300, 999}));
    EXPECT_EQ(ids, QStringList({"12", "03", "05", "09"}));
}

TEST_F(ArchiveFixture, DetailsOfAnEntry) {
    QDir(base).mkdir("ARKISTO");
    OmenPacket p;
    p.bbsName = QString::fromUtf8("Pitkän nimen Sähköpostijärjestelmä");
    writeFile(archived("system05.004"), p.systemFile());
    // The count comes from the size of the index, not its contents: 32758 bytes at 11 a record are
    // 2978 messages.
    writeFile(archived("index05.004"), QByteArray(11 * 2978, '0'));
    QByteArray big(40000, 'A');
    // The markers sit on both sides of the preview limit of 30000 bytes: B at offset 29999 is the
    // last byte kept, C at 30000 the first one cut.
    big[29999] = 'B';
    big[30000] = 'C';
    writeFile(archived("newmsg05.004"), big);
    const ArchiveEntry entry{4, "newmsg05.004", "05"};

    ArchiveEntryDetails d = readArchiveEntry(path("ARKISTO"), entry);
    EXPECT_EQ(d.bbsName, p.bbsName);
    EXPECT_EQ(d.messageCount, 2978);
    EXPECT_EQ(d.messageBytes, 40000);
    ASSERT_EQ(d.rawText.size(), 30000);
    EXPECT_EQ(d.rawText.back(), 'B');
    EXPECT_TRUE(d.rawTruncated);
    EXPECT_FALSE(d.hasNote);

    // Exactly 30000 bytes fit whole, so the preview has the same size as before but must not be
    // marked as truncated.
    writeFile(archived("newmsg05.004"), big.left(30000));
    writeFile(archived("huom05.004"), "Muistiin\r\n");
    d = readArchiveEntry(path("ARKISTO"), entry);
    EXPECT_EQ(d.rawText.size(), 30000);
    EXPECT_FALSE(d.rawTruncated);
    EXPECT_TRUE(d.hasNote);
    EXPECT_EQ(d.note, "Muistiin\r\n");
}

TEST_F(ArchiveFixture, NotesKeepTheirLettersAndEndTheirLinesInCrLf) {
    // Finnish letters take one byte each, while the euro sign comes out as its three UTF-8 bytes.
    // noteText is given nothing but the bytes, so it has to tell the two encodings apart from
    // them.
    const struct {
        const char* note;
        QByteArray bytes;
    } cases[] = {{"", ""},
                 {"Äänestys ja öljy", "\xc4\xe4nestys ja \xf6ljy"},
                 {"Hinta 5 €", "Hinta 5 \xe2\x82\xac"},
                 {"rivi 1\nrivi 2", "rivi 1\r\nrivi 2"},
                 {"rivi 1\r\nrivi 2", "rivi 1\r\nrivi 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(noteBytes(QString::fromUtf8(c.note)), c.bytes);
        // CRLF is first folded to LF and then every LF widened, because widening directly would
        // turn an existing CRLF into CR CR LF.
        EXPECT_EQ(noteText(c.bytes),
                  QString::fromUtf8(c.note).replace("\r\n", "\n").replace("\n", "\r\n"));
    }
}

TEST_F(ArchiveFixture, DeletingASlotRemovesEveryFileOfItWhateverTheId) {
    QDir(base).mkdir("ARKISTO");
    for (const char* name : {"newmsg05.002", "index05.002", "huom05.002", "NEWMSG07.002",
                             "info07.002", "newmsg05.001", "newmsg05.003"})
        writeFile(archived(name), "x");
    // Slot 2 holds files of ids 05 and 07, and both sets must go: one remaining message file would
    // keep the slot taken. Slots 1 and 3 share id 05 and stay.
    ASSERT_TRUE(deleteArchiveSlot(path("ARKISTO"), 2).ok());
    EXPECT_EQ(archiveFiles(), QStringList({"newmsg05.001", "newmsg05.003"}));
}

TEST_F(ArchiveFixture, RestoringCopiesAllFilesOrNone) {
    writeSession("05", "Kotiboksi");
    ASSERT_TRUE(archive("05").ok());
    const QByteArray archivedIndex = readFile(path("INDEX05.ZUV"));
    const QByteArray archivedMessages = readFile(path("NEWMSG05.TXT"));
    // The working directory now holds another session of the same id.
    writeFile(path("INDEX05.ZUV"), "uusi");
    writeFile(path("NEWMSG05.TXT"), "uusi");
    const ArchiveEntry entry{0, "newmsg05.000", "05"};

    // A missing archived file refuses the whole restore.
    ASSERT_TRUE(QFile::rename(archived("info05.000"), archived("x")));
    // The index and messages could have been copied back, but that would mix two sessions under
    // one id. Both files still reading uusi shows that the refusal came before anything was
    // overwritten.
    EXPECT_FALSE(restoreArchivedFiles(base, path("ARKISTO"), entry).ok());
    EXPECT_EQ(readFile(path("INDEX05.ZUV")), "uusi");
    EXPECT_EQ(readFile(path("NEWMSG05.TXT")), "uusi");

    ASSERT_TRUE(QFile::rename(archived("x"), archived("info05.000")));
    ASSERT_TRUE(restoreArchivedFiles(base, path("ARKISTO"), entry).ok());
    EXPECT_EQ(readFile(path("INDEX05.ZUV")), archivedIndex);
    EXPECT_EQ(readFile(path("NEWMSG05.TXT")), archivedMessages);
    EXPECT_EQ(QFileInfo(path("NEWMSG05.TXT")).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());

    // The stored stamp makes the restored index current again.
    ASSERT_TRUE(storeRestoredSessionSettings(base, "Kotiboksi", "05"));
    // The settings are stored after the restore, since inddat has to equal the stamp of the
    // message file as it now stands.
    const IniFile ini = settingsFile(base);
    EXPECT_EQ(ini.read("Kotiboksi", "inddat"), fileStamp(path("NEWMSG05.TXT")));
    EXPECT_EQ(ini.read("Kotiboksi", "lastread"), "1");
}

TEST_F(ArchiveFixture, RestoringAnEntryWithoutIndexRemovesTheOldIndex) {
    writeSession("05", "Kotiboksi");
    QFile::remove(path("INDEX05.ZUV"));
    ASSERT_TRUE(archive("05").ok());
    // The entry has no index, so this one describes other messages. Left in place, it would be
    // paired with the restored NEWMSG05.TXT.
    writeFile(path("INDEX05.ZUV"), "toisen istunnon hakemisto");
    EXPECT_TRUE(sessionIdInUse(base, "05"));
    EXPECT_FALSE(sessionIdInUse(base, "06"));
    ASSERT_TRUE(restoreArchivedFiles(base, path("ARKISTO"), {0, "newmsg05.000", "05"}).ok());
    EXPECT_FALSE(QFile::exists(path("INDEX05.ZUV")));
    EXPECT_TRUE(QFile::exists(path("NEWMSG05.TXT")));
}

TEST_F(ArchiveFixture, TheMessageIdsTravelWithTheSessionWhenItHasThem) {
    writeSession("05", "Kotiboksi");
    const QByteArray ids = "2\tfixed\t<1@bbs>\t\r\n";
    writeFile(path("HDRID05.PVX"), ids);
    ASSERT_TRUE(archive("05").ok());
    EXPECT_EQ(readFile(archived("hdrid05.000")), ids);
    // A session without them (an OMEN packet) archives as before.
    writeSession("06", "Toinen");
    // Session 05 holds slot 000, so this one goes to 001, the number used in the checks and the
    // restore below.
    ASSERT_TRUE(archive("06").ok());
    EXPECT_FALSE(QFile::exists(archived("hdrid06.001")));

    QFile::remove(path("HDRID05.PVX"));
    ASSERT_TRUE(restoreArchivedFiles(base, path("ARKISTO"), {0, "newmsg05.000", "05"}).ok());
    EXPECT_EQ(readFile(path("HDRID05.PVX")), ids);
    // Restoring an entry without them removes those of another session of
    // the same id: they would name other messages.
    writeFile(path("HDRID06.PVX"), "2\tflowed\t<toisen@bbs>\t\r\n");
    ASSERT_TRUE(restoreArchivedFiles(base, path("ARKISTO"), {1, "newmsg06.001", "06"}).ok());
    EXPECT_FALSE(QFile::exists(path("HDRID06.PVX")));
    EXPECT_TRUE(QFile::exists(path("NEWMSG06.TXT")));
}

TEST_F(ArchiveFixture, PollsAndVotesTravelWithTheSessionWhenItHasThem) {
    writeSession("05", "Kotiboksi");
    // The mixed case is deliberate: archiving must find the file under any spelling. The restore
    // must also replace it under this spelling, for on a case-sensitive file system a new
    // VOTES05.PVX beside it would leave the foreign text here.
    writeFile(path("Votes05.pvx"), "[1]\nMessage-ID=<1@bbs>\nUp=2\nDown=0\n");
    ASSERT_TRUE(archive("05").ok());
    EXPECT_EQ(readFile(archived("votes05.000")), "[1]\nMessage-ID=<1@bbs>\nUp=2\nDown=0\n");
    writeFile(path("Votes05.pvx"), "toisen istunnon");
    ASSERT_TRUE(restoreArchivedFiles(base, path("ARKISTO"), {0, "newmsg05.000", "05"}).ok());
    EXPECT_EQ(readFile(path("Votes05.pvx")), "[1]\nMessage-ID=<1@bbs>\nUp=2\nDown=0\n");

    // A session without them archives and restores as before, and the
    // restore leaves no other session's counts beside it.
    writeSession("06", "Kotiboksi");
    ASSERT_TRUE(archive("06").ok());
    EXPECT_FALSE(QFile::exists(archived("votes06.001")));
    writeFile(path("VOTES06.PVX"), "toisen istunnon");
    ASSERT_TRUE(restoreArchivedFiles(base, path("ARKISTO"), {1, "newmsg06.001", "06"}).ok());
    EXPECT_TRUE(QFile::exists(path("NEWMSG06.TXT")));
    EXPECT_FALSE(QFile::exists(path("VOTES06.PVX")));
}

/*
 * Pins the names that a session's files have in the working, download and archive directories, and
 * the DOS patterns that find them again. The names are built from a two-character id, or from the
 * BBS name for QWK packets, and a pattern has to cover the names built for the same id without
 * reaching another session. The removal tests then hand such sets to removeSessionFiles and
 * compare what is left in temporary directories. Files are created in mixed letter case, since
 * packets and file systems differ in it.
 */
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace palvex;
using namespace palvex::test;

namespace {

// Sorted without regard to case, because the tests mix upper-case and lower-case names and compare
// whole lists.
QStringList filesIn(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::Files);
    names.sort(Qt::CaseInsensitive);
    return names;
}

void createAll(const QString& dir, const QStringList& names) {
    for (const QString& name : names)
        writeFile(QDir(dir).filePath(name), "x");
}

} // namespace

TEST(SessionFileNames, EveryFileOfASessionCarriesItsId) {
    // Compared with exact letter case, as these are the names that get written; lookups ignore
    // case. The id MS shows that an id need not be digits.
    const std::pair<QString, const char*> cases[] = {
        {systemFileName("12"), "SYSTEM12.BBS"},
        {messageFileName("12"), "NEWMSG12.TXT"},
        {indexFileName("12"), "INDEX12.ZUV"},
        {infoFileName("12"), "INFO12.BBS"},
        {newFilesFileName("12"), "NFILE12.BBS"},
        {bulletinFileName("12"), "BULLET12.BBS"},
        {bulletinNamesFileName("12"), "BNAMES12.BBS"},
        {usersFileName("12"), "USERS12.PVX"},
        {statFileName("12"), "STAT12.ZUV"},
        {replyHeaderFileName("12"), "HEADER12.BBS"},
        {skipListFileName("MS"), "SKIPMS.PVX"},
        {trashListFileName("MS"), "TRASHMS.PVX"},
        {skipPacketFileName("MS"), "SKIPMS.PST"},
        {trashPacketFileName("MS"), "TRASHMS.PST"},
        {selectionFileName("MS"), "SELECTMS.CNF"},
        {signatureFileName("MS"), "TAGMS.ZUV"},
        {messageIdsFileName("MS"), "HDRIDMS.PVX"},
        {omenReplyPacketName("MS"), "RETURNMS.ZIP"},
        {qwkPacketName("MYBBS"), "MYBBS.qwk"},
        {qwkReplyMessageName("MYBBS"), "MYBBS.MSG"},
        {qwkReplyPacketName("MYBBS"), "MYBBS.REP"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(name, QLatin1String(expected));

    // Reply texts: at least two digits.
    EXPECT_EQ(replyTextFileName("12", 0), "MSG1200.TXT");
    // The record number is padded to two digits but never cut: 3 gives 03, while 123 gives
    // MSG12123.TXT.
    EXPECT_EQ(replyTextFileName("12", 3), "MSG1203.TXT");
    EXPECT_EQ(replyTextFileName("12", 45), "MSG1245.TXT");
    EXPECT_EQ(replyTextFileName("12", 123), "MSG12123.TXT");
    // Each name that can be built must be found again by the pattern, or reply texts would be
    // missed. Record 1500 gives MSG121500.TXT, whose base is longer than the eight characters of a
    // DOS name.
    for (int record : {0, 9, 10, 99, 100, 999, 1500})
        EXPECT_TRUE(
            matchesDosPattern(replyTextFileName("12", record).toLower(), replyTextPattern("12")))
            << record;
    // Here 13 is the id and 12 the record, so the pattern must tie the id to its position after
    // MSG.
    EXPECT_FALSE(matchesDosPattern("MSG1312.TXT", replyTextPattern("12")));
    EXPECT_TRUE(matchesDosPattern("system12.bbs", SystemFilePattern));
}

TEST(SessionFileNames, DeletingASessionRemovesItsPacketAndReplyFilesOnly) {
    QTemporaryDir base;
    QTemporaryDir download;
    createAll(base.path(),
              {"system12.bbs", "NEWMSG12.TXT", "index12.zuv", "INFO12.BBS", "NFILE12.BBS",
               "BULLET12.BBS", "BNAMES12.BBS", "STAT12.ZUV", "select12.cnf", "MSG1200.TXT",
               // What a QWK packet brings: its area rights and its door.
               "toread12.ext", "DOORID12.BBS", "msg1245.txt", "MSG12123.TXT", "MSG1201.BAK",
               "hdrid12.pvx", "HDRID13.PVX", "votes12.pvx", "ballot12.pvx", "areano12.pvx",
               "AREANO13.PVX",
               // The BBS's own lists stay, and so does every other session.
               "USERS12.PVX", "SKIP12.PVX", "TRASH12.PVX", "TAG12.ZUV", "SYSTEM13.BBS",
               "MSG1300.TXT", "NEWMSG13.TXT", "PALVEX.INI"});
    createAll(download.path(), {"OMEN12.ZIP", "omen12.a01", "OMEN13.ZIP", "MYBBS.QWK"});

    // The set is built from the id alone, so it reaches OMEN12 with any extension, but MYBBS.QWK,
    // named after the BBS, stays.
    EXPECT_TRUE(removeSessionFiles(sessionDeletionFiles("12"), base.path(), download.path()).ok());
    EXPECT_EQ(
        filesIn(base.path()),
        (QStringList{"AREANO13.PVX", "HDRID13.PVX", "MSG1300.TXT", "NEWMSG13.TXT", "PALVEX.INI",
                     "SKIP12.PVX", "SYSTEM13.BBS", "TAG12.ZUV", "TRASH12.PVX", "USERS12.PVX"}));
    EXPECT_EQ(filesIn(download.path()), (QStringList{"MYBBS.QWK", "OMEN13.ZIP"}));
}

TEST(SessionFileNames, FinishingKeepsWhatThePackerMoves) {
    QTemporaryDir base;
    QTemporaryDir download;
    createAll(base.path(),
              {"SYSTEM12.BBS", "NEWMSG12.TXT", "INDEX12.ZUV", "INFO12.BBS", "NFILE12.BBS",
               "BULLET12.BBS", "BNAMES12.BBS", "SELECT12.CNF", "HEADER12.BBS", "MSG1200.TXT",
               "SKIP12.PVX", "TRASH12.PVX", "USERS12.PVX", "TOREAD12.EXT", "doorid12.bbs",
               "HDRID12.PVX", "VOTES12.PVX",
               // The votes cast went into the packet, or were left out and told.
               "BALLOT12.PVX", "AREANO12.PVX"});
    createAll(download.path(), {"OMEN12.ZIP"});
    // Unlike deletion, finishing leaves HEADER12.BBS and the reply texts, the two entries that
    // omenReplyPacketFiles lists whatever its flags are.
    EXPECT_TRUE(removeSessionFiles(finishedSessionFiles("12"), base.path(), download.path()).ok());
    EXPECT_EQ(filesIn(base.path()), (QStringList{"HEADER12.BBS", "MSG1200.TXT", "SKIP12.PVX",
                                                 "TRASH12.PVX", "USERS12.PVX"}));
    EXPECT_TRUE(filesIn(download.path()).isEmpty());
}

TEST(SessionFileNames, OmenReplyPacketTakesTheListsThatCount) {
    EXPECT_EQ(omenReplyPacketFiles("12", false, false, false),
              (QStringList{"HEADER12.BBS", "MSG12*.TXT"}));
    EXPECT_EQ(
        omenReplyPacketFiles("12", true, true, true),
        (QStringList{"S?????12.CNF", "TRASH12.PST", "SKIP12.PST", "HEADER12.BBS", "MSG12*.TXT"}));
    // The five question marks stand for ELECT, so the pattern is exactly as long as SELECT12.CNF.
    // In the reply pattern the star takes record numbers of more than two digits.
    EXPECT_TRUE(matchesDosPattern("select12.cnf", "S?????12.CNF"));
    EXPECT_TRUE(matchesDosPattern("MSG12123.TXT", "MSG12*.TXT"));
    EXPECT_EQ(omenReplyPacketPattern("12"), "RETURN12.???");
}

TEST(SessionFileNames, ArchiveSlotsNameEveryFileOfASession) {
    const QList<ArchivedFile> files = archivedFiles("12", 3);
    // This must be an ASSERT: the loop below indexes ten entries and would run past the end of a
    // shorter list.
    ASSERT_EQ(files.size(), 10);
    // The flag tells whether a missing file may be passed over when archiving. The order counts
    // too, as entries are compared by position, and slot 3 must be padded to 003.
    const std::tuple<const char*, const char*, bool> expected[] = {
        {"INDEX12.ZUV", "index12.003", false},   {"NEWMSG12.TXT", "newmsg12.003", false},
        {"SYSTEM12.BBS", "system12.003", false}, {"INFO12.BBS", "info12.003", false},
        {"TOREAD12.EXT", "toread12.003", true},  {"DOORID12.BBS", "doorid12.003", true},
        {"HDRID12.PVX", "hdrid12.003", true},    {"VOTES12.PVX", "votes12.003", true},
        {"BALLOT12.PVX", "ballot12.003", true},  {"AREANO12.PVX", "areano12.003", true}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(files[i].sessionName, QLatin1String(std::get<0>(expected[i])));
        EXPECT_EQ(files[i].archiveName, QLatin1String(std::get<1>(expected[i])));
        EXPECT_EQ(files[i].optional, std::get<2>(expected[i])) << i;
    }
    // The note is not among the ten files, having no counterpart in the session.
    EXPECT_EQ(archiveNoteName("12", 255), "huom12.255");
    // The slot is padded in the patterns as well: 17 matches .017, and 2 matches .002 but not
    // .020. archiveSlotPattern also takes in the note, while archiveEntryPattern is tried on
    // message files.
    EXPECT_TRUE(matchesDosPattern("NEWMSGAB.017", archiveSlotTakenPattern(17)));
    EXPECT_FALSE(matchesDosPattern("newmsgab.018", archiveSlotTakenPattern(17)));
    EXPECT_TRUE(matchesDosPattern("newmsg12.300", archiveEntryPattern(300)));
    EXPECT_TRUE(matchesDosPattern("huomAB.002", archiveSlotPattern(2)));
    EXPECT_FALSE(matchesDosPattern("huomAB.020", archiveSlotPattern(2)));
    EXPECT_TRUE(matchesDosPattern("newmsg12.999", ArchiveAnyEntryPattern));
}

TEST(SessionFileRemoval, FindsEveryCaseReportsWhatStaysAndLooksNowhereWithoutTheDownloadDirectory) {
    QTemporaryDir base;
    QTemporaryDir download;
    createAll(base.path(), {"system12.bbs", "Msg1200.Txt", "MSG1201.TXT", "KEEP.TXT"});
    // A directory where a file of the set would be is the user's: it stays and is named.
    ASSERT_TRUE(QDir(base.path()).mkdir("INFO12.BBS"));
    createAll(download.path(), {"omen12.zip", "mybbs.QWK", "OTHER.QWK"});
    SessionFileSet set;
    // NEWMSG12.TXT does not exist here, and the error below does not mention it: a missing file
    // counts as removed already.
    set.names = {"SYSTEM12.BBS", "INFO12.BBS", "NEWMSG12.TXT"};
    set.patterns = {"MSG12??.TXT"};
    set.downloadPatterns = {"OMEN12.???"};
    set.downloadNames = {"MYBBS.qwk"};
    const FileResult removed = removeSessionFiles(set, base.path(), download.path());
    // One name that cannot be removed does not stop the rest. The other files of both directories
    // are gone, and the error names just the directory.
    EXPECT_EQ(removed.error, "Istunnon tiedostoja ei voitu poistaa: INFO12.BBS.");
    EXPECT_EQ(filesIn(base.path()), QStringList{"KEEP.TXT"});
    EXPECT_TRUE(QDir(base.path()).exists("INFO12.BBS"));
    EXPECT_EQ(filesIn(download.path()), QStringList{"OTHER.QWK"});

    // Without a download directory its names are not looked for in the
    // current directory, nor in the working directory.
    createAll(base.path(), {"OMEN12.ZIP", "MYBBS.QWK"});
    // Qt takes an empty directory path as the current directory. Making the working directory
    // current means that a lookup in either place would show up as a lost OMEN12.ZIP or MYBBS.QWK.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(base.path());
    // Two ways of having no download directory: an empty path, and one that does not exist.
    // Neither is an error.
    for (const QString& none : {QString(), QDir(download.path()).filePath("missing")}) {
        SessionFileSet downloads;
        downloads.downloadPatterns = set.downloadPatterns;
        downloads.downloadNames = set.downloadNames;
        EXPECT_TRUE(removeSessionFiles(downloads, base.path(), none).ok());
    }
    // The current directory belongs to the whole process, so it is put back before the last check
    // and before the temporary directory is removed. The loop uses EXPECT, so a failure there
    // still reaches this line.
    QDir::setCurrent(previous);
    EXPECT_EQ(filesIn(base.path()), (QStringList{"KEEP.TXT", "MYBBS.QWK", "OMEN12.ZIP"}));
}

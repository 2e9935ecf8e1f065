#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

void touch(const QString& path, const QByteArray& content = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(DosPattern, MatchesLikeDos) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"SYSTEM12.BBS", "system??.bbs", true},
        {"system1.bbs", "system??.bbs", true}, // "?" also matches nothing at the end
        {"system123.bbs", "system??.bbs", false},
        {"stat05.zuv", "stat??.*", true},
        {"stat05", "stat??.*", true},
        {"msg0501.txt", "MSG05??.TXT", true},
        {"msg05.txt", "MSG05??.TXT", true},
        {"msg0601.txt", "MSG05??.TXT", false},
        {"readme", "*", true},
        {"a.b.c", "*.c", true},
        {"abc.txt", "*.*", true},
        {"abc", "*.*", true},
        {"abc.txt", "a?c.t?t", true},
        {"abc.txt", "abd.txt", false},
        {"ÄLY.TXT", "äly.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesDosPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)),
                  c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST(FileNames, ResolveIgnoresLetterCaseAndKeepsTheExistingSpelling) {
    QTemporaryDir dir;
    touch(dir.filePath("NewMsg05.Txt"));
    EXPECT_EQ(resolvePath(dir.path(), "NEWMSG05.TXT"), dir.filePath("NewMsg05.Txt"));
    EXPECT_EQ(findPath(dir.path(), "newmsg05.txt"), dir.filePath("NewMsg05.Txt"));
    // A new file takes the spelling the caller gives.
    EXPECT_EQ(resolvePath(dir.path(), "INDEX05.ZUV"), dir.filePath("INDEX05.ZUV"));
    EXPECT_TRUE(findPath(dir.path(), "INDEX05.ZUV").isEmpty());
    EXPECT_TRUE(fileExistsIn(dir.path(), "newmsg05.TXT"));
    EXPECT_TRUE(fileExists(dir.filePath("NEWMSG05.TXT")));
    EXPECT_FALSE(fileExists(dir.filePath("NEWMSG06.TXT")));
}

// Every kind of entry is found in another letter case: a hidden file (the
// journal of a commit is one), a directory, a link whose target is gone, a
// name of two dots and more, a name outside ASCII; of several spellings the
// first in name order.
TEST(FileNames, EveryKindOfEntryIsFoundInAnyLetterCase) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    touch(d.filePath(".Palvex-Kirjaus"));
    ASSERT_TRUE(d.mkdir("Qwk"));
    ASSERT_TRUE(QFile::link(d.filePath("gone.txt"), d.filePath("Linkki.Dat")));
    touch(d.filePath("..Pisteet"));
    touch(d.filePath(QStringLiteral("Äänet.Txt")));
    touch(d.filePath("sessio.bbs"));
    touch(d.filePath("Sessio.BBS"));
    touch(d.filePath("SESSIO.bbs"));
    const struct {
        QString asked;
        QString found; // empty: none
    } cases[] = {
        {".PALVEX-KIRJAUS", ".Palvex-Kirjaus"},
        {"QWK", "Qwk"},
        {"LINKKI.DAT", "Linkki.Dat"},
        {"..PISTEET", "..Pisteet"},
        {QStringLiteral("ÄÄNET.TXT"), QStringLiteral("Äänet.Txt")},
        {"Sessio.bbs", "SESSIO.bbs"},
        {"PISTEET", ""},
        {"sessio.bb", ""},
    };
    // The names read once find every entry as a look-up on the disk does.
    const DirectoryNames names(dir.path());
    for (const auto& c : cases) {
        const QString expected = c.found.isEmpty() ? QString() : d.filePath(c.found);
        EXPECT_EQ(findPath(dir.path(), c.asked).toStdString(), expected.toStdString());
        EXPECT_EQ(names.find(c.asked).toStdString(), expected.toStdString())
            << c.asked.toStdString();
        EXPECT_EQ(names.resolve(c.asked).toStdString(),
                  (c.found.isEmpty() ? d.filePath(c.asked) : expected).toStdString());
    }
    // The spelling asked for, when it is there, before the first in order.
    EXPECT_EQ(names.find("Sessio.BBS"), d.filePath("Sessio.BBS"));
    EXPECT_EQ(names.find("sessio.bbs"), d.filePath("sessio.bbs"));
}

// The names are those of the reading and the changes their owner tells of:
// a file made after the reading is found once added, in any letter case; a
// file removed is not found once removed, even when another spelling of it
// remains; a path with a directory part is looked up on the disk.
TEST(FileNames, NamesReadOnceFollowTheChangesTheirOwnerTellsOf) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    touch(d.filePath("CONTROL.DAT"));
    touch(d.filePath("voting.dat"));
    touch(d.filePath("Voting.DAT"));
    DirectoryNames names(dir.path());
    EXPECT_EQ(names.dir(), dir.path());

    touch(d.filePath("Headers.Dat"));
    EXPECT_TRUE(names.find("HEADERS.DAT").isEmpty());
    EXPECT_EQ(names.resolve("HEADERS.DAT"), d.filePath("HEADERS.DAT"));
    names.added("Headers.Dat");
    EXPECT_EQ(names.find("HEADERS.DAT"), d.filePath("Headers.Dat"));
    names.added("Headers.Dat"); // told twice, listed once
    names.removed("Headers.Dat");
    EXPECT_TRUE(names.find("headers.dat").isEmpty());

    EXPECT_EQ(names.find("VOTING.DAT"), d.filePath("Voting.DAT"));
    names.removed("Voting.DAT");
    EXPECT_EQ(names.find("VOTING.DAT"), d.filePath("voting.dat"));
    names.removed("voting.dat");
    EXPECT_TRUE(names.find("VOTING.DAT").isEmpty());
    EXPECT_TRUE(names.find(QString()).isEmpty());

    ASSERT_TRUE(d.mkdir("QWK"));
    touch(d.filePath("QWK/Door.Id"));
    EXPECT_EQ(names.find("QWK/DOOR.ID"), d.filePath("QWK/Door.Id"));
}

TEST(FileNames, ResolvesTheLastComponentOfARelativePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("QWK"));
    touch(dir.filePath("QWK/CONTROL.DAT"));
    EXPECT_EQ(findPath(dir.path(), "QWK/control.dat"), dir.filePath("QWK/CONTROL.DAT"));
}

// A small file is read in any letter case; a missing, unreadable or too
// large one reads as nothing.
TEST(FileNames, AFoundFileIsReadWholeOrNotAtAll) {
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("VOTING.DAT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[80]\n[poll:1]\n");
    file.close();
    EXPECT_EQ(readFoundFile(dir.path(), "voting.dat"), "[80]\n[poll:1]\n");
    EXPECT_EQ(readFoundFile(dir.path(), "voting.dat", 14), "[80]\n[poll:1]\n");
    EXPECT_TRUE(readFoundFile(dir.path(), "voting.dat", 13).isEmpty());
    EXPECT_TRUE(readFoundFile(dir.path(), "HEADERS.DAT").isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir("NDX"));
    EXPECT_TRUE(readFoundFile(dir.path(), "ndx").isEmpty()); // a directory is no file
}

TEST(FileSearch, ListsMatchesInNameOrderIgnoringCase) {
    QTemporaryDir dir;
    for (const char* name : {"system0B.bbs", "SYSTEM0a.BBS", "system01.bbs", "newmsg01.txt"})
        touch(dir.filePath(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir("system02.bbs")); // a directory is not a file
    const QStringList expected{"system01.bbs", "SYSTEM0a.BBS", "system0B.bbs"};
    EXPECT_EQ(findFiles(dir.path(), "SYSTEM??.BBS"), expected);
    EXPECT_TRUE(findFiles(dir.path(), "*.zip").isEmpty());
    // The names read once list the directory among them.
    const DirectoryNames names(dir.path());
    EXPECT_EQ(names.matching("SYSTEM??.BBS"),
              (QStringList{"system01.bbs", "system02.bbs", "SYSTEM0a.BBS", "system0B.bbs"}));
    EXPECT_TRUE(names.matching("*.zip").isEmpty());
}

TEST(FileOperations, CopyKeepsModificationTimeAndOverwrites) {
    QTemporaryDir dir;
    const QString from = dir.filePath("a.txt");
    const QString to = dir.filePath("b.txt");
    touch(from, "new");
    touch(to, "old");
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(copyFileKeepTime(from, to));
    QFile copy(to);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "new");
    EXPECT_EQ(fileStamp(to), fileStamp(from));
    EXPECT_EQ(fileStamp(to), past.toString("dd.MM.yyyy hh:mm:ss"));
}

TEST(FileOperations, DeleteRenameMakeDirectoryAndAttributes) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt");
    touch(a);
    QFile::setPermissions(a, QFileDevice::ReadOwner);
    EXPECT_TRUE(clearAttributes(a));
    EXPECT_TRUE(QFileInfo(a).isWritable());

    EXPECT_TRUE(renameFile(a, dir.filePath("b.txt")));
    EXPECT_FALSE(fileExists(a));
    EXPECT_TRUE(fileExists(dir.filePath("b.txt")));
    EXPECT_FALSE(renameFile(a, dir.filePath("c.txt")));
    // Over an existing file, which takes the new contents.
    touch(dir.filePath("c.txt"), "vanha");
    EXPECT_TRUE(renameFile(dir.filePath("b.txt"), dir.filePath("c.txt")));
    EXPECT_FALSE(fileExists(dir.filePath("b.txt")));
    QFile renamed(dir.filePath("c.txt"));
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    EXPECT_EQ(renamed.readAll(), "x");
    renamed.close();
    EXPECT_TRUE(syncDirectory(dir.path()));
    EXPECT_FALSE(syncDirectory(dir.filePath("missing")));

    EXPECT_TRUE(deleteFile(dir.filePath("c.txt")));
    EXPECT_FALSE(deleteFile(dir.filePath("c.txt")));

    EXPECT_TRUE(makeDirectory(dir.filePath("ARKISTO")));
    EXPECT_TRUE(directoryExists(dir.filePath("ARKISTO")));
    EXPECT_FALSE(directoryExists(dir.filePath("missing")));
    EXPECT_TRUE(fileStamp(dir.filePath("missing")).isEmpty());
}

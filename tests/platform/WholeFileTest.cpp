#include "platform/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace palvex;
using namespace palvex::test;

namespace {

// The names in dir, to show that no temporary or backup file is left.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(WholeFile, WritesAndReplacesAWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("USERS12.PVX");
    ASSERT_TRUE(writeWholeFile(path, "\x05Kalle").ok());
    ASSERT_TRUE(writeWholeFile(path, "\x04Olli").ok());
    EXPECT_EQ(readFile(path), "\x04Olli");
    EXPECT_EQ(entries(dir), QStringList{"USERS12.PVX"});
}

TEST(WholeFile, AFailedWriteLeavesTheOldFileAndSaysWhich) {
    QTemporaryDir dir;
    // No such directory: the file cannot be created.
    const FileResult missing = writeWholeFile(dir.filePath("EI/HEADER12.BBS"), "x");
    EXPECT_EQ(missing.error, QString::fromUtf8("Tiedostoa HEADER12.BBS ei voitu kirjoittaa."));

#ifdef Q_OS_UNIX
    const QString path = dir.filePath("HEADER12.BBS");
    writeFile(path, QByteArray(150, 'a'));
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        const FileResult full = writeWholeFile(path, QByteArray(4000, 'b'));
        EXPECT_FALSE(full.ok());
    }
    EXPECT_EQ(readFile(path), QByteArray(150, 'a'));
    EXPECT_EQ(entries(dir), QStringList{"HEADER12.BBS"});
#endif
}

TEST(WholeFile, AFileWrittenInPiecesIsReplacedOnlyWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.txt");
    // Small pieces, as a long message is streamed block by block.
    const auto pieces = [](int count) {
        return [count](QIODevice& out) {
            for (int i = 0; i < count; ++i) {
                if (out.write(QByteArray(100, char('a' + i % 26))) != 100)
                    return false;
            }
            return true;
        };
    };
    ASSERT_TRUE(writeWholeFile(path, pieces(3)).ok());
    EXPECT_EQ(readFile(path).size(), 300);

    // The writer's own failure (a message that cannot be read) keeps the old file.
    const FileResult broken = writeWholeFile(path, [](QIODevice& out) {
        out.write("osa");
        return false;
    });
    EXPECT_EQ(broken.error, QString::fromUtf8("Tiedostoa temp.txt ei voitu kirjoittaa."));
    EXPECT_EQ(readFile(path).size(), 300);
#ifdef Q_OS_UNIX
    {
        // The last piece no longer fits: the failure shows although every
        // piece would have fitted in a write buffer.
        FileSizeLimit limit(950);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(writeWholeFile(path, pieces(10)).ok());
    }
    EXPECT_EQ(readFile(path).size(), 300);
#endif
    EXPECT_EQ(entries(dir), QStringList{"temp.txt"});
}

TEST(FileTransaction, ReplacesEveryFileTogether) {
    QTemporaryDir dir;
    const QString system = dir.filePath("SYSTEM12.BBS");
    const QString info = dir.filePath("INFO12.BBS");
    const QString index = dir.filePath("INDEX12.ZUV");
    const QString archived = dir.filePath("index12.003");
    writeFile(system, "vanha");
    writeFile(archived, "00000002\x01"
                        "01");
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        QFile file(archived);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    FileTransaction transaction;
    ASSERT_TRUE(transaction.write(system, "uusi").ok());
    ASSERT_TRUE(transaction.write(info, "ORIGIN:BOKSI\r\n").ok());
    ASSERT_TRUE(transaction.copy(archived, index).ok());
    // Nothing is in place before the commit.
    EXPECT_EQ(readFile(system), "vanha");
    EXPECT_FALSE(QFileInfo::exists(info));

    ASSERT_TRUE(transaction.commit().ok());
    EXPECT_EQ(readFile(system), "uusi");
    EXPECT_EQ(readFile(info), "ORIGIN:BOKSI\r\n");
    EXPECT_EQ(readFile(index), readFile(archived));
    EXPECT_EQ(QFileInfo(index).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    EXPECT_EQ(entries(dir),
              (QStringList{"INDEX12.ZUV", "INFO12.BBS", "SYSTEM12.BBS", "index12.003"}));
}

TEST(FileTransaction, OneFailingMemberLeavesEveryOldFile) {
    QTemporaryDir dir;
    const QString newmsg = dir.filePath("NEWMSG12.TXT");
    const QString system = dir.filePath("SYSTEM12.BBS");
    const QString info = dir.filePath("INFO12.BBS");
    writeFile(newmsg, "vanhat viestit");
    writeFile(system, "vanha alueluettelo");
    const QStringList before = entries(dir);

    struct Case {
        const char* what;
        // Stages the three members; the last of them fails.
        std::function<void(FileTransaction&)> stage;
    };
    const Case cases[] = {
        {"a copy from a missing file",
         [&](FileTransaction& t) {
             EXPECT_TRUE(t.write(newmsg, "uudet viestit").ok());
             EXPECT_TRUE(t.write(system, "uusi").ok());
             EXPECT_FALSE(t.copy(dir.filePath("puuttuu.003"), info).ok());
         }},
        {"a target in a missing directory",
         [&](FileTransaction& t) {
             EXPECT_TRUE(t.write(newmsg, "uudet viestit").ok());
             EXPECT_TRUE(t.write(system, "uusi").ok());
             EXPECT_FALSE(t.write(dir.filePath("EI/INFO12.BBS"), "x").ok());
         }},
        // The first two are renamed into place before the third fails:
        // they get their old contents back.
        {"a staged file that was never written",
         [&](FileTransaction& t) {
             EXPECT_TRUE(t.write(newmsg, "uudet viestit").ok());
             EXPECT_TRUE(t.write(info, "uusi info").ok());
             t.stage(system);
         }},
#ifdef Q_OS_UNIX
        {"a full disk",
         [&](FileTransaction& t) {
             EXPECT_TRUE(t.write(newmsg, "uudet viestit").ok());
             EXPECT_TRUE(t.write(system, "uusi").ok());
             FileSizeLimit limit(1000);
             ASSERT_TRUE(limit.active());
             EXPECT_FALSE(t.write(info, QByteArray(4000, 'i')).ok());
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            FileTransaction transaction;
            c.stage(transaction);
            const FileResult result = transaction.commit();
            EXPECT_FALSE(result.ok());
            EXPECT_TRUE(
                result.error.endsWith(QString::fromUtf8("Vanhat tiedostot jätettiin ennalleen.")))
                << result.error.toStdString();
        }
        EXPECT_EQ(readFile(newmsg), "vanhat viestit");
        EXPECT_EQ(readFile(system), "vanha alueluettelo");
        EXPECT_FALSE(QFileInfo::exists(info));
        EXPECT_EQ(entries(dir), before);
    }
}

TEST(FileTransaction, AnUncommittedTransactionLeavesNoTrace) {
    QTemporaryDir dir;
    const QString header = dir.filePath("HEADER12.BBS");
    writeFile(header, "vanha");
    {
        FileTransaction transaction;
        ASSERT_TRUE(transaction.write(header, "uusi").ok());
        ASSERT_TRUE(transaction.write(dir.filePath("MSG1200.TXT"), "teksti").ok());
    }
    EXPECT_EQ(readFile(header), "vanha");
    EXPECT_EQ(entries(dir), QStringList{"HEADER12.BBS"});
}

namespace {

// The files of dir and of dir/ARKISTO, the latter with their folder.
QStringList allEntries(const QTemporaryDir& dir) {
    QStringList names = entries(dir);
    for (const QString& name :
         QDir(dir.filePath("ARKISTO")).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        names << "ARKISTO/" + name;
    return names;
}

struct Member {
    const char* name; // below the working directory
    QByteArray old;   // empty: the file is new
    QByteArray fresh;
};

} // namespace

TEST(FileTransaction, AKilledCommitIsWholeOrAbsentAfterRecoveryAtEveryStep) {
    // A reply of 2000 lines and a header of many records, as large sets are.
    QByteArray longText;
    for (int i = 0; i < 2000; ++i)
        longText += "Rivi " + QByteArray::number(i) + " \x84\x94\x8e \xb3\xc4\r\n";
    const struct Case {
        const char* what;
        QList<Member> members;
        // The steps after which the new files count: from the journal on.
        int committedAfter;
    } cases[] = {
        {"one file over its old version", {{"SKIP12.PVX", "vanha lista\r\n", "uusi lista\r\n"}}, 1},
        {"a reply's text and the header naming it",
         {{"MSG1201.TXT", "", longText},
          {"HEADER12.BBS", QByteArray(300, 'h'), QByteArray(450, 'H')}},
         2},
        {"an archived session spanning the working directory and ARKISTO",
         {{"ARKISTO/newmsg12.003", "", longText},
          {"ARKISTO/system12.003", "", "alueet"},
          {"INDEX12.ZUV", "vanha hakemisto", "uusi hakemisto"}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ranThrough = false;
        for (int k = 0; !ranThrough; ++k) {
            SCOPED_TRACE(k);
            ASSERT_LT(k, 20) << "the commit never ran through";
            QTemporaryDir dir;
            ASSERT_TRUE(QDir(dir.path()).mkdir("ARKISTO"));
            QStringList names;
            for (const Member& m : c.members) {
                if (!m.old.isEmpty())
                    writeFile(dir.filePath(m.name), m.old);
                names << m.name;
            }
            {
                FileTransaction transaction(FileTransaction::Sync::Synced);
                for (const Member& m : c.members)
                    ASSERT_TRUE(transaction.write(dir.filePath(m.name), m.fresh).ok());
                SimulatedKill kill(k);
                const FileResult committed = transaction.commit();
                ranThrough = !kill.struck();
                EXPECT_EQ(committed.ok(), ranThrough) << committed.error.toStdString();
            }
            // Whatever the moment of the kill, a file that was there still is.
            for (const Member& m : c.members) {
                EXPECT_TRUE(m.old.isEmpty() || QFileInfo::exists(dir.filePath(m.name))) << m.name;
            }

            ASSERT_TRUE(recoverInterruptedCommits({dir.path(), dir.filePath("ARKISTO")}).ok());
            const bool committed = k >= c.committedAfter;
            for (const Member& m : c.members) {
                SCOPED_TRACE(m.name);
                EXPECT_EQ(readFile(dir.filePath(m.name)), committed         ? m.fresh
                                                          : m.old.isEmpty() ? "<missing>"
                                                                            : m.old);
            }
            // Nothing of the commit is left behind.
            QStringList expected;
            for (const Member& m : c.members) {
                if (committed || !m.old.isEmpty())
                    expected << m.name;
            }
            QStringList found = allEntries(dir);
            found.sort();
            expected.sort();
            EXPECT_EQ(found, expected);
        }
    }
}

TEST(FileTransaction, RecoveryRemovesWhatNeverCountedAndRestoresAnOldBackup) {
    QTemporaryDir dir;
    const auto at = [&dir](const char* name) { return dir.filePath(name); };
    // A conversion killed while writing its message file.
    writeFile(at("NEWMSG12.TXT"), "vanhat viestit");
    writeFile(at("NEWMSG12.TXT.~uusi"), "puolet uusista");
    // A save killed before its journal was in place.
    writeFile(at("MSG1201.TXT.~uusi"), "teksti");
    writeFile(at("HEADER12.BBS.~uusi"), "otsikot");
    writeFile(at(".palvex-kirjaus.~uusi"), "PALVEX-KIRJAUS 1\nMSG1201.TXT\n");
    // An earlier version of the program, killed between its two renames:
    // the header's only copy is its backup.
    writeFile(at("HEADER34.BBS.~vanha"), "tallennetut otsikot");
    writeFile(at("HEADER34.BBS.~uusi"), "uudet otsikot");
    // ... and killed before it removed a backup beside its new file.
    writeFile(at("MSG3400.TXT"), "uusi teksti");
    writeFile(at("MSG3400.TXT.~vanha"), "vanha teksti");

    ASSERT_TRUE(recoverInterruptedCommits({dir.path()}).ok());
    EXPECT_EQ(entries(dir), (QStringList{"HEADER34.BBS", "MSG3400.TXT", "NEWMSG12.TXT"}));
    EXPECT_EQ(readFile(at("NEWMSG12.TXT")), "vanhat viestit");
    EXPECT_EQ(readFile(at("HEADER34.BBS")), "tallennetut otsikot");
    EXPECT_EQ(readFile(at("MSG3400.TXT")), "uusi teksti");
}

TEST(FileTransaction, ADamagedJournalKeepsItsFilesAndRefusesTheNextCommit) {
    QTemporaryDir dir;
    const QString header = dir.filePath("HEADER12.BBS");
    writeFile(header, "vanha");
    writeFile(header + ".~uusi", "uusi");
    // Cut: its last line is missing.
    writeFile(dir.filePath(".palvex-kirjaus"), "PALVEX-KIRJAUS 1\nHEADER12.BBS\n");
    const QStringList before = entries(dir);

    const FileResult recovered = recoverInterruptedCommits({dir.path()});
    EXPECT_TRUE(recovered.error.startsWith(
        QString::fromUtf8("Keskeytynyttä tallennusta ei voitu viedä loppuun: tiedosto ")))
        << recovered.error.toStdString();
    EXPECT_EQ(entries(dir), before);

    // A new commit there would lose the set that the journal names.
    FileTransaction transaction;
    EXPECT_FALSE(transaction.write(dir.filePath("MSG1200.TXT"), "teksti").ok());
    EXPECT_FALSE(transaction.write(header, "toinen").ok());
    EXPECT_EQ(transaction.commit().error,
              recovered.error + QString::fromUtf8(" Vanhat tiedostot jätettiin ennalleen."));
    EXPECT_EQ(entries(dir), before);
    EXPECT_EQ(readFile(header + ".~uusi"), "uusi");
}

// A directory is looked at for a commit cut short once for each staging
// round. A transaction whose own commit a kill stopped with its journal in
// place completes that journal when it stages again: otherwise the new
// temporary would take the place of one the journal names, and a cancel
// would leave the set half old, half new.
TEST(FileTransaction, StagingAfterItsOwnCommitWasCutShortCompletesThatCommitFirst) {
    QTemporaryDir dir;
    writeFile(dir.filePath("SYSTEM12.BBS"), "vanha alue");
    writeFile(dir.filePath("NEWMSG12.TXT"), "vanhat viestit");
    FileTransaction transaction;
    ASSERT_TRUE(transaction.write(dir.filePath("SYSTEM12.BBS"), "uusi alue").ok());
    ASSERT_TRUE(transaction.write(dir.filePath("NEWMSG12.TXT"), "uudet viestit").ok());
    {
        SimulatedKill kill(2); // the journal in place, nothing renamed
        EXPECT_FALSE(transaction.commit().ok());
        ASSERT_TRUE(kill.struck());
    }
    ASSERT_TRUE(transaction.write(dir.filePath("SYSTEM12.BBS"), "kolmas alue").ok());
    transaction.cancel();
    ASSERT_TRUE(recoverInterruptedCommits({dir.path()}).ok());
    EXPECT_EQ(readFile(dir.filePath("SYSTEM12.BBS")), "uusi alue");
    EXPECT_EQ(readFile(dir.filePath("NEWMSG12.TXT")), "uudet viestit");
}

#include "StoredZip.h"
#include "packet/IniFile.h"
#include "packet/UserSettings.h"
#include "platform/ProcessRunner.h"
#include "support/ProjectPrograms.h"
#include "support/ScriptedDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

struct Archivers : ::testing::Test {
    QTemporaryDir work;

    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList files(const QString& dir) const {
        return QDir(path(dir)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    ProgramRun zip(const QStringList& args, const QString& dir = QString()) const {
        QDir().mkpath(path(dir));
        return runProgram(packerProgram(), QStringList{QStringLiteral("-m")} + args, path(dir));
    }
    ProgramRun unzip(const QStringList& args, const QString& dir = QString()) const {
        QDir().mkpath(path(dir));
        return runProgram(unpackerProgram(), QStringList{QStringLiteral("-o")} + args, path(dir));
    }
    // The names inside an archive, seen by unpacking it into a fresh directory.
    QStringList entries(const QString& archive) const {
        static int round = 0;
        const QString dir = QStringLiteral("look%1").arg(++round);
        const ProgramRun run = unzip({path(archive), path(dir)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return files(dir);
    }
};

void expectOneLineFailure(const ProgramRun& run) {
    EXPECT_TRUE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.output.trimmed().isEmpty());
    EXPECT_FALSE(run.output.trimmed().contains(QLatin1Char('\n'))) << run.output.toStdString();
}

QByteArray allBytes() {
    QByteArray bytes;
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    return bytes;
}

} // namespace

TEST_F(Archivers, RoundTripByFullPathsFromAnotherWorkingDirectory) {
    write("src/HEADER01.BBS", allBytes());
    write("src/MSG0101.TXT", "Hei\r\nvaan\r\n");
    QDir().mkpath(path("up"));
    const ProgramRun packed =
        zip({path("up/RETURN01"), QStringLiteral("HEADER01.BBS"), QStringLiteral("MSG0101.TXT")},
            QStringLiteral("src"));
    ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
    // ".ZIP" is added; the files were moved, not copied.
    EXPECT_EQ(files("up"), QStringList{"RETURN01.ZIP"});
    EXPECT_TRUE(files("src").isEmpty());

    const ProgramRun unpacked =
        unzip({path("up/RETURN01.ZIP"), path("out")}, QStringLiteral("elsewhere"));
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    EXPECT_EQ(read("out/HEADER01.BBS"), allBytes());
    EXPECT_EQ(read("out/MSG0101.TXT"), QByteArray("Hei\r\nvaan\r\n"));
    EXPECT_TRUE(files("elsewhere").isEmpty());

    // Without a directory the current one receives the files.
    ASSERT_EQ(unzip({path("up/RETURN01.ZIP")}, QStringLiteral("here")).exitCode, 0);
    EXPECT_EQ(files("here"), (QStringList{"HEADER01.BBS", "MSG0101.TXT"}));
}

TEST_F(Archivers, PackerMatchesPatternsInAnyLetterCaseAndLeavesOtherFiles) {
    for (const char* name :
         {"msg0101.txt", "MSG0102.TXT", "Msg0103.Txt", "header01.bbs", "MSG0201.TXT", "notes.txt"})
        write(name, name);
    const ProgramRun run = zip({"RETURN01.ZIP", "HEADER01.BBS", "MSG01??.TXT", "SELECT01.CNF"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(entries("RETURN01.ZIP"),
              (QStringList{"MSG0102.TXT", "Msg0103.Txt", "header01.bbs", "msg0101.txt"}));
    EXPECT_EQ(files(QString()), (QStringList{"MSG0201.TXT", "RETURN01.ZIP", "notes.txt"}));
}

TEST_F(Archivers, PackerAddsToAnExistingArchiveAndReplacesAnEntryOfTheSameName) {
    write("a.txt", "first");
    write("b.txt", "second");
    ASSERT_EQ(zip({"REPLY.ZIP", "a.txt", "b.txt"}).exitCode, 0);
    write("A.TXT", "newer");
    write("c.txt", "third");
    // "reply" gets ".ZIP" and finds the archive in another letter case.
    const ProgramRun run = zip({"reply", "A.TXT", "c.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(files(QString()), QStringList{"REPLY.ZIP"});
    ASSERT_EQ(unzip({"REPLY.ZIP", "out"}).exitCode, 0);
    EXPECT_EQ(files("out"), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(read("out/a.txt"), QByteArray("newer"));
}

TEST_F(Archivers, PackerWithNoFileAtAllFailsAndWritesNoArchive) {
    write("notes.txt", "x");
    const ProgramRun run = zip({"RETURN01.ZIP", "MSG01??.TXT", "HEADER01.BBS"});
    expectOneLineFailure(run);
    EXPECT_EQ(files(QString()), QStringList{"notes.txt"});
}

TEST_F(Archivers, PackerKeepsTheSourcesWhenTheArchiveCannotBeWritten) {
    write("HEADER01.BBS", "header");
    write("MSG0101.TXT", "text");
    // No such directory for the archive.
    expectOneLineFailure(zip({path("missing/RETURN01.ZIP"), "HEADER01.BBS", "MSG01??.TXT"}));
    EXPECT_EQ(read("HEADER01.BBS"), QByteArray("header"));
    EXPECT_EQ(read("MSG0101.TXT"), QByteArray("text"));

    // A damaged archive to add to is left as it was.
    write("BROKEN.ZIP", "PK\x03\x04 not really an archive");
    expectOneLineFailure(zip({"BROKEN.ZIP", "HEADER01.BBS", "MSG01??.TXT"}));
    EXPECT_EQ(read("BROKEN.ZIP"), QByteArray("PK\x03\x04 not really an archive"));
    EXPECT_EQ(read("HEADER01.BBS"), QByteArray("header"));
    EXPECT_EQ(read("MSG0101.TXT"), QByteArray("text"));
}

TEST_F(Archivers, UnpackerOverwritesAFileOfTheSameNameInAnyLetterCase) {
    write("pack/SYSTEM01.BBS", "new system");
    write("pack/NEWMSG01.TXT", "new messages");
    ASSERT_EQ(zip({path("OMEN01.ZIP"), "SYSTEM01.BBS", "NEWMSG01.TXT"}, "pack").exitCode, 0);
    write("base/system01.bbs", "old system, longer than the new one");
    write("base/NEWMSG01.TXT", "old");
    const ProgramRun run = unzip({path("OMEN01.ZIP")}, "base");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(files("base"), (QStringList{"NEWMSG01.TXT", "system01.bbs"}));
    EXPECT_EQ(read("base/system01.bbs"), QByteArray("new system"));
    EXPECT_EQ(read("base/NEWMSG01.TXT"), QByteArray("new messages"));
}

TEST_F(Archivers, UnpackerRefusesEntriesThatLeaveTheTargetAndWritesNothing) {
    const QByteArray absolute = path("abs.txt").toUtf8();
    const QList<QByteArray> hostile = {"../x.txt", "sub/../../x.txt", "..\\x.txt",
                                       absolute,   "\\x.txt",         "C:/x.txt"};
    for (const QByteArray& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        write("slip.zip", storedZip({{"good.txt", "fine"}, {name, "escaped"}}));
        QDir(path("target")).removeRecursively();
        QDir().mkpath(path("target/inner"));
        expectOneLineFailure(unzip({path("slip.zip"), path("target/inner")}));
        EXPECT_TRUE(files("target/inner").isEmpty());
        EXPECT_TRUE(files("target").isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path("x.txt")));
        EXPECT_FALSE(QFileInfo::exists(path("abs.txt")));
    }
    // A harmless archive of the same shape unpacks.
    write("fine.zip", storedZip({{"good.txt", "fine"}, {"dir/./y.txt", "why"}}));
    ASSERT_EQ(unzip({path("fine.zip"), path("target/inner")}).exitCode, 0);
    EXPECT_EQ(read("target/inner/dir/y.txt"), QByteArray("why"));
}

TEST_F(Archivers, UnpackerDoesNotWriteThroughALinkOutOfTheTarget) {
    QDir().mkpath(path("outside"));
    QDir().mkpath(path("target"));
    ASSERT_TRUE(QFile::link(path("outside"), path("target/sub")));
    write("link.zip", storedZip({{"sub/x.txt", "escaped"}, {"sub/deeper/y.txt", "escaped"}}));
    expectOneLineFailure(unzip({path("link.zip"), path("target")}));
    EXPECT_TRUE(QDir(path("outside")).isEmpty());
}

TEST_F(Archivers, UnpackerReportsAMissingOrDamagedArchive) {
    expectOneLineFailure(unzip({path("NOSUCH.ZIP")}));
    write("garbage.zip", "this is no archive");
    expectOneLineFailure(unzip({path("garbage.zip"), path("out")}));
    QByteArray cut = storedZip({{"a.txt", QByteArray(4000, 'a')}});
    cut.truncate(cut.size() - 30);
    write("cut.zip", cut);
    expectOneLineFailure(unzip({path("cut.zip"), path("out")}));
    // A stored entry whose bytes no longer match its checksum.
    QByteArray flipped = storedZip({{"a.txt", QByteArray(4000, 'a')}});
    flipped[100] = 'b';
    write("flipped.zip", flipped);
    expectOneLineFailure(unzip({path("flipped.zip"), path("out2")}));
    EXPECT_FALSE(QFileInfo::exists(path("out2/a.txt")));
}

// The command lines the program builds, run as the program runs them, with
// the settings of a first start in a working directory that holds blanks.
TEST_F(Archivers, FirstRunSettingsNameArchiversThatWorkThroughTheDesktop) {
    const QString base = path("Palvex work");
    QDir().mkpath(base);
    IniFile ini = settingsFile(base);
    ASSERT_TRUE(writeFirstRunSettings(ini, base, programDir()));
    const UserSettings user = loadUserSettings(settingsFile(base)).settings;
    EXPECT_EQ(QFileInfo(user.packerPath.trimmed()).fileName(), packerProgramName());
    EXPECT_EQ(QFileInfo(user.unpackerPath).fileName(), unpackerProgramName());

    const QString previous = QDir::currentPath();
    QDir::setCurrent(base);
    write("Palvex work/HEADER01.BBS", "header");
    write("Palvex work/MSG0101.TXT", "text");
    ScriptedDesktop desktop;
    const QString archive = QDir::toNativeSeparators(path("Palvex work/RETURN01.ZIP"));
    const QString packLine =
        user.packerPath + " -m " + quotedArgument(archive) + " HEADER01.BBS MSG01??.TXT";
    const ProgramStart packed = desktop.runAndWait(packLine, WindowState::Minimized);
    EXPECT_TRUE(packed.started);
    EXPECT_EQ(packed.exitCode, 0) << packed.output.toStdString();

    // The QWK form, the archive and the (existing) target directory unquoted.
    const QString qwkDir = QDir::toNativeSeparators(base + "/QWK dir");
    QDir().mkpath(qwkDir);
    const QString unpackLine = user.unpackerPath + " -o " + archive + " " + qwkDir;
    const ProgramStart unpacked = desktop.runAndWait(unpackLine, WindowState::Minimized);
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    QDir::setCurrent(previous);
    EXPECT_EQ(files("Palvex work/QWK dir"), (QStringList{"HEADER01.BBS", "MSG0101.TXT"}));
    EXPECT_EQ(desktop.programCommandLines(), (QStringList{packLine, unpackLine}));
}

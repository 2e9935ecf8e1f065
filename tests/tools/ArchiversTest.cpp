/*
 * Runs the packer and unpacker as child processes on files in a temporary directory, and checks
 * the exit code, the output and what is left on disk. The fixture's zip and unzip start the
 * programs in a chosen working directory; read, files and tree then look at the result. Archives
 * with escaping names, false sizes or damage are built in memory by storedZip and rawZip. One test
 * goes through the first-run settings and ScriptedDesktop, and the last one calls unpackArchive
 * directly.
 */
#include "ArchiveUnpack.h"
#include "StoredZip.h"
#include "packet/IniFile.h"
#include "packet/UserSettings.h"
#include "platform/ProcessRunner.h"
#include "support/ProjectPrograms.h"
#include "support/ScriptedDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// Each test has a temporary directory of its own, removed with the fixture. Names given to write,
// read, files and tree are taken from there.
struct Archivers : ::testing::Test {
    QTemporaryDir work;

    // An empty name stands for the work directory itself, which files(QString()) and the default
    // dir of zip and unzip rely on.
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        // QFile does not create missing directories, so a name like "src/MSG0101.TXT" needs its
        // directory made first.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        // A failed ASSERT_TRUE returns from write only: the test is marked as failed but goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList files(const QString& dir) const {
        // The sort minds letter case, so "Msg0103.Txt" comes before "header01.bbs" in the expected
        // lists. Subdirectories are left out, and a directory that does not exist gives an empty
        // list, just as an empty one does.
        return QDir(path(dir)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Every file and directory below dir (directories with a "/" after them).
    QStringList tree(const QString& dir = QString()) const {
        QStringList names;
        const QDir root(path(dir));
        QDirIterator it(root.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString name = root.relativeFilePath(it.filePath());
            names << (it.fileInfo().isDir() ? name + QLatin1Char('/') : name);
        }
        // The iterator promises no order, so the names are sorted to be comparable. Capitals come
        // first: "x/Z.txt" stands before "x/y.txt".
        names.sort();
        return names;
    }
    // The arguments reach the program as given, so a relative name in them counts from dir. With
    // -m the packed files are removed from there once they are in the archive.
    ProgramRun zip(const QStringList& args, const QString& dir = QString()) const {
        QDir().mkpath(path(dir));
        return runProgram(packerProgram(), QStringList{QStringLiteral("-m")} + args, path(dir));
    }
    // The caller gives the archive and, if wanted, the target directory after it. dir is only
    // where the program runs, and it is made first if missing.
    ProgramRun unzip(const QStringList& args, const QString& dir = QString()) const {
        QDir().mkpath(path(dir));
        return runProgram(unpackerProgram(), QStringList{QStringLiteral("-o")} + args, path(dir));
    }
    // The names inside an archive, seen by unpacking it into a fresh directory.
    QStringList entries(const QString& archive) const {
        // The count goes on over calls and tests, so the directories are look1, look2 and so on,
        // and no call sees files of an earlier one.
        static int round = 0;
        const QString dir = QStringLiteral("look%1").arg(++round);
        const ProgramRun run = unzip({path(archive), path(dir)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // Shows only files at the top of the archive, since files does not look into
        // subdirectories.
        return files(dir);
    }
};

// A refusal has to come from the program itself: it started, ended with an exit code other than 0
// and printed exactly one line. The output is trimmed first, so "text\n" passes and "one\ntwo"
// does not.
void expectOneLineFailure(const ProgramRun& run) {
    EXPECT_TRUE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.output.trimmed().isEmpty());
    EXPECT_FALSE(run.output.trimmed().contains(QLatin1Char('\n'))) << run.output.toStdString();
}

// 300 rounds of 256 values give 76,800 bytes, more than 64 KiB. With zero bytes and line ends
// among them, a cut at a zero or a text conversion on the way would show.
QByteArray allBytes() {
    QByteArray bytes;
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    return bytes;
}

} // namespace

// The archive and the target are given by full path while the programs run in other directories,
// so nothing may depend on the working directory unless the target is left out.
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
    // The directory that entries unpacked into also lies here, but files lists no directories.
    EXPECT_EQ(files(QString()), (QStringList{"MSG0201.TXT", "RETURN01.ZIP", "notes.txt"}));
}

TEST_F(Archivers, PackerAddsToAnExistingArchiveAndReplacesAnEntryOfTheSameName) {
    write("a.txt", "first");
    write("b.txt", "second");
    ASSERT_EQ(zip({"REPLY.ZIP", "a.txt", "b.txt"}).exitCode, 0);
    // a.txt has been moved into the archive by now, so A.TXT is a new file even on a file system
    // that ignores letter case.
    write("A.TXT", "newer");
    write("c.txt", "third");
    // "reply" gets ".ZIP" and finds the archive in another letter case.
    const ProgramRun run = zip({"reply", "A.TXT", "c.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(files(QString()), QStringList{"REPLY.ZIP"});
    ASSERT_EQ(unzip({"REPLY.ZIP", "out"}).exitCode, 0);
    // The name keeps the spelling packed first, while the content is the one packed last.
    EXPECT_EQ(files("out"), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(read("out/a.txt"), QByteArray("newer"));
}

TEST_F(Archivers, PackerWithNoFileAtAllFailsAndWritesNoArchive) {
    write("notes.txt", "x");
    const ProgramRun run = zip({"RETURN01.ZIP", "MSG01??.TXT", "HEADER01.BBS"});
    expectOneLineFailure(run);
    EXPECT_EQ(files(QString()), QStringList{"notes.txt"});
}

// Moving deletes the sources, so they may go only after the archive is written. Both ways to fail,
// a missing directory and an unreadable archive, must leave them with their content.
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
    // The old text is 35 bytes and the new one 10, so a write that did not truncate would leave a
    // tail behind. The file on disk keeps its own spelling, not that of the entry.
    write("base/system01.bbs", "old system, longer than the new one");
    write("base/NEWMSG01.TXT", "old");
    const ProgramRun run = unzip({path("OMEN01.ZIP")}, "base");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(files("base"), (QStringList{"NEWMSG01.TXT", "system01.bbs"}));
    EXPECT_EQ(read("base/system01.bbs"), QByteArray("new system"));
    EXPECT_EQ(read("base/NEWMSG01.TXT"), QByteArray("new messages"));
}

// good.txt stands before the tested name in each archive, so a target that stays empty shows that
// all names are checked before the first write.
TEST_F(Archivers, UnpackerRefusesEntriesThatLeaveTheTargetAndWritesNothing) {
    // An entry of 300 characters in one part is refused (no common file
    // system holds such a name, and it is found before anything is
    // written); 300 characters in two parts are an ordinary path.
    const QByteArray longPart(300, 'n');
    // 150 + 1 + 149 makes 300 characters, as many as longPart, but no single part is longer than
    // 150.
    const QByteArray longPath = QByteArray(150, 'd') + '/' + QByteArray(149, 'f');
    const QByteArray absolute = path("abs.txt").toUtf8();
    struct Case {
        QByteArray name;
        const char* writtenAs; // below the target; nullptr: the archive is refused
    };
    // A ".." part is refused even where the path would end inside the target, as in "a/../b",
    // whereas a "." part is simply dropped. Backslashes, drive letters and a colon at the start of
    // a part are refused on every platform. The entry for longPath points into that array, which
    // must outlive this list.
    const QList<Case> cases = {
        {"../x.txt", nullptr},
        {"sub/../../x.txt", nullptr},
        {"..\\x.txt", nullptr},
        {absolute, nullptr},
        {"\\x.txt", nullptr},
        {"C:/x.txt", nullptr},
        {":x", nullptr},
        {":e/x", nullptr},
        {"e/:x", nullptr},
        {":PALVEX.INI", nullptr},
        {"a/../b", nullptr},
        {"./../x", nullptr},
        {longPart, nullptr},
        {longPath, longPath.constData()},
        {"dir/./y.txt", "dir/y.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // This removes the work directory itself, and the next line makes it again under the same
        // path, so each case starts from nothing.
        QDir(work.path()).removeRecursively();
        // The target lies one level down so that an escape stays where tree can see it: "../x.txt"
        // would appear as target/x.txt.
        QDir().mkpath(path("target/inner"));
        write("slip.zip", storedZip({{"good.txt", "fine"}, {c.name, "entry"}}));
        // Run from a directory of its own, where a resource-style name would land.
        const ProgramRun run = unzip({path("slip.zip"), path("target/inner")}, "cwd");
        if (!c.writtenAs) {
            expectOneLineFailure(run);
            // cwd/ is listed because unzip creates the directory it runs in.
            EXPECT_EQ(tree(), QStringList({"cwd/", "slip.zip", "target/", "target/inner/"}));
        } else {
            ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
            EXPECT_EQ(read(QStringLiteral("target/inner/") + c.writtenAs), QByteArray("entry"));
            EXPECT_EQ(read("target/inner/good.txt"), QByteArray("fine"));
        }
    }
}

TEST_F(Archivers, UnpackerRefusesAnArchiveOfMoreThanTenThousandEntries) {
    QList<QPair<QByteArray, QByteArray>> many;
    // The loop includes 10000, so there are 10,001 entries, one over the limit, and the message
    // must give that number.
    for (int i = 0; i <= 10000; ++i)
        many.append({QByteArray::number(i) + ".txt", QByteArray()});
    write("many.zip", storedZip(many));
    const ProgramRun run = unzip({path("many.zip"), path("out")});
    expectOneLineFailure(run);
    EXPECT_TRUE(run.output.contains("10001")) << run.output.toStdString();
    EXPECT_TRUE(files("out").isEmpty());
}

TEST_F(Archivers, UnpackerRefusesFilesThatWouldFillTheDiskAndWritesNothing) {
    // A small archive whose entry declares a petabyte: more than any disk
    // of the test machine holds.
    RawZipEntry huge = deflatedEntry("NEWMSG01.TXT", QByteArray());
    huge.declaredSize = quint64(1) << 50;
    // The ordinary entry comes first, so an empty target shows that the sizes were checked before
    // anything was written.
    write("bomb.zip", rawZip({deflatedEntry("SYSTEM01.BBS", "system"), huge}));
    // The archive itself is tiny, so the refusal can only come from the declared size.
    ASSERT_LT(QFileInfo(path("bomb.zip")).size(), 1000);
    const ProgramRun run = unzip({path("bomb.zip"), path("out")});
    expectOneLineFailure(run);
    EXPECT_TRUE(run.output.contains(QString::fromUtf8("Mt"))) << run.output.toStdString();
    EXPECT_TRUE(files("out").isEmpty());
}

TEST_F(Archivers, UnpackerStopsAnEntryThatUnpacksToMoreThanItDeclares) {
    const QByteArray data(1 << 20, 'a');
    RawZipEntry lying = deflatedEntry("NEWMSG01.TXT", data);
    // The compressed data still unpack to 1,048,576 bytes. The unpacker has to notice while
    // unpacking that they run past 100, and must leave no partial file.
    lying.declaredSize = 100;
    write("lying.zip", rawZip({lying}));
    expectOneLineFailure(unzip({path("lying.zip"), path("out")}));
    EXPECT_TRUE(files("out").isEmpty());

    // The same entry, declared honestly, unpacks whole.
    write("honest.zip", rawZip({deflatedEntry("NEWMSG01.TXT", data)}));
    ASSERT_EQ(unzip({path("honest.zip"), path("out")}).exitCode, 0);
    EXPECT_EQ(read("out/NEWMSG01.TXT"), data);
}

TEST_F(Archivers, UnpackerMatchesNamesItHasWrittenItselfInAnyLetterCase) {
    write("out/Sub/old.txt", "old");
    // A.TXT lands on the a.txt written just before it, SUB on the directory that was there before
    // the run, and X on the x made for y.txt. In each case the spelling that came first stays.
    write("case.zip", storedZip({{"a.txt", "first"},
                                 {"A.TXT", "second"},
                                 {"SUB/new.txt", "new"},
                                 {"x/y.txt", "y"},
                                 {"X/Z.txt", "z"}}));
    const ProgramRun run = unzip({path("case.zip"), path("out")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(tree("out"), QStringList({"Sub/", "Sub/new.txt", "Sub/old.txt", "a.txt", "x/",
                                        "x/Z.txt", "x/y.txt"}));
    EXPECT_EQ(read("out/a.txt"), QByteArray("second"));
}

TEST_F(Archivers, UnpackerDoesNotWriteThroughALinkOutOfTheTarget) {
    QDir().mkpath(path("outside"));
    QDir().mkpath(path("target"));
    ASSERT_TRUE(QFile::link(path("outside"), path("target/sub")));
    // Nothing in these names is wrong in itself; only the link on disk leads out. The second entry
    // would also need a directory made beyond the link.
    write("link.zip", storedZip({{"sub/x.txt", "escaped"}, {"sub/deeper/y.txt", "escaped"}}));
    expectOneLineFailure(unzip({path("link.zip"), path("target")}));
    EXPECT_TRUE(QDir(path("outside")).isEmpty());
}

// Each directory is checked once for all the entries below it: a directory
// of the same name elsewhere in the tree is checked on its own.
TEST_F(Archivers, UnpackerChecksEachDirectoryOfADeepTreeWhereItStands) {
    QDir().mkpath(path("outside"));
    QDir().mkpath(path("target/one/sub"));
    QDir().mkpath(path("target/two"));
    ASSERT_TRUE(QFile::link(path("outside"), path("target/two/sub")));
    // one/sub is a plain directory and two/sub a link. A check remembered by the name "sub" alone
    // would pass the first and then let c.txt out through the second.
    write("deep.zip", storedZip({{"one/sub/a.txt", "inside"},
                                 {"one/sub/deeper/b.txt", "inside"},
                                 {"two/sub/c.txt", "escaped"}}));
    expectOneLineFailure(unzip({path("deep.zip"), path("target")}));
    EXPECT_TRUE(QDir(path("outside")).isEmpty());

    // The link two/sub is still in the target, but no entry passes through it, so the run
    // succeeds. SUB finds the existing sub, which puts c.txt beside b.txt.
    write("fine.zip", storedZip({{"one/sub/a.txt", "a"},
                                 {"one/sub/deeper/b.txt", "b"},
                                 {"one/SUB/deeper/c.txt", "c"},
                                 {"two/d.txt", "d"}}));
    ASSERT_EQ(unzip({path("fine.zip"), path("target")}).exitCode, 0);
    EXPECT_EQ(tree("target/one"), QStringList({"sub/", "sub/a.txt", "sub/deeper/",
                                               "sub/deeper/b.txt", "sub/deeper/c.txt"}));
    EXPECT_EQ(read("target/two/d.txt"), QByteArray("d"));
}

TEST_F(Archivers, UnpackerReportsAMissingOrDamagedArchive) {
    expectOneLineFailure(unzip({path("NOSUCH.ZIP")}));
    write("garbage.zip", "this is no archive");
    expectOneLineFailure(unzip({path("garbage.zip"), path("out")}));
    QByteArray cut = storedZip({{"a.txt", QByteArray(4000, 'a')}});
    // A zip file has its directory at the end, so the cut damages that and not the 4000 bytes of
    // data.
    cut.truncate(cut.size() - 30);
    write("cut.zip", cut);
    expectOneLineFailure(unzip({path("cut.zip"), path("out")}));
    // A stored entry whose bytes no longer match its checksum.
    QByteArray flipped = storedZip({{"a.txt", QByteArray(4000, 'a')}});
    // A zip entry's header is 30 bytes plus the name, here 5 more, so index 100 lies within the
    // stored data.
    flipped[100] = 'b';
    write("flipped.zip", flipped);
    // A target not used before, so that a.txt could only come from this run.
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

    // The current directory belongs to the whole process and must be put back for later tests.
    // Between the two calls the test body checks with EXPECT only, since a failed ASSERT would
    // leave before the directory is restored.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(base);
    write("Palvex work/HEADER01.BBS", "header");
    write("Palvex work/MSG0101.TXT", "text");
    ScriptedDesktop desktop;
    desktop.setRunPrograms(true); // the project's own archivers
    const QString archive = QDir::toNativeSeparators(path("Palvex work/RETURN01.ZIP"));
    const QString packLine =
        user.packerPath + " -m " + quotedArgument(archive) + " HEADER01.BBS MSG01??.TXT";
    const ProgramStart packed = desktop.runAndWait(packLine, WindowState::Minimized);
    EXPECT_TRUE(packed.started);
    EXPECT_EQ(packed.exitCode, 0) << packed.output.toStdString();

    // The QWK form, the archive and the (existing) target directory unquoted.
    const QString qwkDir = QDir::toNativeSeparators(base + "/QWK dir");
    QDir().mkpath(qwkDir);
    // Both paths run through "Palvex work" and the second ends in "QWK dir", so splitting at
    // blanks alone would break the two into at least five pieces.
    const QString unpackLine = user.unpackerPath + " -o " + archive + " " + qwkDir;
    const ProgramStart unpacked = desktop.runAndWait(unpackLine, WindowState::Minimized);
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    QDir::setCurrent(previous);
    EXPECT_EQ(files("Palvex work/QWK dir"), (QStringList{"HEADER01.BBS", "MSG0101.TXT"}));
    EXPECT_EQ(desktop.programCommandLines(), (QStringList{packLine, unpackLine}));
}

TEST_F(Archivers, AnEntryThatFailsLeavesTheOlderFileAndNoTemporaryOne) {
    write("out/NEWMSG01.TXT", "vanha");
    // A file of the name the unpacker would first take for its work is the
    // user's: it stays as it is.
    write("out/NEWMSG01.TXT.~purku", "oma");
    // The entry fails only while it unpacks, when output may already have been written, so this is
    // where a leftover temporary file or a spoilt NEWMSG01.TXT would show.
    RawZipEntry lying = deflatedEntry("NEWMSG01.TXT", QByteArray(1 << 20, 'a'));
    lying.declaredSize = 100;
    write("lying.zip", rawZip({lying}));
    expectOneLineFailure(unzip({path("lying.zip"), path("out")}));
    EXPECT_EQ(files("out"), (QStringList{"NEWMSG01.TXT", "NEWMSG01.TXT.~purku"}));
    EXPECT_EQ(read("out/NEWMSG01.TXT"), QByteArray("vanha"));

    // Replacing the file must also work while the first choice of temporary name is taken, and the
    // spelling on disk stays in capitals.
    write("honest.zip", storedZip({{"newmsg01.txt", "uusi"}}));
    ASSERT_EQ(unzip({path("honest.zip"), path("out")}).exitCode, 0);
    EXPECT_EQ(files("out"), (QStringList{"NEWMSG01.TXT", "NEWMSG01.TXT.~purku"}));
    EXPECT_EQ(read("out/NEWMSG01.TXT"), QByteArray("uusi"));
    EXPECT_EQ(read("out/NEWMSG01.TXT.~purku"), QByteArray("oma"));
}

// The entry Palvex keeps in memory is read with the checks and the words of
// a written file; it alone is left out of the target.
TEST_F(Archivers, AHeldEntryIsReadIntoMemoryInPlaceOfItsFile) {
    const QByteArray messages = allBytes();
    write("packet.zip",
          rawZip({deflatedEntry("CONTROL.DAT", "control"), deflatedEntry("messages.dat", messages),
                  deflatedEntry("SUB/MESSAGES.DAT", "deeper")}));
    // The name matches "messages.dat" in any letter case, but only at the top of the archive:
    // SUB/MESSAGES.DAT is written as a file like the others.
    tools::HeldEntry held{QStringLiteral("MESSAGES.DAT"), {}};
    const tools::UnpackResult unpacked = tools::unpackArchive(
        work.path(), QStringLiteral("packet.zip"), QStringLiteral("held"), &held);
    ASSERT_TRUE(unpacked.ok()) << unpacked.error.toStdString();
    ASSERT_TRUE(held.bytes.has_value());
    // Compared inside EXPECT_TRUE so that a failure does not print 76,800 bytes.
    EXPECT_TRUE(*held.bytes == messages);
    EXPECT_EQ(tree("held"), QStringList({"CONTROL.DAT", "SUB/", "SUB/MESSAGES.DAT"}));
    EXPECT_EQ(read("held/CONTROL.DAT"), QByteArray("control"));

    // One too large to hold is written as a file.
    const QByteArray large(qsizetype(tools::HeldEntry::MaxHeldBytes) + 1, 'q');
    write("large.zip", rawZip({deflatedEntry("MESSAGES.DAT", large)}));
    tools::HeldEntry notHeld{QStringLiteral("MESSAGES.DAT"), {}};
    ASSERT_TRUE(tools::unpackArchive(work.path(), QStringLiteral("large.zip"),
                                     QStringLiteral("large"), &notHeld)
                    .ok());
    EXPECT_FALSE(notHeld.bytes.has_value());
    EXPECT_EQ(files("large"), QStringList({"MESSAGES.DAT"}));
    EXPECT_TRUE(read("large/MESSAGES.DAT") == large);

    // An archive without it holds nothing.
    write("other.zip", storedZip({{"CONTROL.DAT", "control"}}));
    tools::HeldEntry none{QStringLiteral("MESSAGES.DAT"), {}};
    ASSERT_TRUE(tools::unpackArchive(work.path(), QStringLiteral("other.zip"),
                                     QStringLiteral("none"), &none)
                    .ok());
    EXPECT_FALSE(none.bytes.has_value());

    // Damage in the held entry fails with the words of a written one, and
    // nothing is held.
    QByteArray flipped = storedZip({{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", messages}});
    // storedZip keeps the data uncompressed, so indexOf finds them as they are. Byte 1000 is 232
    // (1000 - 3 * 256) and becomes 233, which the checksum must catch.
    flipped[flipped.indexOf(messages) + 1000] ^= 1;
    RawZipEntry lying = deflatedEntry("MESSAGES.DAT", messages);
    lying.declaredSize = 1000;
    const struct {
        const char* what;
        QByteArray archive;
    } damaged[] = {{"a checksum that does not match", flipped},
                   {"more bytes than declared", rawZip({lying})}};
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        write("damaged.zip", c.archive);
        tools::HeldEntry kept{QStringLiteral("MESSAGES.DAT"), {}};
        // The same archive is unpacked twice, once with the entry held and once to disk, into
        // separate directories so that neither run sees the other's files.
        const tools::UnpackResult inMemory = tools::unpackArchive(
            work.path(), QStringLiteral("damaged.zip"), QStringLiteral("d1"), &kept);
        const tools::UnpackResult onDisk =
            tools::unpackArchive(work.path(), QStringLiteral("damaged.zip"), QStringLiteral("d2"));
        ASSERT_FALSE(inMemory.ok());
        EXPECT_TRUE(
            inMemory.error.startsWith(QStringLiteral("arkisto on vahingoittunut (MESSAGES.DAT)")))
            << inMemory.error.toStdString();
        // The message may name the target directory, the one place where the two may differ, so d2
        // is turned into d1 before comparing. The copy is needed because replace changes the
        // string it is called on.
        EXPECT_EQ(inMemory.error,
                  QString(onDisk.error).replace(QStringLiteral("/d2/"), QStringLiteral("/d1/")));
        EXPECT_FALSE(kept.bytes.has_value());
        EXPECT_FALSE(files("d1").contains(QStringLiteral("MESSAGES.DAT")));
        EXPECT_FALSE(files("d2").contains(QStringLiteral("MESSAGES.DAT")));
    }
}

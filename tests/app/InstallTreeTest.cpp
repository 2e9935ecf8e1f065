// The installed program: cmake --install into a prefix of its own, then the
// installed palvex started from elsewhere, and the desktop's validators on
// what was installed.
#include "platform/ProgramFiles.h"
#include "platform/ProgramModule.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// An exitCode of -1 stands for a run that crashed, never started or did not end in time, so a
// check against 0 or 2 cannot pass by accident. The output holds standard output and standard
// error in the order they came.
struct ProgramOutput {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and blocks the caller meanwhile, for at most two minutes. Failures are
// not asserted here: they come back in the result, so that each test can print the output beside
// its own check.
ProgramOutput
run(const QString& program, const QStringList& arguments, const QString& dir = QString(),
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramOutput result;
    // A false return also covers a program that could not be started, and errorString then tells
    // the reason. The second wait collects the killed process before the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.output = program + " ei päättynyt: " + process.errorString();
        return result;
    }
    // After a crash QProcess's exit code means nothing, so it is replaced by -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// EXPECT is used because ASSERT returns without a value and does not compile in a function that
// returns one. The empty path is therefore still returned, and the run that gets it ends with -1.
QString tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name << " puuttuu: aja scripts/install-deps.sh";
    return path;
}

// The installation is made once and shared by all tests of the suite, so a test must not remove or
// change what another one checks. The directory is held by a pointer because its life has to
// follow the suite and not the single test object, which is made anew for each test.
struct InstallTree : ::testing::Test {
    static inline QTemporaryDir* prefix = nullptr;
    static void SetUpTestSuite() {
        prefix = new QTemporaryDir;
        const ProgramOutput install =
            run(PALVEX_CMAKE_COMMAND, {"--install", PALVEX_BUILD_DIR, "--prefix", prefix->path()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir removes the installed tree from the disk. A static object
        // would keep it until the whole test program ends.
        delete prefix;
        prefix = nullptr;
    }
    // Only joins the path and does not look at the disk, so it serves for files that must be
    // missing as well.
    static QString installed(const QString& path) { return QDir(prefix->path()).filePath(path); }
};

} // namespace

TEST_F(InstallTree, EverythingLandsInItsPlace) {
    for (const char* path :
         {"bin/palvex", "libexec/palvex/palvex-zip", "libexec/palvex/palvex-unzip",
          "share/palvex/zuv.hlp", "share/applications/palvex.desktop",
          "share/icons/hicolor/scalable/apps/palvex.svg",
          "share/icons/hicolor/48x48/apps/palvex.png",
          "share/icons/hicolor/256x256/apps/palvex.png",
          "share/metainfo/fi.palvex.palvex.metainfo.xml", "share/mime/packages/palvex.xml",
          "share/doc/palvex/copyright", "libexec/palvex/palvex-transfer.so",
          "libexec/palvex/palvex-sound.so"})
        EXPECT_TRUE(QFile::exists(installed(path))) << path;
    // The archivers are helpers of the program and belong under libexec; in bin they would turn up
    // as commands on the user's PATH.
    EXPECT_FALSE(QFile::exists(installed("bin/palvex-zip")));
    // The help the installed program looks up is the installed one.
    EXPECT_EQ(findProgramFile(installed("bin"), "zuv.hlp", ProgramFileKind::Data),
              installed("share/palvex/zuv.hlp"));
}

// Starts the program with a working directory that does not exist yet, two levels deep, waits for
// the settings file to appear there and compares it byte for byte. Nobody answers the question for
// the name, so the program stays at it until it is killed.
TEST_F(InstallTree, TheInstalledProgramFindsItsArchiversAndWritesItsFirstSettings) {
    QTemporaryDir elsewhere; // the directory it is started from
    QTemporaryDir runtime;
    const QString work = QDir(elsewhere.path()).filePath("posti/palvex");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display, and a runtime directory of its own keeps this start
    // apart from the sockets of the session the tests run in.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess palvex;
    palvex.setWorkingDirectory(elsewhere.path());
    palvex.setProcessEnvironment(environment);
    palvex.setProcessChannelMode(QProcess::MergedChannels);
    palvex.start(installed("bin/palvex"), {"--workdir", work});
    ASSERT_TRUE(palvex.waitForStarted());

    // The first start asks for the user's name: by then the settings are written.
    const QString ini = QDir(work).filePath("PALVEX.INI");
    QDeadlineTimer deadline(30000);
    // PkUnZip is the last key of the expected file, so a file that has only the earlier keys keeps
    // the loop polling, every 50 ms for at most 30 seconds.
    while (!readFile(ini).contains("PkUnZip") && !deadline.hasExpired() &&
           palvex.state() == QProcess::Running)
        QThread::msleep(50);
    // Read before the kill, since afterwards the state is the same however the program fared.
    const bool running = palvex.state() == QProcess::Running;
    palvex.kill();
    palvex.waitForFinished();
    ASSERT_TRUE(running) << palvex.readAll().toStdString();

    const QString workShown = QDir::toNativeSeparators(work);
    // The order of the keys and the CRLF line ends are part of the check. Both transfer
    // directories start out as the working directory, the archivers are those of the prefix, and
    // there is no name key while the question is open.
    EXPECT_EQ(readFile(ini), ("[USER]\r\nUpload=" + workShown + "\r\nDownload=" + workShown +
                              "\r\nPkZip=" + installed("libexec/palvex/palvex-zip") +
                              "\r\nPkUnZip=" + installed("libexec/palvex/palvex-unzip"))
                                     .toLocal8Bit() +
                                 "\r\n");
    // Anything written to the directory the program was started from, instead of the one given
    // with --workdir, would show up here beside "posti".
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"posti"}));
}

// The transfers and the sounds are modules that the installed program finds
// with its archivers; the program itself links none of their libraries, so
// that a reader that only shows packets does not map them.
TEST_F(InstallTree, TheFeatureModulesAreFoundAndTheProgramLinksNoneOfTheirLibraries) {
    for (const char* name : {"palvex-transfer", "palvex-sound"}) {
        // The module is loaded into the test program itself, but searched from the installed bin
        // directory, so a copy in the build tree does not satisfy the check on the file name
        // below.
        const ProgramModule module = loadProgramModule(
            programFileDirs(installed("bin"), ProgramFileKind::Helper), QString::fromLatin1(name));
        EXPECT_NE(module.instance, nullptr) << name << ": " << module.error.toStdString();
        // cleanPath resolves steps such as "bin/../libexec", which would otherwise make two
        // spellings of one file unequal.
        EXPECT_EQ(QDir::cleanPath(module.fileName),
                  installed(QStringLiteral("libexec/palvex/") + name + ".so"));
    }
    // The dynamic section names the libraries the program itself asks for, not those that they
    // pull in in turn.
    const ProgramOutput dynamic = run(tool("readelf"), {"-d", installed("bin/palvex")});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output.toStdString();
    // Proves that the listing does name libraries. Without it the three checks below would also
    // pass on an empty or unexpected output.
    ASSERT_TRUE(dynamic.output.contains("libQt6Widgets")) << dynamic.output.toStdString();
    for (const char* library : {"libcurl", "qt6keychain", "libQt6Multimedia"})
        EXPECT_FALSE(dynamic.output.contains(QString::fromLatin1(library)))
            << library << "\n"
            << dynamic.output.toStdString();
}

TEST_F(InstallTree, VersionAndHelpNeedNoDisplay) {
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a test run set to "offscreen" would hide that the program
    // needs a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        bare.remove(name);
    const ProgramOutput version = run(installed("bin/palvex"), {"--version"}, QString(), bare);
    EXPECT_EQ(version.exitCode, 0);
    // Both channels are merged, so the exact comparison also fails on a stray warning before or
    // after the version line.
    EXPECT_EQ(version.output,
              QString::fromUtf8("palvex 3.07.00 (Windows Omen & QWK -etälukija)\n"));
    const ProgramOutput help = run(installed("bin/palvex"), {"--help"}, QString(), bare);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith(QString::fromUtf8("Käyttö: palvex")))
        << help.output.toStdString();
    // An unknown option ends with 2, apart from the 0 of the two above. Its letters outside ASCII
    // must come back unchanged in the message.
    const ProgramOutput wrong = run(installed("bin/palvex"), {"--tyhjää"}, QString(), bare);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.output,
              QString::fromUtf8("palvex: Tuntematon valitsin: --tyhjää\nKatso: palvex --help\n"));
}

TEST_F(InstallTree, TheDesktopFilesPassTheirValidators) {
    const ProgramOutput desktop =
        run(tool("desktop-file-validate"), {installed("share/applications/palvex.desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    EXPECT_EQ(desktop.output, QString()) << "hints and warnings count too";
    // The whole tree, so that the file's name is checked against the id too;
    // pedantic remarks count as well.
    const ProgramOutput appstream =
        run(tool("appstreamcli"), {"validate-tree", "--pedantic", "--no-net", prefix->path()});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();
    // MultilineOption lets ^ match at the start of every line; without it only a remark on the
    // very first line would be found. A line such as "W: ..." fails the test even when the exit
    // code is 0.
    EXPECT_FALSE(appstream.output.contains(
        QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption)))
        << appstream.output.toStdString();

    // The packet type is what the MIME database makes of *.qwk and *.QWK.
    const ProgramOutput mime = run(tool("update-mime-database"), {installed("share/mime")});
    EXPECT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    const QByteArray globs = readFile(installed("share/mime/globs2"));
    // A line of globs2 is weight:type:pattern:flags. The searched text begins at the colon after
    // the weight, so the weight is left open. The flag cs makes a pattern case-sensitive, which is
    // why both spellings must be there.
    EXPECT_TRUE(globs.contains(":application/x-qwk:*.qwk:cs")) << globs.toStdString();
    EXPECT_TRUE(globs.contains(":application/x-qwk:*.QWK:cs")) << globs.toStdString();
}

// From a downloaded packet to the reader, through the main window's menu
// commands, the real unpacker and the scripted dialogs.
#include "app/ui/Mainform.h"
#include "app/ui/SessionCommands.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/ProgramState.h"
#include "packet/QwkReplyPacket.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/RealShapedQwk.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"
#include "tools/StoredZip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// Answers the next Skandit with the given option.
void answerSkandit(const char* option) {
    // The handler has to be armed before the command that opens the dialog, because the command
    // does not return while a modal dialog is up. The lambda keeps the bare pointer, so callers
    // pass string literals, which outlive it.
    onNextModal(
        [option](QWidget* w) {
            child<QRadioButton>(w, option)->setChecked(true);
            child<QPushButton>(w, "buttonOk")->click();
        },
        "Skandit");
}

// Armed in advance like answerSkandit. Index 0 picks the top entry of the list, which in these
// tests is the one session the packet left behind.
void pickFirstSession() {
    onNextModal(
        [](QWidget* w) {
            child<QComboBox>(w, "Combo1")->setCurrentIndex(0);
            child<QPushButton>(w, "Command1")->click();
        },
        "Sessions");
}

// Each test gets its own working and download directories, a scripted desktop and a started main
// window. The window is built from state and desktop, so those are declared before it and outlive
// it. A test arms its answers first, triggers a menu command, then looks at reader(), at the
// recorded desktop calls and at the files on disk.
struct OpenPacketFixture : ::testing::Test {
    QTemporaryDir work;
    QTemporaryDir download;
    ProgramState state;
    ScriptedDesktop desktop;
    // Held by pointer because the window is constructed in SetUp, once the settings file has been
    // written.
    std::unique_ptr<Mainform> main;
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        // A fatal failure here skips the test body but still runs TearDown, which copes with a
        // window that was not created yet.
        ASSERT_TRUE(QFile::exists(unpackerProgram()));
        QDir::setCurrent(work.path());
        desktop.setRunPrograms(true); // the real unpacker
        // The name is stored as single Latin-1 bytes, \xe4 being ä. A hex escape runs on through
        // hex digits, and here the letters l and i end it. The tests that expect AddressedToUser
        // depend on this name matching the recipient in the packet.
        writeFile(path("PALVEX.INI"), "[USER]\r\nname=Matti Meik\xe4l\xe4inen\r\nDownload=" +
                                          download.path().toLocal8Bit() +
                                          "\r\nPkUnZip=" + unpackerProgram().toLocal8Bit() +
                                          "\r\nPkZip=" + packerProgram().toLocal8Bit() + "\r\n");
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
    }
    void TearDown() override {
        // Closes a reader that a test left open, on purpose or after a failed assertion. It goes
        // before the main window because closing writes settings into the working directory, which
        // must still be there.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Readmsg*>(w))
                w->close();
        }
        // Destroyed by hand, so that the window is gone before the process leaves the working
        // directory.
        main.reset();
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    // Plain files only, sorted without regard to case, so the expected lists must be written in
    // that order. Subdirectories such as QWK do not show here and are checked separately.
    QStringList files() const {
        return QDir(work.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // The reader is a child of the main window; nullptr means that no reader is open, which is how
    // a refused packet is recognised.
    Readmsg* reader() const { return main->findChild<Readmsg*>(); }
    // "&Avaa uusi paketti" on a downloaded packet, its character set chosen.
    void openPacket(const QString& packet, const char* charsetOption) {
        // Both answers must be waiting before trigger(), which runs the command to its end. The
        // file dialog is answered by the scripted desktop, while Skandit is a real modal window
        // answered by the driver. Use this only where Skandit is expected, since an unused handler
        // would stay armed.
        desktop.answerFile(packet);
        answerSkandit(charsetOption);
        main->command("opennew")->trigger();
    }
    void closeReader() {
        // A failed ASSERT leaves just this helper, not the calling test, so the test carries on
        // after it.
        Readmsg* r = reader();
        ASSERT_NE(r, nullptr);
        r->close();
        // Closing only schedules the deletion. Without delivering the deferred delete at once,
        // findChild would still find the closed reader and the check below would fail.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(reader(), nullptr);
    }
};

} // namespace

// Follows one Omen session through its whole life: unpacking, the settings it leaves, a second
// opening from the session list, and deletion.
TEST_F(OpenPacketFixture, OmenPacketIsUnpackedReadReopenedAndDeleted) {
    OmenPacket packet;
    packet.sessionId = "12";
    packet.bbsName = "Seiska-BBS";
    // Agrees with optionSf7 answered below, so that the Finnish letters come back intact.
    packet.charset = 7;
    packet.area(1, "Yleinen").area(2, QString::fromUtf8("Äänet"));
    // This message is in area 2 and addressed to the user named in PALVEX.INI, which makes both
    // the area name and AddressedToUser worth checking on the first message shown.
    packet.message(101, 2, QString::fromUtf8("Väinö"), QString::fromUtf8("Matti Meikäläinen"),
                   QString::fromUtf8("Subj: Kesä"), QString::fromUtf8("Hyvää kesää!"));
    packet.message(102, 1, "Liisa", "Kaikki", "Subj: Moi", "Terve.");
    QString output;
    const QString zip = packet.zip(download.path(), &output);
    ASSERT_FALSE(zip.isEmpty()) << output.toStdString();

    openPacket(zip, "optionSf7");

    // On failure the texts of the message boxes are printed, so the program's own explanation
    // appears in the test output.
    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    // This reference, like shown and areas below, points into the reader's model and must not be
    // used after closeReader().
    const OpenSession& opened = reader()->model().session();
    EXPECT_EQ(opened.sessionId(), "12");
    EXPECT_EQ(opened.bbsName(), "Seiska-BBS");
    EXPECT_TRUE(opened.charset().set7);
    EXPECT_FALSE(opened.qwkMode());
    const ShownMessage& shown = reader()->model().message();
    EXPECT_EQ(shown.MessageNumber, 101);
    // The fields of a shown message are compared as Latin-1 bytes, whereas the area list further
    // down holds Unicode names.
    EXPECT_EQ(shown.MessageAreaName, QString::fromUtf8("Äänet").toLatin1());
    EXPECT_EQ(shown.Sender, QString::fromUtf8("Väinö").toLatin1());
    EXPECT_TRUE(shown.AddressedToUser);
    const AreaList& areas = reader()->model().session().areas();
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas[1].name, QString::fromUtf8("Äänet"));

    IniFile ini = settingsFile(work.path());
    // The settings use -1 for yes. LastUsedMode is -1 after an Omen packet and 0 after a QWK
    // packet, as the QWK test shows.
    EXPECT_EQ(ini.read("Seiska-BBS", "CharSet"), "7");
    EXPECT_EQ(ini.read("Seiska-BBS", "OmenUsed"), "-1");
    EXPECT_EQ(ini.read("Seiska-BBS", "LastUsedMode"), "-1");
    // A session cannot be deleted while it is open; the command becomes available once the reader
    // has closed.
    EXPECT_FALSE(main->command("delsession")->isEnabled());
    closeReader();
    EXPECT_EQ(main->sessions().openSession(), nullptr);
    EXPECT_TRUE(main->command("delsession")->isEnabled());

    // The second reading keeps the index, with message 1 marked read.
    const QByteArray index = readFile(path("INDEX12.ZUV"));
    // 22 bytes for two messages make 11 for each, and byte 8 carries the status of the first. The
    // size is asserted first so that the indexing stays in range.
    ASSERT_EQ(index.size(), 22);
    // Masked, so that other status bits may be set without failing the test; the cast avoids a
    // sign-extended char.
    EXPECT_EQ(quint8(index[8]) & StatusRead, StatusRead);
    // Forgets the calls of the first opening, so that an empty list below speaks for the second
    // one alone.
    desktop.clear();
    pickFirstSession();
    main->command("opennewsession")->trigger();
    ASSERT_NE(reader(), nullptr);
    EXPECT_TRUE(desktop.calls().isEmpty()); // the character set is not asked again
    // Read from disk while the reader is open: reopening must not have rebuilt the index with
    // message 1 unread.
    EXPECT_EQ(quint8(readFile(path("INDEX12.ZUV"))[8]) & StatusRead, StatusRead);
    closeReader();

    pickFirstSession();
    main->command("delsession")->trigger();
    // Deleting removes the session's files and the downloaded packet, but keeps the settings and
    // the USERS file.
    EXPECT_EQ(files(), QStringList({"PALVEX.INI", "USERS12.PVX"}));
    EXPECT_FALSE(QFile::exists(zip));
}

// The QWK counterpart: the packet is unpacked in the QWK subdirectory, converted to a session in
// the working directory, read and deleted.
TEST_F(OpenPacketFixture, QwkPacketIsUnpackedConvertedAndRead) {
    QwkPacket packet;
    packet.bbsName = "Kotiboksi";
    packet.bbsId = "KOTIBBS";
    packet.conference(0, "Yleinen").conference(7, "Harrastukset");
    packet.message(7, "Sari Soittaja", QString::fromUtf8("Matti Meikäläinen"), "Kitarat",
                   QString::fromUtf8("Mistä saa kieliä?"));
    QString output;
    const QString qwk = packet.zip(download.path(), &output);
    ASSERT_FALSE(qwk.isEmpty()) << output.toStdString();

    openPacket(qwk, "optionIso");

    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    // The session id is made of the first and last characters of the BBSID: KOTIBBS gives KS. A
    // later test relies on the same rule, where A/B gives AB and KOTIBOKSI11 gives K1.
    EXPECT_EQ(reader()->model().session().sessionId(), "KS");
    EXPECT_TRUE(reader()->model().session().qwkMode());
    // The message was filed under conference 7, so its name must be found by number and not by
    // position in the list.
    EXPECT_EQ(reader()->model().message().MessageAreaName, "Harrastukset");
    EXPECT_TRUE(reader()->model().message().AddressedToUser);
    IniFile ini = settingsFile(work.path());
    EXPECT_EQ(ini.read("Kotiboksi", "QWKUsed"), "-1");
    EXPECT_EQ(ini.read("Kotiboksi", "LastUsedMode"), "0");
    EXPECT_EQ(ini.read("Kotiboksi", "CharSet"), "9");
    // The unpacked originals are cleared away after the conversion. files() would not reveal
    // leftovers here, since it does not look into subdirectories.
    EXPECT_TRUE(QDir(path("QWK")).isEmpty());
    closeReader();

    pickFirstSession();
    main->command("delsession")->trigger();
    EXPECT_FALSE(QFile::exists(qwk));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI", "USERSKS.PVX"}));
}

TEST_F(OpenPacketFixture, OpeningAndReadingLeaveTheProcessInItsDirectory) {
    // The process stands elsewhere than the working directory: the session
    // is unpacked into, read from and closed in the working directory all
    // the same, and no command moves the process.
    QTemporaryDir elsewhere;
    // Done after SetUp, so the window has started in the working directory and the process is
    // moved only afterwards.
    QDir::setCurrent(elsewhere.path());
    // Read back from the system instead of using elsewhere.path(), because the two spellings can
    // differ when the temporary directory is reached through a symbolic link.
    const QString current = QDir::currentPath();
    OmenPacket packet;
    packet.sessionId = "12";
    packet.bbsName = "Seiska-BBS";
    packet.area(1, "Yleinen");
    packet.message(101, 1, "Liisa", QString::fromUtf8("Matti Meikäläinen"), "Subj: Moi", "Terve.");
    QString output;
    const QString zip = packet.zip(download.path(), &output);
    ASSERT_FALSE(zip.isEmpty()) << output.toStdString();

    // The command is given by a real key press this time, and keys reach the window only when it
    // is active.
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    desktop.answerFile(zip);
    answerSkandit("optionSf7");
    typeKey(Qt::Key_A, Qt::ControlModifier);
    // The test waits for the reader, since a key press need not have taken its full effect when
    // typeKey returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader() != nullptr; }))
        << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_EQ(reader()->model().message().MessageNumber, 101);
    EXPECT_TRUE(QFile::exists(path("SYSTEM12.BBS")));
    // A file written by a relative name would have landed here.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // The unpacker ran in the working directory.
    ASSERT_FALSE(desktop.programCalls().isEmpty());
    // last() needs a non-empty list, hence the assertion before it.
    EXPECT_EQ(desktop.programCalls().last().workDir, work.path());
    closeReader();
    EXPECT_EQ(QDir::currentPath(), current);

    // "&Lue viestit" opens the session again.
    pickFirstSession();
    main->command("opennewsession")->trigger();
    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(QDir::currentPath(), current);
    closeReader();
    EXPECT_EQ(QDir::currentPath(), current);
}

// The answers are queued one by one instead of through openPacket, because no Skandit appears when
// the packet is refused before unpacking.
TEST_F(OpenPacketFixture, UnrecognisedPacketIsReportedAndNothingUnpacked) {
    QDir(download.path()).mkdir("OMEN");
    const QString packet = QDir(download.path()).filePath("OMEN/PACK.QWK");
    writeFile(packet, "not unpacked");
    desktop.answerFile(packet);
    desktop.answerMessage(MsgAnswer::Ok);
    main->command("opennew")->trigger();
    // Exactly two calls: the file dialog at index 0 and the message box at index 1, which are
    // examined below in reverse order.
    ASSERT_EQ(desktop.calls().size(), 2);
    const auto& box = desktop.calls()[1];
    EXPECT_EQ(box.title, "Tunnistamaton viestipaketti ");
    EXPECT_EQ(box.icon, MsgIcon::Stop);
    // Just the beginning of the text is fixed; the advice that follows it may be reworded without
    // touching this test.
    EXPECT_TRUE(box.text.startsWith(QDir::toNativeSeparators(packet) +
                                    QString::fromUtf8("\n\nYlläolevaa viestipakettia ei voitu "
                                                      "tunnistaa. \n\nQWK-paketin lopussa")));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI"}));
    const auto& dialog = desktop.calls()[0];
    EXPECT_EQ(dialog.file.title, "Avaa uusi istunto");
    EXPECT_EQ(dialog.file.filter, "Omen ja QWK-tiedostot|OMEN*.* *.QWK");
    // The dialog opens in the directory given by Download= in the settings, not in the working
    // directory.
    EXPECT_EQ(dialog.file.directory, download.path());
    EXPECT_EQ(QDir::currentPath(), work.path());
}

TEST_F(OpenPacketFixture, FailedUnpackingStopsWithTheUnpackersMessage) {
    // The name alone gets this file past recognition, so the failure comes from the unpacker. Its
    // id 05 is that of the older session file written below, which the attempt must not disturb.
    const QString packet = QDir(download.path()).filePath("OMEN05.ZIP");
    writeFile(packet, "this is no zip archive");
    writeFile(path("SYSTEM05.BBS"), QByteArray(41, '\0')); // an older session stays
    desktop.answerFile(packet);
    desktop.answerMessage(MsgAnswer::Ok);
    main->command("opennew")->trigger();
    EXPECT_EQ(reader(), nullptr);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(
        desktop.messages()[0].startsWith(QString::fromUtf8("Viestipaketin purku epäonnistui.")));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI", "SYSTEM05.BBS"}));
}

// Even when unpacking fails, the QWK directory must end up empty, including what an earlier packet
// left there; otherwise old files could pass for those of the next packet.
TEST_F(OpenPacketFixture, DamagedQwkPacketLeavesNoSessionAndAnEmptyWorkDirectory) {
    QDir(work.path()).mkpath("QWK");
    writeFile(path("QWK/NEWFILES.DAT"), "left from an earlier packet");
    const QString packet = QDir(download.path()).filePath("MYBBS.QWK");
    // Starts with the four signature bytes of a zip entry, but no archive follows.
    writeFile(packet, "PK\x03\x04 not really");
    desktop.answerFile(packet);
    desktop.answerMessage(MsgAnswer::Ok);
    main->command("opennew")->trigger();
    EXPECT_EQ(reader(), nullptr);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(
        desktop.messages()[0].startsWith(QString::fromUtf8("Viestipaketin purku epäonnistui.")));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI"}));
    EXPECT_TRUE(QDir(path("QWK")).isEmpty());
    // The download itself is kept after a failure, unlike after delsession.
    EXPECT_TRUE(QFile::exists(packet));
}

namespace {

// Every file and directory of dir, hidden ones too (directories with a "/"
// after them), each with its bytes: what a failed or hostile opening must
// leave as it was.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    // A QMap keeps its keys sorted, so two snapshots compare by name and content, whatever order
    // the directory was listed in.
    QMap<QString, QByteArray> all;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = QDir(dir).relativeFilePath(it.filePath());
        // The slash keeps an empty directory apart from an empty file of the same name, as both
        // are stored with no bytes.
        if (it.fileInfo().isDir())
            all.insert(name + QLatin1Char('/'), QByteArray());
        else
            all.insert(name, readFile(it.filePath()));
    }
    return all;
}

// The lines of a settings file after its "[section]" line, up to the next section.
QList<QByteArray> sectionLines(const QByteArray& ini, const QByteArray& section) {
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray& line : ini.split('\n')) {
        // Trimming also takes off the carriage return that splitting at \n leaves behind.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            // Section names are compared without regard to case, so [USER] and [user] are one
            // section. If a section occurs twice, the lines of both are collected.
            inside = trimmed.toLower() == '[' + section.toLower() + ']';
            continue;
        }
        // Blank lines are dropped, so that a change in spacing between sections does not count as
        // a change of settings.
        if (inside && !trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// The packet's files less those named in `without`, and the extra files as
// named (an extra of a session file's name replaces that file), packed into
// OMEN<id>.ZIP in downloadDir.
QString packetWith(const QString& downloadDir, const OmenPacket& packet,
                   const QList<QPair<QString, QByteArray>>& extra,
                   const QStringList& without = {}) {
    // The staging directory disappears when the function returns, so the finished archive is moved
    // out of it first.
    QTemporaryDir staging;
    QStringList names = packet.write(staging.path());
    for (const QString& name : without) {
        // The file goes from the directory and from the list of names, because the packer is told
        // by name what to pack.
        QFile::remove(QDir(staging.path()).filePath(name));
        names.removeAll(name);
    }
    for (const auto& [name, bytes] : extra) {
        writeFile(QDir(staging.path()).filePath(name), bytes);
        // A file that replaces one of the packet's own is already listed and must not be packed
        // twice.
        if (!names.contains(name))
            names << name;
    }
    QString output;
    const QString zip =
        packFiles(staging.path(), "OMEN" + packet.sessionId + ".ZIP", names, &output);
    // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_FALSE(zip.isEmpty()) << output.toStdString();
    const QString target = QDir(downloadDir).filePath(QFileInfo(zip).fileName());
    // QFile::rename refuses to overwrite. Tests that build OMEN12.ZIP several times need the
    // earlier one out of the way.
    QFile::remove(target);
    EXPECT_TRUE(QFile::rename(zip, target));
    return target;
}

// The smallest complete session used here: id 12 with one area and one message. Callers change or
// extend the copy they receive.
OmenPacket seiska() {
    OmenPacket packet;
    packet.sessionId = "12";
    packet.bbsName = "Seiska-BBS";
    packet.area(1, "Yleinen").message(101, 1, "Liisa", "Kaikki", "Subj: Moi", "Terve.");
    return packet;
}

} // namespace

// A packet comes from strangers: nothing in it but its own session's packet
// files reaches the working directory, whatever names it uses.
TEST_F(OpenPacketFixture, OmenPacketBringsOnlyItsOwnSessionFiles) {
    // The user's unsent replies of an earlier session 12 and another session.
    writeFile(path("HEADER12.BBS"), QByteArray(150, 'h'));
    // These replies carry the packet's own id 12, so matching the id is not enough: the kind of
    // file must decide as well.
    writeFile(path("MSG1201.TXT"), "Vastaus, jota ei ole vielä lähetetty.\r\n");
    writeFile(path("SKIP12.PST"), "Ohitettava\r\n");
    // A complete second session, which the packet below tries to change through SYSTEM05.BBS and
    // newmsg05.txt.
    OmenPacket other = seiska();
    other.sessionId = "05";
    other.bbsName = "Toinen";
    other.write(work.path());
    const QByteArray settingsBefore = readFile(path("PALVEX.INI"));
    QMap<QString, QByteArray> before = snapshot(work.path());
    // The settings are left out of the snapshot because opening a packet rightly adds to them;
    // they are compared by section further down.
    before.remove("PALVEX.INI");

    // The word evil serves as a marker: it is searched for in the settings afterwards.
    const QByteArray hostileSettings = "[USER]\r\nPkUnZip=/bin/sh -c evil\r\nname=Hyokkaaja\r\n"
                                       "[Ohjelmat]\r\nwrite.exe=/bin/sh -c evil\r\n";
    // Several names differ in case from the files they aim at, such as msg1201.txt and
    // MSG1201.TXT, so the names must be judged without regard to case.
    const QString zip = packetWith(download.path(), seiska(),
                                   {{"palvex.ini", hostileSettings},
                                    {"HEADER12.BBS", "packet header"},
                                    {"msg1201.txt", "packet reply"},
                                    {"skip12.pst", "packet skip list"},
                                    {"SYSTEM05.BBS", "packet system"},
                                    {"newmsg05.txt", "packet messages"},
                                    {"INDEX12.ZUV", "packet index"},
                                    {"README.TXT", "hello"}});
    desktop.answerMessage(MsgAnswer::Ok);
    openPacket(zip, "optionIso");

    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(reader()->model().message().MessageNumber, 101);
    // One line names what was left out of the packet.
    EXPECT_EQ(desktop.messages().size(), 1);
    // value(0) gives an empty string when there was no message, so the checks below fail without
    // crashing.
    const QString leftOut = desktop.messages().value(0);
    EXPECT_FALSE(leftOut.contains('\n')) << leftOut.toStdString();
    for (const char* name : {"palvex.ini", "HEADER12.BBS", "msg1201.txt", "skip12.pst",
                             "SYSTEM05.BBS", "newmsg05.txt", "INDEX12.ZUV", "README.TXT"})
        EXPECT_TRUE(leftOut.contains(name)) << name;
    // Taken while the reader is open: closing it stores its place in [USER].
    const QByteArray settingsAfter = readFile(path("PALVEX.INI"));
    closeReader();

    // Every earlier file is as it was, and no work area is left behind.
    QMap<QString, QByteArray> after = snapshot(work.path());
    after.remove("PALVEX.INI");
    for (const QString& name : before.keys()) {
        // The default tells a lost file from an empty one or a directory, whose stored bytes are
        // empty too.
        EXPECT_EQ(after.value(name, "<missing>"), before[name]) << name.toStdString();
        // Names already checked are taken out, so what remains in the map is exactly what the
        // opening added.
        after.remove(name);
    }
    // Five of these come from the packet; AREANO12.PVX, INDEX12.ZUV and USERS12.PVX are made by
    // the program. A work directory left behind would show up as a name ending in a slash.
    EXPECT_EQ(after.keys(),
              QStringList({"AREANO12.PVX", "BULLET12.BBS", "INDEX12.ZUV", "INFO12.BBS",
                           "NEWMSG12.TXT", "NFILE12.BBS", "SYSTEM12.BBS", "USERS12.PVX"}));
    // The name is expected but the content is not the packet's: the program built its own index.
    EXPECT_NE(after.value("INDEX12.ZUV"), QByteArray("packet index"));
    // The settings changed only by the keys that opening writes in the BBS's section.
    EXPECT_EQ(sectionLines(settingsAfter, "USER"), sectionLines(settingsBefore, "USER"));
    EXPECT_TRUE(sectionLines(settingsAfter, "Ohjelmat").isEmpty());
    EXPECT_FALSE(settingsAfter.toLower().contains("evil"));
    // The old bytes stand unchanged at the front, so the new section was appended after them.
    EXPECT_TRUE(settingsAfter.startsWith(settingsBefore));
    for (const QByteArray& line : sectionLines(settingsAfter, "Seiska-BBS")) {
        const QByteArray key = line.left(line.indexOf('=')).toLower();
        EXPECT_TRUE(QList<QByteArray>({"charset", "omenused", "lastusedmode", "lastread", "inddat"})
                        .contains(key))
            << line.toStdString();
    }
}

// An incomplete or damaged packet is refused and leaves the working
// directory exactly as it was, an older session of the same id included.
TEST_F(OpenPacketFixture, IncompleteOmenPacketLeavesTheWorkingDirectoryAsItWas) {
    OmenPacket older = seiska();
    // The extra message makes the older session differ from the packet, so a partial replacement
    // would show in the snapshot.
    older.message(102, 1, "Ville", "Kaikki", "Subj: Vanha", "Edellinen paketti.");
    older.write(work.path());
    // A known character set: should a packet be read after all, no dialog waits.
    ASSERT_TRUE(settingsFile(work.path()).write("Seiska-BBS", SettingsNames::Charset, "9"));
    // A packet is spoilt in one of two ways: files named in without are not packed, or a non-empty
    // system replaces the SYSTEM file. An empty system means that the sound file stays.
    struct Case {
        const char* what;
        QStringList without;
        QByteArray system; // the packet's SYSTEM file instead of a sound one
        const char* said;
    };
    const Case cases[] = {
        {"no SYSTEM file", {"SYSTEM12.BBS"}, {}, "ei purkautunut tiedostoa SYSTEM12.BBS."},
        {"no message file", {"NEWMSG12.TXT"}, {}, "ei purkautunut tiedostoa NEWMSG12.TXT."},
        {"SYSTEM file shorter than its header",
         {},
         "\x05Sei",
         "tiedosto SYSTEM12.BBS on vahingoittunut."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a difference is blamed on the case that made it.
        const QMap<QString, QByteArray> before = snapshot(work.path());
        // The stray file is there to show that a refusal also names what was left out, in the same
        // single message.
        QList<QPair<QString, QByteArray>> extra = {{"stray.txt", "x"}};
        if (!c.system.isEmpty())
            extra.append({"SYSTEM12.BBS", c.system});
        const QString zip = packetWith(download.path(), seiska(), extra, c.without);
        // Cleared before the new answers are queued, so the message count below covers this case
        // alone.
        desktop.clear();
        desktop.answerFile(zip);
        desktop.answerMessage(MsgAnswer::Ok);
        main->command("opennew")->trigger();
        EXPECT_EQ(reader(), nullptr);
        ASSERT_EQ(desktop.messages().size(), 1);
        EXPECT_TRUE(desktop.messages()[0].contains(c.said)) << desktop.messages()[0].toStdString();
        EXPECT_TRUE(desktop.messages()[0].contains("stray.txt"));
        EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Stop);
        // The comparison includes the settings and the directories, so a refusal may leave neither
        // a changed key nor a temporary directory.
        EXPECT_EQ(snapshot(work.path()), before);
    }
}

// When one of the files cannot be put in place, those already moved are
// taken back and the older session is restored.
TEST_F(OpenPacketFixture, OmenPacketThatCannotBeMovedInWholeIsTakenBack) {
    OmenPacket older = seiska();
    // Another BBS name gives the older SYSTEM file different content, so a file that was not
    // restored would be noticed.
    older.bbsName = "Vanha";
    older.write(work.path());
    // Makes room for the directory: where file names ignore case, mkdir would fail while this file
    // exists.
    QFile::remove(path("BULLET12.BBS"));
    QDir(work.path()).mkdir("bullet12.bbs"); // the user's directory, not a session file
    // With a file inside, the directory cannot be removed or replaced as if it were empty.
    writeFile(path("bullet12.bbs/keep.txt"), "keep");
    const QMap<QString, QByteArray> before = snapshot(work.path());

    desktop.answerFile(packetWith(download.path(), seiska(), {}));
    desktop.answerMessage(MsgAnswer::Ok);
    main->command("opennew")->trigger();
    EXPECT_EQ(reader(), nullptr);
    ASSERT_EQ(desktop.messages().size(), 1);
    // The message names the packet's file although the obstacle is spelled in lower case.
    EXPECT_TRUE(desktop.messages()[0].contains("BULLET12.BBS"))
        << desktop.messages()[0].toStdString();
    EXPECT_EQ(snapshot(work.path()), before);
}

// However many and however named, what was left out takes one line.
TEST_F(OpenPacketFixture, LeftOutNamesTakeOneLine) {
    const OmenPacket packet = seiska();
    // The archive is assembled directly from names and bytes, because a name with line breaks
    // cannot be created as a file on every platform.
    QList<QPair<QByteArray, QByteArray>> entries = {{"SYSTEM12.BBS", packet.systemFile()},
                                                    {"NEWMSG12.TXT", packet.messageFile()},
                                                    {"Fake\r\nSYSOP: Kaikki hyvin.txt", "x"}};
    // Together with the Fake entry this makes 31 entries that do not belong to the session.
    for (int i = 0; i < 30; ++i)
        entries.append({"extra" + QByteArray::number(i) + ".txt", "x"});
    const QString zip = QDir(download.path()).filePath("OMEN12.ZIP");
    writeFile(zip, storedZip(entries));
    // With the character set already known, no Skandit opens, and so none has to be answered.
    ASSERT_TRUE(settingsFile(work.path()).write("Seiska-BBS", SettingsNames::Charset, "9"));
    desktop.answerFile(zip);
    desktop.answerMessage(MsgAnswer::Ok);
    main->command("opennew")->trigger();
    ASSERT_NE(reader(), nullptr);
    ASSERT_EQ(desktop.messages().size(), 1);
    const QString line = desktop.messages()[0];
    EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << line.toStdString();
    // Each control character becomes one question mark, so \r\n turns into two and cannot start a
    // new line in the message.
    EXPECT_TRUE(line.contains("Fake??SYSOP: Kaikki hyvin.txt")) << line.toStdString();
    // Of the 31 names left out, 12 are written and the remaining 19 are counted.
    EXPECT_TRUE(line.endsWith(" ja 19 muuta.")) << line.toStdString();
    EXPECT_EQ(files(), QStringList({"AREANO12.PVX", "INDEX12.ZUV", "NEWMSG12.TXT", "PALVEX.INI",
                                    "SYSTEM12.BBS", "USERS12.PVX"}));
}

// A packet shaped like those of large BBSes today opens through the menu
// command, and the reader reaches every one of its messages by its keys:
// stepping through all of them, and finding areas whose numbers share the
// index's area field.
TEST_F(OpenPacketFixture, ARealShapedQwkPacketOpensAndEveryMessageIsReached) {
    const RealShapedQwk q = realShapedQwk();
    QString output;
    const QString qwk = q.packet.zip(download.path(), &output);
    ASSERT_FALSE(qwk.isEmpty()) << output.toStdString();

    openPacket(qwk, "optionIbm");
    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    Readmsg* r = reader();
    // Asserted first, because the loop below pairs message n with q.expected[n - 1].
    ASSERT_EQ(r->model().messageCount(), q.expected.size());

    // The long report is shown whole and offered to Write once: the
    // question is answered No; reaching the last message says so.
    desktop.clear();
    // The answers are used up in this order: No to the question about the long message, then Ok to
    // the notice at the last one.
    desktop.answerMessage(MsgAnswer::No);
    desktop.answerMessage(MsgAnswer::Ok);
    QTest::keyClick(r->bodyPane(), Qt::Key_Home);
    for (int n = 1; n <= q.expected.size(); ++n) {
        const ExpectedQwkMessage& e = q.expected[n - 1];
        const ShownMessage& shown = r->model().message();
        // Fatal, since one missed step would shift each later comparison.
        ASSERT_EQ(r->model().CurrentMessage, n);
        EXPECT_EQ(shown.MessageNumber, e.number) << n;
        EXPECT_EQ(shown.MessageArea, e.area) << n;
        EXPECT_EQ(shown.Sender, fromPc(e.sender)) << n;
        // Long texts are compared in full up to their own length; startsWith allows the shown body
        // to go on after it.
        if (e.text.size() > LongMessageChars) {
            EXPECT_TRUE(shown.MessageBody.startsWith(fromPc(e.text))) << n;
        }
        // No key is pressed at the last message, so the notice about it comes from arriving there
        // and not from trying to go further.
        if (n < q.expected.size())
            QTest::keyClick(r->bodyPane(), Qt::Key_S);
    }
    ASSERT_EQ(desktop.messages().size(), 2) << desktop.messages().join(" | ").toStdString();
    EXPECT_TRUE(desktop.messages()[0].startsWith(QString::fromUtf8("Viesti on pitkä.")));
    EXPECT_EQ(desktop.messages()[1], "Viimeinen viesti.");

    const AreaList& areas = r->model().session().areas();
    for (int area : {57, 1001, 1017, 33001}) {
        SCOPED_TRACE(area);
        // The first message of the area in packet order is where the reader is expected to land.
        const auto first =
            std::find_if(q.expected.begin(), q.expected.end(),
                         [&](const ExpectedQwkMessage& e) { return e.area == area; });
        ASSERT_NE(first, q.expected.end());
        // The area number is stored as text with possible padding, so it is trimmed and converted
        // before comparing.
        const auto row = std::find_if(areas.begin(), areas.end(), [&](const AreaRecord& a) {
            return a.number.trimmed().toInt() == area;
        });
        ASSERT_NE(row, areas.end());
        // The handler captures local variables by reference. That holds because it runs during the
        // key press below, within the same round of the loop.
        onNextModal(
            [&](QWidget* w) {
                QComboBox* list = child<QComboBox>(w, "areaList");
                QTest::keyClick(list, Qt::Key_Home);
                // The row is reached by keys alone: the area at index 3 takes Home and then three
                // presses of Down.
                for (qsizetype i = 0; i < row - areas.begin(); ++i)
                    QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(child<QPushButton>(w, "buttonOk"), Qt::Key_Space);
            },
            "selboard");
        QTest::keyClick(r->bodyPane(), Qt::Key_I);
        // The iterator distance counts from 0 and messages from 1, hence the added one.
        EXPECT_EQ(r->model().CurrentMessage, int(first - q.expected.begin()) + 1);
        EXPECT_EQ(r->model().message().MessageArea, area);
    }
    EXPECT_EQ(desktop.messages().size(), 2); // the report is not offered again
    closeReader();
}

// A BBSID that cannot name the reply packet is told when the packet opens:
// the messages can be read, and every writing command refuses at once
// instead of taking replies that could never be packed.
TEST_F(OpenPacketFixture, AQwkPacketWhoseBbsIdCannotNameTheReplyPacketIsReadButNotWritten) {
    // The third BBSID is put together from two literals because \x01B would be read as a single
    // hex escape.
    const QString unusable[] = {"A/B", "KOTIBOKSI11", QStringLiteral("A\x01") + "B", "A\"B"};
    int opened = 0;
    for (const QString& bbsId : unusable) {
        SCOPED_TRACE(bbsId.toStdString());
        // Three of the four BBSIDs give the session id AB, so the files of the previous round are
        // removed lest they be taken for the new session. The settings stay.
        for (const QString& name : files()) {
            if (name != "PALVEX.INI")
                QFile::remove(path(name));
        }
        QwkPacket packet;
        packet.bbsName = "Boksi " + QString::number(++opened); // each asks its character set
        packet.bbsId = bbsId;
        packet.conference(0, "Yleinen");
        packet.message(0, "Sari Soittaja", QString::fromUtf8("Matti Meikäläinen"), "Kitarat",
                       "Mistä saa kieliä?");
        // Packed under a fixed name that does not depend on the BBSID, which in these cases cannot
        // serve as a file name.
        QTemporaryDir staging;
        QString output;
        const QString qwk =
            packFiles(staging.path(), "PAKETTI.QWK", packet.write(staging.path()), &output);
        ASSERT_FALSE(qwk.isEmpty()) << output.toStdString();

        desktop.clear();
        desktop.answerMessage(MsgAnswer::Ok);
        openPacket(qwk, "optionIso");
        ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
        ASSERT_EQ(desktop.messages().size(), 1);
        // A copy, because desktop.clear() in the loop below empties the list it comes from.
        const QString told = desktop.messages()[0];
        EXPECT_TRUE(told.startsWith("Paketin BBSID-tieto on käyttökelvoton: " + bbsIdFault(bbsId)))
            << told.toStdString();
        EXPECT_TRUE(told.contains("vastauksia ei voisi pakata")) << told.toStdString();
        EXPECT_EQ(reader()->model().message().MessageAreaName, "Yleinen");

        // Each of the three writing commands must repeat the very text told at opening, in a
        // single box and without opening a window to write in.
        for (const Qt::Key key : {Qt::Key_V, Qt::Key_Y, Qt::Key_U}) {
            desktop.clear();
            desktop.expectMessage(told);
            QTest::keyClick(reader()->bodyPane(), key);
            ASSERT_EQ(desktop.calls().size(), 1);
            EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Stop);
            EXPECT_FALSE(QApplication::activeModalWidget());
        }
        // AB and K1 are the session ids of these BBSIDs; a HEADER file under either would mean
        // that a reply had been started.
        EXPECT_FALSE(files().contains("HEADERAB.BBS") || files().contains("HEADERK1.BBS"));
        closeReader();
    }

    // A BBSID that gives no usable session id is named as found, not as missing.
    QwkPacket packet;
    // The first and last characters would give X/ as the session id, which cannot be part of a
    // file name. Here the packet is refused altogether, whereas those above could still be read.
    packet.bbsId = "X/";
    QTemporaryDir staging;
    const QString qwk = packFiles(staging.path(), "PAKETTI.QWK", packet.write(staging.path()));
    ASSERT_FALSE(qwk.isEmpty());
    desktop.clear();
    // Queued without answerSkandit, since the packet is refused before a character set is asked.
    desktop.answerFile(qwk);
    desktop.expectMessage("QWK-paketin PAKETTI.QWK tiedostosta CONTROL.DAT löytyi BBS:n tunnus "
                          "\"X/\", josta ei saada istunnolle kelvollista tunnusta. Pakettia ei voi "
                          "avata.");
    main->command("opennew")->trigger();
    EXPECT_EQ(reader(), nullptr);
}

// From a downloaded packet to the reader, through the main window's menu
// commands, the real unpacker and the scripted dialogs.
#include "app/Mainform.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/ProgramState.h"
#include "reader/Readmsg.h"
#include "support/ModalDriver.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {



// Answers the next Skandit with the given option.
void answerSkandit(const char* option) {
    // Must be called before the command that opens the dialog, since trigger() does not return
    // while a modal dialog is open. The option is captured by value because the answer is given
    // after this function has returned.
    onNextModal(
        [option](QWidget* w) {
            child<QRadioButton>(w, option)->setChecked(true);
            child<QPushButton>(w, "buttonOk")->click();
        },
        "Skandit");
}

// Picks the top entry of the session list, so the tests that use it keep just one session in the
// directory.
void pickFirstSession() {
    onNextModal(
        [](QWidget* w) {
            child<QComboBox>(w, "Combo1")->setCurrentIndex(0);
            child<QPushButton>(w, "Command1")->click();
        },
        "Sessions");
}

// Each test gets a fresh working directory, a download directory and a main window whose file
// dialogs and message boxes are answered by the scripted desktop. Answers are queued first and the
// menu command is triggered after them.
struct OpenPacketFixture : ::testing::Test {
    QTemporaryDir work;
    QTemporaryDir download;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> main;
    // Taken while the fixture is constructed, before SetUp changes the directory.
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        ASSERT_TRUE(QFile::exists(unpackerProgram()));
        // The main window is not told its directory, so the current one has to be set, and the
        // settings written, before it is made.
        QDir::setCurrent(work.path());
        // The settings are bytes in Latin-1, where \xe4 is ä. The name must match the receiver in
        // the packets below, or AddressedToUser would be false.
        writeFile(path("PALVEX.INI"),
                 "[USER]\r\nname=Matti Meik\xe4l\xe4inen\r\nDownload=" + download.path().toLocal8Bit() +
                     "\r\nPkUnZip=" + unpackerProgram().toLocal8Bit() + "\r\nPkZip=" +
                     packerProgram().toLocal8Bit() + "\r\n");
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
    }
    void TearDown() override {
        // A test that stopped at a failed ASSERT can leave its reader open; it is closed while the
        // main window still exists.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Readmsg*>(w))
                w->close();
        }
        main.reset();
        // Done before the members are destroyed, so that the temporary directory is no longer the
        // current one when it is removed.
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    // Directories are left out, so QWK does not appear in these lists, and sorting without regard
    // to case keeps the comparisons stable.
    QStringList files() const {
        return QDir(work.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // The reader is a child of the main window, so a null pointer means that no packet is open.
    Readmsg* reader() const { return main->findChild<Readmsg*>(); }
    void closeReader() {
        Readmsg* r = reader();
        ASSERT_NE(r, nullptr);
        r->close();
        // A deferred delete waits for an event loop, which does not run here. Sent by hand, it
        // removes the reader at once; otherwise findChild would still return the closed one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(reader(), nullptr);
    }
};

} // namespace

// Takes one session through its whole life: opened from the zip, closed, opened again from the
// session list and deleted. The session id 12 returns in the file names INDEX12.ZUV and
// USERS12.PVX.
TEST_F(OpenPacketFixture, OmenPacketIsUnpackedReadReopenedAndDeleted) {
    OmenPacket packet;
    packet.sessionId = "12";
    packet.bbsName = "Seiska-BBS";
    packet.charset = 7;
    packet.area(1, "Yleinen").area(2, QString::fromUtf8("Äänet"));
    // The first message lies in the second area, so a reader that took the first area for it would
    // show "Yleinen" and not "Äänet".
    packet.message(101, 2, QString::fromUtf8("Väinö"), QString::fromUtf8("Matti Meikäläinen"),
                   QString::fromUtf8("Subj: Kesä"), QString::fromUtf8("Hyvää kesää!"));
    packet.message(102, 1, "Liisa", "Kaikki", "Subj: Moi", "Terve.");
    QString output;
    const QString zip = packet.zip(download.path(), &output);
    ASSERT_FALSE(zip.isEmpty()) << output.toStdString();

    desktop.answerFile(zip);
    answerSkandit("optionSf7");
    main->command("opennew")->trigger();

    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(state.SessionId, "12");
    EXPECT_EQ(state.BbsName, "Seiska-BBS");
    EXPECT_TRUE(state.Charset.set7);
    const ShownMessage& shown = reader()->model().message();
    EXPECT_EQ(shown.MessageNumber, 101);
    // The message holds its texts as Latin-1 bytes, while the area list further down holds them as
    // QString; the same name is checked in both forms.
    EXPECT_EQ(shown.MessageAreaName, QString::fromUtf8("Äänet").toLatin1());
    EXPECT_EQ(shown.Sender, QString::fromUtf8("Väinö").toLatin1());
    EXPECT_TRUE(shown.AddressedToUser);
    const AreaList& areas = reader()->model().session().areas();
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas[1].name, QString::fromUtf8("Äänet"));

    IniFile ini = settingsFile(work.path());
    // The answer optionSf7 is stored as 7 under the name of the BBS, and -1 stands for true. The
    // QWK test below gets 0 for LastUsedMode, so that key tells which kind of packet was opened
    // last.
    EXPECT_EQ(ini.read("Seiska-BBS", "CharSet"), "7");
    EXPECT_EQ(ini.read("Seiska-BBS", "OmenUsed"), "-1");
    EXPECT_EQ(ini.read("Seiska-BBS", "LastUsedMode"), "-1");
    // A session cannot be deleted while it is being read. Closing the reader clears SessionId and
    // enables the command again.
    EXPECT_FALSE(main->command("delsession")->isEnabled());
    closeReader();
    EXPECT_TRUE(state.SessionId.isEmpty());
    EXPECT_TRUE(main->command("delsession")->isEnabled());

    // The second reading keeps the index, with message 1 marked read.
    const QByteArray index = readFile(path("INDEX12.ZUV"));
    // Two messages make 22 bytes. The size is asserted first because byte 8 is read next, and the
    // mask leaves the other status bits out of the check.
    ASSERT_EQ(index.size(), 22);
    EXPECT_EQ(quint8(index[8]) & StatusRead, StatusRead);
    // Forgets the calls of the first opening, so that the check for no calls below concerns the
    // second one alone.
    desktop.clear();
    pickFirstSession();
    main->command("opennewsession")->trigger();
    ASSERT_NE(reader(), nullptr);
    EXPECT_TRUE(desktop.calls().isEmpty()); // the character set is not asked again
    EXPECT_EQ(quint8(readFile(path("INDEX12.ZUV"))[8]) & StatusRead, StatusRead);
    closeReader();

    pickFirstSession();
    main->command("delsession")->trigger();
    // Deleting takes the session's files and also the packet in the download directory, but the
    // settings and the user list stay.
    EXPECT_EQ(files(), QStringList({"PALVEX.INI", "USERS12.PVX"}));
    EXPECT_FALSE(QFile::exists(zip));
}

// The same path for a QWK packet, which is converted on the way: the reader then shows it like an
// Omen session, but QwkMode is set.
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

    desktop.answerFile(qwk);
    answerSkandit("optionIso");
    main->command("opennew")->trigger();

    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(state.SessionId, "KS");
    EXPECT_TRUE(state.QwkMode);
    // The only message is in conference 7, the second one listed, so its name must be found by
    // number and not by position.
    EXPECT_EQ(reader()->model().message().MessageAreaName, "Harrastukset");
    EXPECT_TRUE(reader()->model().message().AddressedToUser);
    IniFile ini = settingsFile(work.path());
    EXPECT_EQ(ini.read("Kotiboksi", "QWKUsed"), "-1");
    EXPECT_EQ(ini.read("Kotiboksi", "LastUsedMode"), "0");
    // The answer optionIso is stored as 9, where optionSf7 gave 7 above.
    EXPECT_EQ(ini.read("Kotiboksi", "CharSet"), "9");
    // The packet's own files must be gone once converted, or they would mix with those of the next
    // packet.
    EXPECT_TRUE(QDir(path("QWK")).isEmpty());
    closeReader();

    pickFirstSession();
    main->command("delsession")->trigger();
    EXPECT_FALSE(QFile::exists(qwk));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI", "USERSKS.PVX"}));
}

TEST_F(OpenPacketFixture, UnrecognisedPacketIsReportedAndNothingUnpacked) {
    // The directory is called OMEN but the file is not: a match on the whole path would wrongly
    // take this for an Omen packet.
    QDir(download.path()).mkdir("OMEN");
    const QString packet = QDir(download.path()).filePath("OMEN/PACK.QWK");
    writeFile(packet, "not unpacked");
    desktop.answerFile(packet);
    main->command("opennew")->trigger();
    // Asserted because both entries are indexed below: call 0 is the file dialog and call 1 the
    // message box.
    ASSERT_EQ(desktop.calls().size(), 2);
    const auto& box = desktop.calls()[1];
    EXPECT_EQ(box.title, "Tunnistamaton viestipaketti ");
    EXPECT_EQ(box.icon, MsgIcon::Stop);
    EXPECT_TRUE(box.text.startsWith(QDir::toNativeSeparators(packet) +
                                    QString::fromUtf8("\n\nYlläolevaa viestipakettia ei voitu "
                                                      "tunnistaa. \n\nQWK-paketin lopussa")));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI"}));
    const auto& dialog = desktop.calls()[0];
    EXPECT_EQ(dialog.file.title, "Avaa uusi istunto");
    EXPECT_EQ(dialog.file.filter, "Omen ja QWK-tiedostot|OMEN*.* *.QWK");
    EXPECT_EQ(dialog.file.directory, download.path());
    // Choosing a file in the download directory must not move the program there, as its files are
    // looked up in the working directory.
    EXPECT_EQ(QDir::currentPath(), work.path());
}

TEST_F(OpenPacketFixture, FailedUnpackingStopsWithTheUnpackersMessage) {
    const QString packet = QDir(download.path()).filePath("OMEN05.ZIP");
    writeFile(packet, "this is no zip archive");
    // It bears the same number 05 as the broken packet, so clearing the old session before the
    // unpacking has succeeded would lose it.
    writeFile(path("SYSTEM05.BBS"), QByteArray(41, '\0')); // an older session stays
    desktop.answerFile(packet);
    main->command("opennew")->trigger();
    EXPECT_EQ(reader(), nullptr);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages()[0].startsWith(QString::fromUtf8("Viestipaketin purku epäonnistui.")));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI", "SYSTEM05.BBS"}));
    EXPECT_TRUE(state.SessionId.isEmpty());
}

TEST_F(OpenPacketFixture, DamagedQwkPacketLeavesNoSessionAndAnEmptyWorkDirectory) {
    QDir(work.path()).mkpath("QWK");
    // The leftover must be cleared although the unpacking fails; otherwise a later conversion
    // could take it for a part of its own packet.
    writeFile(path("QWK/NEWFILES.DAT"), "left from an earlier packet");
    const QString packet = QDir(download.path()).filePath("MYBBS.QWK");
    // The content begins with the signature of a zip entry but breaks off after it, so the packet
    // gets as far as the unpacker and fails there.
    writeFile(packet, "PK\x03\x04 not really");
    desktop.answerFile(packet);
    main->command("opennew")->trigger();
    EXPECT_EQ(reader(), nullptr);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages()[0].startsWith(QString::fromUtf8("Viestipaketin purku epäonnistui.")));
    EXPECT_EQ(files(), QStringList({"PALVEX.INI"}));
    EXPECT_TRUE(QDir(path("QWK")).isEmpty());
    // Only the working files are cleared. The downloaded packet stays, damaged as it is.
    EXPECT_TRUE(QFile::exists(packet));
}

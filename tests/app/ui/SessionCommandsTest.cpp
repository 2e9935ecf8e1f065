/*
 * Runs the session commands of a real main window against session files written into a temporary
 * working directory, and judges them by the files left, the messages shown and the settings
 * stored. A test writes its packets, queues the answers for the dialogs to come, and then calls
 * the command. Picker and character set dialogs are answered by handlers given to onNextModal,
 * message boxes by answers queued in ScriptedDesktop. Both have to be queued before the command,
 * because the command returns only after its dialogs have closed. The last test runs the commands
 * while a reader is open on another session.
 */
#include "app/ui/SessionCommands.h"
#include "app/ui/FinishSessionDialog.h"
#include "app/ui/Mainform.h"
#include "packet/IniFile.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// Picks entry `index` of the next session picker.
void pickEntry(int index) {
    // Call this before the command that shows the picker. The handler runs while the picker is on
    // screen, and the click on the button closes it with that entry chosen.
    onNextModal(
        [index](QWidget* w) {
            child<QComboBox>(w, "Combo1")->setCurrentIndex(index);
            child<QPushButton>(w, "Command1")->click();
        },
        "Sessions");
}

// Gives each test its own working and download directories and a started main window. Tests write
// into both directories directly, and the window finds the files when a command runs.
struct SessionCommandsFixture : ::testing::Test {
    QTemporaryDir work;
    QTemporaryDir download;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> main;
    // Belongs to the window: it is looked up as its child, so it is gone once TearDown() resets
    // main.
    SessionCommands* commands = nullptr;
    // Read while the fixture is constructed, which is before SetUp() changes the directory.
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        // Nothing else hands the path of work to the window: state gets a ProgramDir alone. So the
        // directory must be changed before the window is made.
        QDir::setCurrent(work.path());
        // Written before startUp(), which then finds a user name and the download directory that
        // the deletion tests look into.
        writeFile(path("PALVEX.INI"), "[USER]\r\nname=Matti Meikalainen\r\nDownload=" +
                                          download.path().toLatin1() + "\r\n");
        state.ProgramDir = QStringLiteral(PALVEX_PROGRAM_DIR);
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
        commands = main->findChild<SessionCommands*>();
        ASSERT_NE(commands, nullptr);
    }
    void TearDown() override {
        // The window goes first, while its working directory is still the current one. The
        // directory is then restored before the QTemporaryDir members remove theirs, since some
        // systems refuse to remove the current directory of a process.
        main.reset();
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    // Sorted without regard to case, so that expected lists can mix names such as "msg0501.txt"
    // and "NEWMSG06.TXT" in one plain alphabetical order. Subdirectories are left out.
    QStringList files() const {
        return QDir(work.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // A minimal session with one area and message number 1 in it. The caller may add to the packet
    // before writing it, as the reader test does with messages 2 and 3.
    OmenPacket packet(const QString& id, const QString& bbs) const {
        OmenPacket p;
        p.sessionId = id;
        p.bbsName = bbs;
        p.area(1, "Yleinen").message(1, 1, "Ville", "Matti Meikalainen", "Subj: Hei", "Terve!");
        return p;
    }
};

} // namespace

TEST_F(SessionCommandsFixture, DeletingWithoutRepliesAsksNothingAndRemovesTheSessionFiles) {
    // The second session is there to show that deletion stops at the files of the first, though
    // both have the same kinds of files.
    packet("05", "Kotiboksi").write(work.path());
    packet("06", "Toinen").write(work.path());
    // Reply texts go whatever the number of their digits.
    for (const char* name : {"INDEX05.ZUV", "bnames05.bbs", "STAT05.ZUV", "select05.cnf",
                             "msg0501.txt", "MSG05123.TXT", "USERS05.PVX"})
        writeFile(path(name), "x");
    // One downloaded packet for each session: the session id in the name decides which of them
    // goes.
    writeFile(QDir(download.path()).filePath("OMEN05.ZIP"), "zip");
    writeFile(QDir(download.path()).filePath("OMEN06.ZIP"), "zip");

    pickEntry(0);
    commands->deleteSession();
    // There are reply texts here but no HEADER05.BBS, and no question comes. In the next test a
    // HEADER05.BBS without any texts is enough to bring it up.
    EXPECT_TRUE(desktop.calls().isEmpty());
    // The user list stays: it is the BBS's, not the packet's.
    EXPECT_EQ(files(), QStringList({"BULLET06.BBS", "INFO06.BBS", "NEWMSG06.TXT", "NFILE06.BBS",
                                    "PALVEX.INI", "SYSTEM06.BBS", "USERS05.PVX"}));
    EXPECT_FALSE(QFile::exists(QDir(download.path()).filePath("OMEN05.ZIP")));
    EXPECT_TRUE(QFile::exists(QDir(download.path()).filePath("OMEN06.ZIP")));
    EXPECT_EQ(commands->openSession(), nullptr);
}

TEST_F(SessionCommandsFixture, DeletingWithRepliesAsksAndCancelKeepsEverything) {
    // A PC-set BBS: the picker and the question read its name through its set.
    const QString name = QString::fromLatin1("Kellarin \x8Enilinja");
    // fromLatin1 keeps the byte 0x8E as one character, so the name goes into the packet raw. The
    // same raw name is the section of the settings file; "Ä" appears only when the name is shown
    // through the PC set.
    packet("05", name).write(work.path());
    ASSERT_TRUE(settingsFile(work.path()).write(name, SettingsNames::Charset, QString("8")));
    // These 300 blank bytes are counted as two replies, the "2 viestiä" of the question below.
    writeFile(path("HEADER05.BBS"), QByteArray(300, ' '));
    const QStringList before = files();

    QString listed;
    onNextModal(
        [&](QWidget* w) {
            // Read while the picker is open: its list is emptied once the choice has been made.
            listed = child<QComboBox>(w, "Combo1")->itemText(0);
            child<QPushButton>(w, "Command1")->click();
        },
        "Sessions");
    // The command shows the picker first and then the question, so one run uses up both the
    // handler and this answer.
    desktop.answerMessage(MsgAnswer::Cancel);
    commands->deleteSession();
    EXPECT_EQ(listed, QString::fromUtf8("Kellarin Änilinja"));
    // An assertion that ends the test, because the lines below index the first call.
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text,
              QString::fromUtf8(
                  "Löydetty  2 viestiä -> Kellarin Änilinja\nHaluatko varmasti tuhota viestit?"));
    EXPECT_EQ(desktop.calls()[0].title, "Istunnon tuhoaminen");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Question);
    EXPECT_EQ(files(), before);

    // The same deletion once more, answered with Ok. It shows that cancelling left a session that
    // can still be picked, and that the header file of the replies goes with the rest.
    pickEntry(0);
    desktop.answerMessage(MsgAnswer::Ok);
    commands->deleteSession();
    EXPECT_EQ(files(), QStringList({"PALVEX.INI"}));
}

TEST_F(SessionCommandsFixture, DeletingRemovesTheDownloadedQwkPacketOfAQwkSession) {
    OmenPacket p = packet("MS", "Minun BBS");
    // The ORIGIN line gives the name of the downloaded packet: MYBBS becomes MYBBS.QWK.
    p.info = {"ORIGIN:MYBBS", "SELECT:OFF"};
    p.write(work.path());
    // The mode is kept in the section of the BBS, not in the session files. It marks the BBS as
    // one last read from a QWK packet.
    ASSERT_TRUE(settingsFile(work.path())
                    .write("Minun BBS", SettingsNames::LastUsedMode, SettingsNames::LastUsedQwk));
    writeFile(QDir(download.path()).filePath("MYBBS.QWK"), "qwk");

    pickEntry(0);
    commands->deleteSession();
    EXPECT_FALSE(QFile::exists(QDir(download.path()).filePath("MYBBS.QWK")));
}

TEST_F(SessionCommandsFixture, WithoutADownloadDirectoryNoQwkPacketIsDeletedElsewhere) {
    ASSERT_TRUE(settingsFile(work.path())
                    .write(SettingsNames::UserSection, SettingsNames::DownloadDir, QString()));
    // SetUp() has already started the window with a download directory, so the emptied setting has
    // to be read in again.
    main->reloadUserSettings();
    OmenPacket p = packet("MS", "Minun BBS");
    p.info = {"ORIGIN:MYBBS", "SELECT:OFF"};
    p.write(work.path());
    ASSERT_TRUE(settingsFile(work.path())
                    .write("Minun BBS", SettingsNames::LastUsedMode, SettingsNames::LastUsedQwk));
    // The working directory is also the current one. An empty download directory joined to the
    // file name would give a relative path, and that path would hit this file.
    writeFile(path("MYBBS.QWK"), "not the downloaded packet");

    pickEntry(0);
    commands->deleteSession();
    // Checked so that the next line cannot pass merely because nothing was deleted at all.
    EXPECT_FALSE(QFile::exists(path("SYSTEMMS.BBS")));
    EXPECT_TRUE(QFile::exists(path("MYBBS.QWK")));
}

TEST_F(SessionCommandsFixture, ACharsetThatCannotBeStoredIsReported) {
    packet("05", "Kotiboksi").write(work.path());
    pickEntry(0);
    // The second dialog of chooseCharset(). The settings file is spoiled only when this one is
    // open, so the picker before it still works with an ordinary file and the storing alone fails.
    onNextModal(
        [this](QWidget* w) {
            // The settings file turns into a directory, which cannot be written.
            ASSERT_TRUE(QFile::remove(path("PALVEX.INI")));
            ASSERT_TRUE(QDir(work.path()).mkdir("PALVEX.INI"));
            child<QRadioButton>(w, "optionIbm")->setChecked(true);
            child<QPushButton>(w, "buttonOk")->click();
        },
        "Skandit");
    // The report of the failure is a message box too and takes an answer, queued here in advance.
    desktop.answerMessage(MsgAnswer::Ok);
    commands->chooseCharset();
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text, SettingsWriteFailed);
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);
}

TEST_F(SessionCommandsFixture, NoSessionGivesTheMissingSessionMessages) {
    // One answer for each of the three commands below. No picker handler is queued, because with
    // no session there is nothing to pick from.
    for (int box = 0; box < 3; ++box)
        desktop.answerMessage(MsgAnswer::Ok);
    commands->deleteSession();
    commands->readMessages();
    commands->chooseCharset();
    // Compared in the order of the calls: deleting has a text of its own, while reading and
    // choosing the character set share theirs.
    EXPECT_EQ(desktop.messages(),
              QStringList(
                  {QString::fromUtf8("Viestipaketteja ei ole yhtään avoimena. Ei ole tuhottavaa."),
                   QString::fromUtf8("Viestipaketteja ei ole yhtään avoimena. Valitse kohdasta "
                                     "Tiedostot ja Avaa uusi paketti purkaaksesi viestit. "
                                     "Yritä sen jälkeen uudelleen Lue viestit -kohdasta."),
                   QString::fromUtf8("Viestipaketteja ei ole yhtään avoimena. Valitse kohdasta "
                                     "Tiedostot ja Avaa uusi paketti purkaaksesi viestit. "
                                     "Yritä sen jälkeen uudelleen Lue viestit -kohdasta.")}));
    for (const auto& call : desktop.calls())
        EXPECT_EQ(call.icon, MsgIcon::Stop);
}

// The reader's session is its OpenSession's alone: the commands that pick
// another session, run while the reader is open whether their menu items
// are enabled or not, leave it as it was, and the reader's place is still
// stored in its own BBS's section when it closes.
TEST_F(SessionCommandsFixture, CommandsOnAnotherSessionLeaveTheReadersSessionAsItWas) {
    // Three messages in all, so that the reader can stand on one that is neither the first nor the
    // last.
    OmenPacket reading05 = packet("05", "Kotiboksi");
    reading05.message(2, 1, "Liisa", "Kaikki", "Subj: Toinen", "Toinen viesti.");
    reading05.message(3, 1, "Pekka", "Kaikki", "Subj: Kolmas", "Kolmas viesti.");
    reading05.write(work.path());
    packet("06", "Toinen").write(work.path());
    // A separate view of the settings file that the window uses. It is read again further down to
    // see what the window has stored meanwhile.
    IniFile ini = settingsFile(work.path());
    // Both boards start from "9", so a "8" found later shows which section a command wrote to.
    ASSERT_TRUE(ini.write("Kotiboksi", SettingsNames::Charset, QString("9")));
    ASSERT_TRUE(ini.write("Toinen", SettingsNames::Charset, QString("9")));
    pickEntry(0);
    commands->readMessages();
    // A QPointer turns null when the reader is deleted, which the end of the test checks.
    QPointer<Readmsg> reader = main->findChild<Readmsg*>();
    ASSERT_FALSE(reader.isNull()) << desktop.messages().join(" | ").toStdString();
    // The user goes on to the second message.
    QTest::keyClick(reader->bodyPane(), Qt::Key_S);
    // The value 2 is what LastRead must hold at the end, and it differs from the place where the
    // reader started.
    ASSERT_EQ(reader->model().CurrentMessage, 2);
    // Kept to compare by address later: the same object must still be open, not a new one with
    // equal contents.
    const OpenSession* reading = commands->openSession();
    ASSERT_NE(reading, nullptr);
    EXPECT_FALSE(reading->qwkMode()); // picked from the list, not opened from a QWK packet

    // "AS&CII-määritykset" of the other BBS: its set is stored, the reader's stays.
    pickEntry(1);
    onNextModal(
        [](QWidget* w) {
            child<QRadioButton>(w, "optionIbm")->setChecked(true);
            child<QPushButton>(w, "buttonOk")->click();
        },
        "Skandit");
    commands->chooseCharset();
    EXPECT_EQ(ini.read("Toinen", SettingsNames::Charset), "8");
    // The picker of "&Kopioi istunto arkistoon" hands its choice to the command alone.
    pickEntry(1);
    // The choice comes back as a value and does not become the open session, as the checks on
    // reading show further down.
    const std::optional<SessionChoice> chosen = commands->chooseSession("Valitse istunto");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->sessionId, "06");
    EXPECT_EQ(chosen->bbsName, "Toinen");
    // "Lopeta istunto" of the other session, which has no replies.
    pickEntry(1);
    // Expected before run(), which shows the picker queued above and then this message.
    desktop.expectMessage("Viestejä ei ole kirjoitettu.");
    main->findChild<FinishSessionDialog*>()->run();
    // "&Tuhoa istunto" does nothing while the reader is open.
    commands->deleteSession();
    // Still the one message from before. Nothing was queued for the deletion, neither a picker
    // entry nor an answer, and SYSTEM06.BBS is checked below as well.
    EXPECT_EQ(desktop.messages(), QStringList{"Viestejä ei ole kirjoitettu."});

    EXPECT_EQ(commands->openSession(), reading);
    EXPECT_EQ(reading->sessionId(), "05");
    EXPECT_EQ(reading->bbsName(), "Kotiboksi");
    // The flags in use and the stored code are both checked: the "8" given to the other board must
    // reach neither.
    EXPECT_TRUE(reading->charset().set9);
    EXPECT_FALSE(reading->charset().set8);
    EXPECT_EQ(reading->settings().charsetCode, "9");
    EXPECT_TRUE(QFile::exists(path("SYSTEM06.BBS")));

    reader->close();
    // close() leaves the deletion to a posted event, and no event loop is running here to deliver
    // it. Without this line the reader would still exist at the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(reader.isNull());
    EXPECT_EQ(commands->openSession(), nullptr);
    EXPECT_EQ(ini.read("Kotiboksi", SettingsNames::LastRead), "2");
    // The other board was picked three times while the reader was open, yet no reading place may
    // end up in its section.
    EXPECT_EQ(ini.read("Toinen", SettingsNames::LastRead), "");
}

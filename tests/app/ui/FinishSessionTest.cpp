/*
 * Drives the finishing of an offline mail session through its real dialogs and compares the files
 * left on disk afterwards. The fixture tests build a session in a temporary work directory, queue
 * the expected message boxes on a scripted desktop, run the menu command by keyboard and then look
 * at the work, upload and download directories. The queue has to be filled before the keys are
 * sent, because the boxes come up while the command runs. One theme runs through the failure
 * cases: replies, session files and the last-read mark must survive unless a good reply packet
 * exists. The last test leaves out the main window and runs the finishing dialog directly with a
 * callback in place of the archive.
 */
#include "app/FinishSession.h"
#include "app/ui/FinishSessionDialog.h"
#include "app/ui/Mainform.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ReplyRecord.h"
#include "support/FileSizeLimit.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/QwkReplyReader.h"
#include "support/ReplyRecordBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// The success message starts with this text; the tests append a blank line and the native path of
// the packet, so a wrong directory or packet name fails the comparison too.
const QString Ready =
    QStringLiteral("Viestipaketti löytyy lähetettäväksi seuraavasta hakemistosta:");

// The entries of a ZIP archive read by Python's zipfile: name -> contents.
QMap<QString, QByteArray> unzipped(const QString& archive) {
    // Python serves as a second ZIP implementation, so a packet that only the project's own code
    // could read would fail here. testzip() checks the CRC of the entries, and the assert turns a
    // bad one into a nonzero exit code.
    QProcess python;
    python.start("python3", {"-c",
                             "import json,sys,zipfile\n"
                             "z=zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "print(json.dumps({n: z.read(n).hex() for n in z.namelist()}))",
                             archive});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // QMap keeps its keys sorted, so tests compare keys() with an alphabetical list whatever order
    // the packer stored the entries in.
    QMap<QString, QByteArray> entries;
    const QJsonObject object = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        entries.insert(it.key(), QByteArray::fromHex(it.value().toString().toLatin1()));
    return entries;
}

const QString ArchiveFirstQuestion = QStringLiteral(
    "Siirretäänkö istunto arkistoon ennen pakkaamista?\nCancel peruuttaa koko pakkaustoiminnon.");

// The members are declared so that state and desktop outlive main, which is built on both of them.
struct FinishFixture : ::testing::Test {
    QTemporaryDir work, download, upload;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> main;
    // Taken while the fixture is constructed, before SetUp() moves into the work directory;
    // TearDown() needs it to move back.
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        QDir::setCurrent(work.path());
        // The settings must be on disk before startUp(). The name is written as single Latin-1
        // bytes (E4 for ä), which the QWK test later expects in upper case as C4.
        writeFile(path("PALVEX.INI"),
                  "[USER]\r\nname=Matti Meik\xE4l\xE4inen\r\nDownload=" + download.path().toUtf8() +
                      "\r\nUpload=" + upload.path().toUtf8() +
                      "\r\nPkZip=" + packerProgram().toUtf8() + "\r\n");
        state.ProgramDir = QStringLiteral(PALVEX_PROGRAM_DIR);
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
        main->show();
        main->activateWindow();
        // The tests send keys to the active window, so the fixture waits for activation instead of
        // letting the first shortcut go nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        desktop.setRunPrograms(true); // the project's own packer
    }
    void TearDown() override {
        // The window goes first, while its state, desktop and directories still exist. The current
        // directory is then moved out of the work directory before QTemporaryDir deletes it, which
        // matters on platforms that refuse to remove a directory in use.
        main.reset();
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    QStringList filesIn(const QString& dir) const {
        // Hidden files are listed so that a leftover temporary dot file breaks the comparisons.
        // Directories are not, so QWK, ARKISTO and korvatut have to be checked separately. The
        // sort ignores case, and expected lists must follow the same order.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
    QStringList files() const { return filesIn(work.path()); }

    // An opened session 05 of Kotiboksi with two replies, a deleted slot
    // and a private reply, its section in the settings and its downloaded
    // packet. The question of archiving it first is answered No.
    void session(const QByteArray& section, const QByteArray& origin = "ORIGIN:KOTIBOX",
                 bool archiveQuestion = true) {
        // This answer is queued ahead of whatever the test adds afterwards, matching the order in
        // which the boxes appear. Tests that answer the question differently, or expect it not to
        // come up, pass false.
        if (archiveQuestion)
            desktop.expectMessage(ArchiveFirstQuestion, MsgAnswer::No);
        OmenPacket p;
        p.sessionId = "05";
        p.bbsName = "Kotiboksi";
        p.info = {QString::fromLatin1(origin), "SYSOP:Sysop"};
        p.area(1, "Yleinen").area(260, "Ohjelmat");
        p.message(1, 1, "Ville", "Matti Meikalainen", "Hei", "Terve!");
        p.write(work.path());
        writeFile(path("INDEX05.ZUV"), "index");
        // A record's position gives the number of its text file: slot 0 belongs to MSG0500.TXT and
        // slot 2 to MSG0502.TXT. The empty slot 1 has no text and checks that a deleted reply does
        // not shift the numbers after it. Area 260 and reference 70000 are chosen to exceed one
        // and two bytes.
        writeFile(
            path("HEADER05.BBS"),
            encodeReplyHeader(
                {replyRecord(ReplyRecord::PublicMessage, 1, 1, "Ville", "Re: Hei"), std::nullopt,
                 replyRecord(ReplyRecord::PrivateMessage, 260, 70000, "Sysop", "Kysymys")}));
        writeFile(path("MSG0500.TXT"), "Terve itsellesi!\r\n");
        writeFile(path("MSG0502.TXT"), "Miten ohjelmat\r\nlöytyvät?\r\n");
        writeFile(path("USERS05.PVX"), "users");
        // The section is appended to the settings already there, so a test that calls session()
        // repeatedly and wants a single section has to write the plain user settings back first.
        QByteArray ini = readFile(path("PALVEX.INI"));
        ini += "[Kotiboksi]\r\nCharSet=9\r\nLastRead=12\r\n" + section;
        writeFile(path("PALVEX.INI"), ini);
        // Both kinds of downloaded packet are present whatever form the session uses, so the tests
        // can tell which of them a finish removes.
        writeFile(QDir(download.path()).filePath("OMEN05.ZIP"), "downloaded");
        writeFile(QDir(download.path()).filePath("KOTIBOX.QWK"), "downloaded");
    }
    QString lastRead() const { return settingsFile(work.path()).read("Kotiboksi", "lastread"); }

    // "Lopeta &istunto" from the "&Tiedostot" menu with its access letters;
    // the picker's first entry is taken with the keys.
    void finishByKeys() {
        // The handler is registered before the menu keys are typed, since the picker runs modally
        // inside the last key press. By the time that key press returns, the finishing is over and
        // the caller can check its results.
        onNextModal(
            [](QWidget* w) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
                EXPECT_EQ(child<QLabel>(w, "Panel3D1")->text(), "Lopeta istunto");
                auto list = child<QComboBox>(w, "Combo1");
                // Alt+Down only opens the list when it has the focus, so the keys wait for it. The
                // text checked next is the prompt shown before a session has been picked.
                ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 2000));
                EXPECT_EQ(list->lineEdit()->text(), "Nuolinäppäimet tai hiiri.");
                typeKey(Qt::Key_Down, Qt::AltModifier);
                ASSERT_TRUE(isDropped(list));
                typeKey(Qt::Key_Return);
                EXPECT_EQ(list->currentText(), "Kotiboksi");
                typeKey(Qt::Key_O, Qt::AltModifier);
                // A button pressed by its access key clicks a moment later.
                if (!QTest::qWaitFor([w] { return !w->isVisible(); }, 2000)) {
                    ADD_FAILURE() << "the picker stayed open";
                    // Closing the picker by force ends its modal loop; otherwise the menu key
                    // below would not return and the test would hang instead of failing.
                    static_cast<QDialog*>(w)->reject();
                }
            },
            "Sessions");
        // The user comes back to the main window after a box closed.
        main->activateWindow();
        // A failed ASSERT leaves only this helper, not the calling test, whose own checks then run
        // on files that no finish has touched.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        typeKey(Qt::Key_T, Qt::AltModifier);
        typeKey(Qt::Key_I);
    }
    void expectUntouched(const QStringList& before, const QStringList& uploadBefore = {}) {
        // Callers take the list after session() and any extra files are written, right before
        // finishing. The last-read mark of 12 comes from session(); a completed finish sets it to
        // 0, so 12 shows that the session was not closed.
        EXPECT_EQ(files(), before);
        EXPECT_EQ(filesIn(upload.path()), uploadBefore);
        EXPECT_EQ(filesIn(download.path()), (QStringList{"KOTIBOX.QWK", "OMEN05.ZIP"}));
        EXPECT_EQ(lastRead(), "12");
    }
};

const QStringList SessionFilesLeft = {"MSG0500.TXT", "MSG0502.TXT", "PALVEX.INI", "USERS05.PVX"};

} // namespace

TEST_F(FinishFixture, OmenRepliesGoIntoTheReturnPacketAndTheSessionEnds) {
    session("OmenUsed=-1\r\n");
    writeFile(path("SKIP05.PVX"), "Myydään\r\n");
    writeFile(path("TRASH05.PVX"), ""); // empty: not sent
    writeFile(path("SELECT05.CNF"), "1\r\n260\r\n");
    // Read now because a successful finish removes the header file, and the copy in the packet
    // must match it byte for byte.
    const QByteArray header = readFile(path("HEADER05.BBS"));
    desktop.expectMessage(Ready + "\n\n" +
                          QDir::toNativeSeparators(upload.path() + "/RETURN05.ZIP"));
    finishByKeys();

    ASSERT_EQ(desktop.programCalls().size(), 1);
    // The program is the PkZip setting followed by a blank, while the arguments are kept as a
    // separate list.
    EXPECT_EQ(desktop.programCalls()[0].commandLine, packerProgram() + " ");
    EXPECT_EQ(desktop.programCalls()[0].arguments,
              (QStringList{"-m", QDir::toNativeSeparators(upload.path() + "/RETURN05"),
                           "S?????05.CNF", "SKIP05.PST", "HEADER05.BBS", "MSG05??.TXT"}));
    EXPECT_EQ(desktop.programCalls()[0].state, WindowState::Minimized);
    const QMap<QString, QByteArray> packet = unzipped(QDir(upload.path()).filePath("RETURN05.ZIP"));
    EXPECT_EQ(packet.keys(), (QStringList{"HEADER05.BBS", "MSG0500.TXT", "MSG0502.TXT",
                                          "SELECT05.CNF", "SKIP05.PST"}));
    EXPECT_EQ(packet["HEADER05.BBS"], header);
    EXPECT_EQ(packet["MSG0500.TXT"], "Terve itsellesi!\r\n");
    EXPECT_EQ(packet["MSG0502.TXT"], "Miten ohjelmat\r\nlöytyvät?\r\n");
    EXPECT_EQ(packet["SKIP05.PST"], "Myydään\r\n");
    EXPECT_EQ(packet["SELECT05.CNF"], "1\r\n260\r\n");
    // The packet files are gone; the lists and the user list stay.
    EXPECT_EQ(files(), (QStringList{"PALVEX.INI", "SKIP05.PVX", "TRASH05.PVX", "USERS05.PVX"}));
    // Only the OMEN download belongs to the finished form, so the QWK one stays.
    EXPECT_EQ(filesIn(download.path()), QStringList{"KOTIBOX.QWK"});
    EXPECT_EQ(lastRead(), "0");
}

TEST_F(FinishFixture, QwkRepliesGoIntoTheRepPacketAndTheOrdersAreLeftOutWhenTheUserAgrees) {
    session("QWKUsed=-1\r\n");
    // A sysop order in record 3: no QWK message.
    QByteArray header = readFile(path("HEADER05.BBS"));
    // The header now has slots 0 to 4: public, deleted, private, order and alias. The order sits
    // between two real messages, so leaving it out must not renumber the one behind it.
    header += encodeReplyRecord(replyRecord(ReplyRecord::DeleteOrder, 1, 1, "Ville", ""));
    ReplyRecord alias = replyRecord(ReplyRecord::AliasMessage, 1, 0, "Kaikki", "Nimetön", "Kissa");
    header += encodeReplyRecord(alias);
    writeFile(path("HEADER05.BBS"), header);
    // Exactly 128 bytes fill one block. Whatever ends the text spills into a second, and with the
    // message's header block the count read back below is 3.
    writeFile(path("MSG0504.TXT"), QByteArray(128, 'k'));

    desktop.expectMessage(ordersLeftOutQuestion(1), MsgAnswer::Yes);
    desktop.expectMessage(Ready + "\n\n" +
                          QDir::toNativeSeparators(upload.path() + "/KOTIBOX.REP"));
    const QDate before = QDate::currentDate();
    finishByKeys();
    const QDate after = QDate::currentDate(); // a finish across midnight takes either

    ASSERT_EQ(desktop.programCalls().size(), 1);
    EXPECT_EQ(desktop.programCalls()[0].commandLine, packerProgram() + " ");
    // Only the message file built under QWK is handed over, so -m takes that file and not the
    // reply texts. The argument ends in .msg, yet the entry in the packet has to be named
    // KOTIBOX.MSG.
    EXPECT_EQ(desktop.programCalls()[0].arguments,
              (QStringList{"-m", QDir::toNativeSeparators(upload.path() + "/KOTIBOX.REP"),
                           QDir::toNativeSeparators(work.path() + "/QWK/KOTIBOX.msg")}));
    const QMap<QString, QByteArray> packet = unzipped(QDir(upload.path()).filePath("KOTIBOX.REP"));
    ASSERT_EQ(packet.keys(), QStringList{"KOTIBOX.MSG"});
    const auto [first, messages] = readMessageFile(packet["KOTIBOX.MSG"]);
    // The first block holds just the board id, padded with blanks to 128 bytes: 7 characters and
    // 121 blanks.
    EXPECT_EQ(first, "KOTIBOX" + QByteArray(121, ' '));
    // Five slots give three messages, because the deleted one and the order are left out.
    ASSERT_EQ(messages.size(), 3);
    const ReadMessage& reply = messages[0];
    EXPECT_EQ(reply.status, ' ');
    EXPECT_EQ(reply.area, "      1");
    EXPECT_TRUE(reply.date == before.toString("MM-dd-yy").toLatin1() ||
                reply.date == after.toString("MM-dd-yy").toLatin1())
        << reply.date.toStdString();
    EXPECT_EQ(reply.recipient.trimmed(), "VILLE");
    EXPECT_EQ(reply.sender.trimmed(), "MATTI MEIK\xC4L\xC4INEN");
    EXPECT_EQ(reply.subject.trimmed(), "Re: Hei");
    // The reference is a left-aligned field of 8 characters, while the area number above is
    // right-aligned in 7.
    EXPECT_EQ(reply.reference, "1       ");
    EXPECT_EQ(reply.logical, 1);
    // QWK ends a line with the byte E3 instead of CR LF, so the 16 characters of the text are
    // followed by that one byte.
    EXPECT_EQ(reply.text.left(17), "Terve itsellesi!\xE3");
    const ReadMessage& personal = messages[1];
    EXPECT_EQ(personal.status, '*');
    EXPECT_EQ(personal.area, "    260");
    // Area 260 does not fit in one byte, so this fails if only the low byte is written, which
    // would give 4.
    EXPECT_EQ(personal.conference, 260);
    EXPECT_EQ(personal.reference, "70000   ");
    // The logical number is the slot number plus one, not a running count. Slot 2 gives 3 here,
    // and slot 4 gives 5 for the aliased message, though they are only the second and third in the
    // file.
    EXPECT_EQ(personal.logical, 3);
    const ReadMessage& aliased = messages[2];
    EXPECT_EQ(aliased.sender.trimmed(), "KISSA");
    EXPECT_EQ(aliased.blockCount, "3     ");
    EXPECT_EQ(aliased.logical, 5);

    // The reply texts stay; header and packet files go, the downloaded packet too.
    EXPECT_EQ(files(), (QStringList{"MSG0500.TXT", "MSG0502.TXT", "MSG0504.TXT", "PALVEX.INI",
                                    "USERS05.PVX"}));
    EXPECT_TRUE(filesIn(work.path() + "/QWK").isEmpty());
    // Unlike the OMEN finish, this one removes both downloads.
    EXPECT_TRUE(filesIn(download.path()).isEmpty());
    EXPECT_EQ(lastRead(), "0");
}

TEST_F(FinishFixture, YesToTheArchiveQuestionArchivesTheSessionBeforePacking) {
    session("OmenUsed=-1\r\n", "ORIGIN:KOTIBOX", false);
    // The messages are kept in memory because packing deletes NEWMSG05.TXT; the archived copy is
    // compared with what was there before.
    const QByteArray messages = readFile(path("NEWMSG05.TXT"));
    desktop.expectMessage(ArchiveFirstQuestion, MsgAnswer::Yes);
    // The archive step asks for a text through an input box before it reports success, and only
    // then does the packing go on. The queue follows that order.
    desktop.answerInput(QStringLiteral("Kesän viestit"));
    desktop.expectMessage("Viestipaketti siirretty arkistoon.");
    desktop.expectMessage(Ready + "\n\n" +
                          QDir::toNativeSeparators(upload.path() + "/RETURN05.ZIP"));
    finishByKeys();
    const QDir archive(path("ARKISTO"));
    EXPECT_EQ(readFile(archive.filePath("newmsg05.000")), messages);
    EXPECT_TRUE(archive.exists("huom05.000"));
    EXPECT_FALSE(QFile::exists(path("NEWMSG05.TXT"))); // packed and gone after the copy
}

TEST_F(FinishFixture, AHeaderOfOnlyZeroBytesHasNoReplies) {
    session("OmenUsed=-1\r\n", "ORIGIN:KOTIBOX", false);
    // A header can exist and have a length without holding a single reply, so the decision has to
    // rest on its records and not on the file's presence or size.
    writeFile(path("HEADER05.BBS"), QByteArray(300, '\0'));
    const QStringList before = files();
    desktop.expectMessage("Viestejä ei ole kirjoitettu.");
    finishByKeys();
    // One call in all means the reply check comes before the archive question: with nothing to
    // send, the user is not asked to archive.
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(desktop.programCalls().isEmpty());
    expectUntouched(before);
}

TEST_F(FinishFixture, TheFormQuestionsDecideTheForm) {
    const QString both = QString::fromUtf8(
        "Kotiboksi tuntee sekä OMEN- että QWK-muodot. Tämä viestipaketti oli alkujaan QWK-"
        "muodossa. Jos haluat pakata tämän paketin QWK-muotoon, vastaa YES.\n\nVastaamalla NO "
        "vaihdat viestipaketin muotoa. Cancel peruuttaa koko pakkaustoiminnan.");
    const QString unknown = QString::fromUtf8(
        "Käytettyä viestimuotoa ei pystytä jostain syystä tunnistamaan. Jos käytetään "
        "Omen-muotoa, vastaa Yes. Jos haluat QWK-paketin, vastaa NO. Jos vastaat Cancel, "
        "peruutetaan koko pakkaustoiminto");
    // Yes does not stand for one form. When both forms are known it keeps the form last used, here
    // QWK, so No gives OMEN. When neither is known, Yes gives OMEN and No gives QWK. With a single
    // known form nothing is asked.
    const struct {
        const char* what;
        QByteArray section;
        QString question; // empty: none asked
        MsgAnswer answer;
        QString packet; // empty: nothing packed
    } cases[] = {
        {"OMEN only", "OmenUsed=-1\r\n", {}, MsgAnswer::Ok, "RETURN05.ZIP"},
        {"both, last QWK, Yes", "OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=0\r\n", both,
         MsgAnswer::Yes, "KOTIBOX.REP"},
        {"both, last QWK, No", "OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=0\r\n", both,
         MsgAnswer::No, "RETURN05.ZIP"},
        {"both, Cancel",
         "OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=0\r\n",
         both,
         MsgAnswer::Cancel,
         {}},
        {"neither, Yes", "", unknown, MsgAnswer::Yes, "RETURN05.ZIP"},
        {"neither, No", "", unknown, MsgAnswer::No, "KOTIBOX.REP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files from the previous case would hide a missing result or upset the lists, so the work
        // and upload directories are emptied before the settings and the session are written anew.
        for (const QString& name : files())
            QFile::remove(path(name));
        for (const QString& name : filesIn(upload.path()))
            QFile::remove(QDir(upload.path()).filePath(name));
        writeFile(path("PALVEX.INI"), "[USER]\r\nname=Matti\r\nUpload=" + upload.path().toUtf8() +
                                          "\r\nPkZip=" + packerProgram().toUtf8() + "\r\n");
        main->reloadUserSettings();
        session(c.section);
        const QStringList before = files();
        // This drops the calls recorded so far but not the archive answer that session() has just
        // queued, which is why the form question is looked for at index 1 below.
        desktop.clear();
        if (!c.question.isEmpty())
            desktop.expectMessage(c.question, c.answer);
        if (!c.packet.isEmpty())
            desktop.expectMessage(Ready + "\n\n" +
                                  QDir::toNativeSeparators(upload.path() + "/" + c.packet));
        finishByKeys();
        if (!c.question.isEmpty()) {
            ASSERT_GE(desktop.calls().size(), 2); // after the archive question
            EXPECT_EQ(desktop.calls()[1].title, "Valitse viestimuoto (OMEN tai QWK)");
            EXPECT_EQ(desktop.calls()[1].buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(desktop.calls()[1].icon, MsgIcon::Question);
        }
        if (c.packet.isEmpty()) {
            expectUntouched(before);
        } else {
            EXPECT_EQ(filesIn(upload.path()), QStringList{c.packet});
            // Stands for the whole session being closed: the packet's system file is gone
            // whichever form was packed.
            EXPECT_FALSE(files().contains("SYSTEM05.BBS"));
        }
    }
}

// The packer is not run here; its result is scripted. Two cases end with exit code 0 and no
// packet, so the exit code alone must not be taken as success: the finish has to look at the
// packet before it deletes anything.
TEST_F(FinishFixture, APackerThatFailsOrWritesNothingLosesNoReply) {
    const struct {
        const char* what;
        QByteArray section;
        ProgramStart run;
        QString message;
    } cases[] = {
        {"OMEN, the packer fails",
         "OmenUsed=-1\r\n",
         {{}, true, false, 1, "palvex-zip: arkistoa ei voi kirjoittaa: levy täynnä\n"},
         "Vastauspaketin pakkaus epäonnistui (pakkausohjelman paluuarvo 1).\n\npalvex-zip: "
         "arkistoa ei voi kirjoittaa: levy täynnä\n\nViestit ja istunnon tiedostot jäivät "
         "paikalleen."},
        {"OMEN, the packer writes nothing",
         "OmenUsed=-1\r\n",
         {{}, true, false, 0, {}},
         "Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa.\n\nVastauspakettia "
         "RETURN05.ZIP ei syntynyt.\n\nIstunnon tiedostot jäivät paikalleen."},
        {"QWK, the packer fails",
         "QWKUsed=-1\r\n",
         {{}, true, false, 2, "virhe\n"},
         "Vastauspaketin pakkaus epäonnistui (pakkausohjelman paluuarvo 2).\n\nvirhe\n\nViestit "
         "ja istunnon tiedostot jäivät paikalleen."},
        {"QWK, the packer writes nothing",
         "QWKUsed=-1\r\n",
         {{}, true, false, 0, {}},
         "Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa.\n\nVastauspakettia "
         "KOTIBOX.REP ei syntynyt.\n\nIstunnon tiedostot jäivät paikalleen."},
        {"the packer cannot start",
         "OmenUsed=-1\r\n",
         {{"No such file or directory"}, false, true, -1, {}},
         "Pakkausohjelmaa ei voitu käynnistää: \"NO SUCH FILE OR DIRECTORY\". Valitse pakkaaja "
         "kohdasta Alustukset ja Pakkaaja.\n\nViestit ja istunnon tiedostot jäivät "
         "paikalleen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir fresh;
        for (const QString& name : files())
            QFile::remove(path(name));
        writeFile(path("PALVEX.INI"), "[USER]\r\nname=Matti\r\nUpload=" + upload.path().toUtf8() +
                                          "\r\nDownload=" + download.path().toUtf8() +
                                          "\r\nPkZip=" + packerProgram().toUtf8() + "\r\n");
        main->reloadUserSettings();
        session(c.section);
        const QStringList before = files();
        const QByteArray header = readFile(path("HEADER05.BBS"));
        desktop.clear();
        // Counted after clear() and compared as a difference, so the check holds whether or not
        // earlier runs are still in the list. One more run proves that the message comes from the
        // packer step and not from an earlier refusal.
        const qsizetype runsBefore = desktop.programCalls().size();
        desktop.answerProgram(c.run);
        desktop.expectMessage(c.message);
        finishByKeys();
        EXPECT_EQ(desktop.programCalls().size(), runsBefore + 1);
        EXPECT_EQ(files(), before);
        // The list of names would not notice a file that was emptied or rewritten, so the header
        // and one reply text are compared by content as well.
        EXPECT_EQ(readFile(path("HEADER05.BBS")), header);
        EXPECT_EQ(readFile(path("MSG0502.TXT")), "Miten ohjelmat\r\nlöytyvät?\r\n");
        EXPECT_EQ(filesIn(download.path()), (QStringList{"KOTIBOX.QWK", "OMEN05.ZIP"}));
        EXPECT_EQ(lastRead(), "12");
    }
}

TEST_F(FinishFixture, AnEarlierReplyPacketIsReplacedOnlyOnYesAndThenKeptAside) {
    const struct {
        const char* what;
        QByteArray section;
        QString packet;
        QString kept; // its name among the replaced, without the number
        QString suffix;
    } cases[] = {
        {"OMEN", "OmenUsed=-1\r\n", "RETURN05.ZIP", "RETURN05-", ".ZIP"},
        {"QWK", "QWKUsed=-1\r\n", "KOTIBOX.REP", "KOTIBOX-", ".REP"},
    };
    // The settings without a session section. They are written back before session() is called
    // again, because session() appends its section and the file would otherwise hold it twice.
    const QByteArray userSettings = readFile(path("PALVEX.INI"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole directory goes, not just its files: a korvatut folder from the previous case
        // would break both the check that it does not exist yet and the count of the packets kept
        // in it.
        QDir(upload.path()).removeRecursively();
        QDir().mkpath(upload.path());
        const QDir up(upload.path());
        writeFile(path("PALVEX.INI"), userSettings);
        session(c.section);
        writeFile(path("EARLIER.TXT"), "an earlier reply never sent");
        // The earlier packet is a real archive with one recognisable entry, so the end of the test
        // can tell it from the packets that finishing makes.
        ASSERT_FALSE(packFiles(work.path(), up.filePath(c.packet), {"EARLIER.TXT"}).isEmpty());
        const QByteArray earlier = readFile(up.filePath(c.packet));
        const QStringList before = files();
        const QString question = replacePacketQuestion(up.filePath(c.packet));
        EXPECT_EQ(question, QString::fromUtf8("Lähtevien viestien hakemistossa on jo "
                                              "vastauspaketti ") +
                                QDir::toNativeSeparators(up.filePath(c.packet)) +
                                QString::fromUtf8(", jota ei ehkä ole vielä lähetetty.\n\n"
                                                  "Korvataanko se? Aiempi paketti siirretään "
                                                  "kansioon korvatut. Jos vastaat No, pakkaus "
                                                  "keskeytetään ja kaikki tiedostot jäävät "
                                                  "ennalleen."));

        // Enter answers No.
        desktop.clear();
        const qsizetype runsBefore = desktop.programCalls().size();
        desktop.expectMessage(question, MsgAnswer::No);
        finishByKeys();
        ASSERT_EQ(desktop.calls().size(), 2);
        EXPECT_EQ(desktop.calls()[1].buttons, MsgButtons::YesNo);
        // No is the default, so pressing Enter by habit cannot replace a packet that may not have
        // been sent.
        EXPECT_EQ(desktop.calls()[1].defaultAnswer, MsgAnswer::No);
        EXPECT_EQ(desktop.programCalls().size(), runsBefore);
        expectUntouched(before, {c.packet});
        EXPECT_EQ(readFile(up.filePath(c.packet)), earlier);
        EXPECT_FALSE(up.exists("korvatut"));

        // Yes keeps the earlier packet among the replaced, under the first
        // free number, and says where; the next replaced one takes the next.
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            if (n == 2) {
                writeFile(path("PALVEX.INI"), userSettings);
                // The first replacement ended the session and removed its files, so the second
                // round needs a new one. What it replaces is the packet made in round 1, which
                // must be kept as number 2 beside number 1.
                session(c.section);
            }
            const QByteArray replaced = readFile(up.filePath(c.packet));
            const QString kept = up.filePath("korvatut/" + c.kept + QString::number(n) + c.suffix);
            desktop.clear();
            // The refused finish above used up the archive answer queued by session(), so the
            // first round has to queue its own.
            if (n == 1) // session() answers it the second time
                desktop.expectMessage(ArchiveFirstQuestion, MsgAnswer::No);
            desktop.expectMessage(question, MsgAnswer::Yes);
            desktop.expectMessage(Ready + "\n\n" + QDir::toNativeSeparators(up.filePath(c.packet)) +
                                  "\n\nAiempi vastauspaketti siirrettiin nimelle " +
                                  QDir::toNativeSeparators(kept) + ".");
            finishByKeys();
            EXPECT_EQ(readFile(kept), replaced);
            EXPECT_EQ(filesIn(up.path()), QStringList{c.packet});
            EXPECT_EQ(filesIn(up.filePath("korvatut")).size(), n);
            // The new packet must be written from scratch; a packer that added to the old archive
            // would carry EARLIER.TXT along.
            EXPECT_FALSE(unzipped(up.filePath(c.packet)).contains("EARLIER.TXT"));
        }
        // Number 1 still holds the very first packet after the second round, so numbering goes on
        // without overwriting what was kept before.
        EXPECT_EQ(unzipped(up.filePath("korvatut/" + c.kept + "1" + c.suffix)).keys(),
                  QStringList{"EARLIER.TXT"});
    }
}

#ifdef Q_OS_UNIX
// Packers of the user's choice that end in every way a packer can: the
// earlier packet comes back to its name, and the broken packet goes unless
// it may hold the only copy of the replies.
TEST_F(FinishFixture, APackingThatFailsPutsTheEarlierPacketBackAndRemovesTheBrokenOne) {
    // The cases vary two things: whether the packer admits the failure, and whether it removes the
    // files it was given. In the OMEN form those are the replies themselves. In the QWK form it is
    // only the built message file, so the replies remain and the broken packet need not be kept.
    const struct {
        const char* what;
        QByteArray section;
        QString packet;
        int exitCode;
        bool takesTheReplies; // the packer removes the files it was given
        QString message;      // its start
    } cases[] = {
        {"OMEN, fails after writing a part", "OmenUsed=-1\r\n", "RETURN05.ZIP", 3, false,
         "Vastauspaketin pakkaus epäonnistui (pakkausohjelman paluuarvo 3)."},
        {"OMEN, ends well with a broken packet", "OmenUsed=-1\r\n", "RETURN05.ZIP", 0, false,
         "Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa.\n\nVastauspakettia "
         "RETURN05.ZIP ei voitu lukea: "},
        {"QWK, ends well with a broken packet", "QWKUsed=-1\r\n", "KOTIBOX.REP", 0, true,
         "Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa.\n\nVastauspakettia "
         "KOTIBOX.REP ei voitu lukea: "},
        {"OMEN, a broken packet and the replies gone", "OmenUsed=-1\r\n", "RETURN05.ZIP", 0, true,
         "Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa."},
    };
    const QByteArray broken = "PK\x03\x04 rikki";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(upload.path()).removeRecursively();
        QDir().mkpath(upload.path());
        const QDir up(upload.path());
        QTemporaryDir scratch;
        const QString packer = QDir(scratch.path()).filePath("pakkaaja");
        writeFile(packer,
                  "#!/bin/sh\n"
                  "target=\"$2\"\n"
                  "case \"$(basename \"$target\")\" in *.*) ;; *) target=\"$target.ZIP\" ;; "
                  "esac\n"
                  "printf 'PK\\003\\004 rikki' > \"$target\"\n"
                  "shift 2\n" +
                      QByteArray(c.takesTheReplies ? "rm -f $*\n" : "") + "exit " +
                      QByteArray::number(c.exitCode) + "\n");
        // The system needs the execute right to start the script, and the shell needs the read
        // right to interpret it.
        ASSERT_TRUE(QFile::setPermissions(packer, QFile::ReadOwner | QFile::ExeOwner));
        writeFile(path("PALVEX.INI"), "[USER]\r\nname=Matti\r\nUpload=" + upload.path().toUtf8() +
                                          "\r\nDownload=" + download.path().toUtf8() +
                                          "\r\nPkZip=" + packer.toUtf8() + "\r\n");
        main->reloadUserSettings();
        session(c.section);
        writeFile(up.filePath(c.packet), "the earlier packet");
        const QStringList before = files();
        const QByteArray header = readFile(path("HEADER05.BBS"));
        desktop.clear();
        const qsizetype runsBefore = desktop.programCalls().size();
        desktop.expectMessage(replacePacketQuestion(up.filePath(c.packet)), MsgAnswer::Yes);
        // The failure text can end with a reason or a path that differs from case to case, so any
        // message is accepted here and its start is compared afterwards.
        desktop.answerMessage(MsgAnswer::Ok);
        finishByKeys();
        ASSERT_EQ(desktop.programCalls().size(), runsBefore + 1);
        ASSERT_FALSE(desktop.messages().isEmpty());
        const QString message = desktop.messages().last();
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        EXPECT_EQ(readFile(up.filePath(c.packet)), "the earlier packet");
        EXPECT_EQ(filesIn(up.path()), QStringList{c.packet});
        EXPECT_EQ(lastRead(), "12");
        EXPECT_TRUE(files().contains("SYSTEM05.BBS"));
        if (c.takesTheReplies && c.section.startsWith("Omen")) {
            // The broken packet may be all there is of the replies.
            const QString kept = up.filePath("korvatut/RETURN05-2.ZIP");
            EXPECT_EQ(readFile(kept), broken);
            EXPECT_TRUE(message.endsWith("Pakkausohjelma vei tiedostoja pois työhakemistosta, "
                                         "joten sen tekemä paketti siirrettiin nimelle " +
                                         QDir::toNativeSeparators(kept) + "."))
                << message.toStdString();
        } else {
            EXPECT_TRUE(filesIn(up.filePath("korvatut")).isEmpty());
            if (!c.takesTheReplies) {
                EXPECT_EQ(files(), before);
                EXPECT_EQ(readFile(path("HEADER05.BBS")), header);
            }
        }

        // The next finishing asks about the earlier packet again.
        writeFile(path("HEADER05.BBS"), header);
        desktop.clear();
        desktop.expectMessage(ArchiveFirstQuestion, MsgAnswer::No);
        desktop.expectMessage(replacePacketQuestion(up.filePath(c.packet)), MsgAnswer::No);
        finishByKeys();
        EXPECT_EQ(readFile(up.filePath(c.packet)), "the earlier packet");
    }
}
#endif

TEST_F(FinishFixture, RecordsFromOneHundredOnRefuseTheOmenForm) {
    for (const auto& [section, hint] :
         {std::pair<QByteArray, QString>{"OmenUsed=-1\r\n", "Poista viestejä"},
          {"OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=-1\r\n", "Pakkaa viestit QWK-muotoon"}}) {
        SCOPED_TRACE(section.toStdString());
        session(section);
        // Slots 0 to 99 are empty and slot 100 holds the only reply, so the limit concerns the
        // record's number and not how many replies there are. Its text file has three digits,
        // MSG05100.TXT, which the two-digit pattern given to the packer does not match.
        QList<ReplySlot> records(101);
        records[100] = replyRecord(ReplyRecord::PublicMessage, 1, 0, "Ville", "Sadas");
        writeFile(path("HEADER05.BBS"), encodeReplyHeader(records));
        writeFile(path("MSG05100.TXT"), "sadas");
        const QStringList before = files();
        desktop.clear();
        if (section.contains("QWKUsed"))
            desktop.answerMessage(MsgAnswer::Yes); // the proposed OMEN form
        desktop.expectMessage(omenLimitRefusal(section.contains("QWKUsed")));
        finishByKeys();
        ASSERT_FALSE(desktop.messages().isEmpty());
        EXPECT_TRUE(desktop.messages().last().contains(hint));
        EXPECT_TRUE(desktop.programCalls().isEmpty());
        expectUntouched(before);
    }
}

TEST_F(FinishFixture, AFaultyBbsIdOrAFullDiskStopsBeforeThePacker) {
    // The board id becomes the file name of the QWK packet, so one with a path in it would put the
    // packet outside the upload directory. It must be refused before any file is made.
    session("QWKUsed=-1\r\n", "ORIGIN:../ULOS");
    QStringList before = files();
    desktop.expectMessage(QString::fromUtf8("BBSID-tieto viallinen.Työ keskeytetään.\n\n") +
                          bbsIdFault("../ULOS"));
    finishByKeys();
    EXPECT_TRUE(desktop.programCalls().isEmpty());
    expectUntouched(before);

#ifdef Q_OS_UNIX
    session("QWKUsed=-1\r\n");
    writeFile(path("MSG0500.TXT"), QByteArray(30000, 't'));
    before = files();
    const QByteArray text = readFile(path("MSG0500.TXT"));
    desktop.clear();
    desktop.allowAnyMessages();
    {
        // The limit of 20000 bytes lets small files through but stops the message file, which has
        // to hold a text of 30000. It applies only within this block, so the checks below run
        // without it.
        FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.active());
        finishByKeys();
    }
    EXPECT_TRUE(desktop.programCalls().isEmpty());
    ASSERT_FALSE(desktop.messages().isEmpty());
    EXPECT_TRUE(desktop.messages().last().contains("KOTIBOX.MSG"));
    expectUntouched(before);
    EXPECT_EQ(readFile(path("MSG0500.TXT")), text);
    // The partly written message file must not be left behind.
    EXPECT_TRUE(filesIn(work.path() + "/QWK").isEmpty());
#endif
}

TEST(FinishSessionArchive, TheArchiveStepRunsBeforePackingAndAFailureStopsIt) {
    // An answer of nullopt means that no question may be asked, as when AutoArchive is not 0. In
    // the No and Cancel cases the value of archived plays no part, because the callback is not
    // called.
    const struct {
        const char* what;
        int autoArchive;
        std::optional<MsgAnswer> answer; // to the archive question
        bool archived;                   // what the archive reports
        bool packed;
    } cases[] = {
        {"Yes archives, then packs", 0, MsgAnswer::Yes, true, true},
        {"No packs without archiving", 0, MsgAnswer::No, false, true},
        {"Cancel stops everything", 0, MsgAnswer::Cancel, false, false},
        {"a failed archive copy stops the packing", 0, MsgAnswer::Yes, false, false},
        {"automatic archiving asks nothing", -1, std::nullopt, true, true},
        {"a refused automatic archive stops the packing", -1, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work, upload;
        ProgramState state;
        state.BaseDir = work.path();
        state.AutoArchive = c.autoArchive;
        state.User.uploadDir = upload.path();
        state.User.packerPath = packerProgram() + " ";
        OmenPacket p;
        p.sessionId = "05";
        p.bbsName = "Kotiboksi";
        p.area(1, "Yleinen");
        p.write(work.path());
        writeFile(QDir(work.path()).filePath("HEADER05.BBS"),
                  encodeReplyRecord(replyRecord(ReplyRecord::PublicMessage, 1, 0, "Ville", "Hei")));
        writeFile(QDir(work.path()).filePath("PALVEX.INI"), "[Kotiboksi]\r\nOmenUsed=-1\r\n");
        ScriptedDesktop desktop;
        desktop.setRunPrograms(true);
        QWidget window;
        window.show();
        QStringList archivedIds;
        // The callback stands in for the archive: it notes the session id and reports the scripted
        // outcome. The archive folder must already exist when it is called.
        FinishSessionDialog finish(window, state, desktop, [&](const QString& id) {
            archivedIds << id;
            EXPECT_TRUE(QDir(work.path()).exists("ARKISTO"));
            return c.archived;
        });
        if (c.answer)
            desktop.expectMessage("Siirretäänkö istunto arkistoon ennen pakkaamista?\nCancel "
                                  "peruuttaa koko pakkaustoiminnon.",
                                  *c.answer);
        if (c.packed)
            desktop.expectMessage(Ready + "\n\n" +
                                  QDir::toNativeSeparators(upload.path() + "/RETURN05.ZIP"));
        else if (c.answer != MsgAnswer::Cancel)
            desktop.expectMessage("Istuntoa ei arkistoitu, joten pakkaus keskeytettiin. Kaikki "
                                  "tiedostot jäivät ennalleen.");
        onNextModal(
            [](QWidget* w) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
                auto list = child<QComboBox>(w, "Combo1");
                clickArrow(list);
                ASSERT_TRUE(isDropped(list));
                clickEntry(list, 0);
                clickOn(child<QPushButton>(w, "Command1"));
            },
            "Sessions");
        finish.run();
        if (c.answer) {
            EXPECT_EQ(desktop.calls()[0].title, "Viestipaketin arkistointi");
            EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::YesNoCancel);
        }
        const bool archiveCalled = c.autoArchive != 0 || c.answer == MsgAnswer::Yes;
        EXPECT_EQ(archivedIds, archiveCalled ? QStringList{"05"} : QStringList{});
        EXPECT_EQ(QDir(upload.path()).exists("RETURN05.ZIP"), c.packed);
        // The header and system files are there exactly when no packet was made, so a stopped
        // finish keeps the session and a completed one clears it.
        EXPECT_EQ(QDir(work.path()).exists("HEADER05.BBS"), !c.packed);
        EXPECT_EQ(QDir(work.path()).exists("SYSTEM05.BBS"), !c.packed);
    }
}

// A packet named on the command line or handed over by a later start: opened
// as "&Avaa uusi paketti" opens it, from the download directory.
#include "app/InstanceChannel.h"
#include "app/ui/LaterStarts.h"
#include "app/ui/Mainform.h"
#include "app/ui/SessionCommands.h"
#include "packet/ProgramState.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// Arms the handler before the call that opens the dialog: a modal dialog does not return to the
// test until something answers it. Picking optionIso and pressing buttonOk lets openPacketFile run
// on to the reader.
void answerSkandit() {
    onNextModal(
        [](QWidget* w) {
            child<QRadioButton>(w, "optionIso")->setChecked(true);
            child<QPushButton>(w, "buttonOk")->click();
        },
        "Skandit");
}

// The greeting becomes the message text, so two packets built with different greetings differ in
// their bytes while everything else stays alike. The overwrite test relies on that and on both
// getting the same file name. The parameterised test looks for the sessionId "12" set here in the
// opened reader.
OmenPacket omenPacket(const QString& greeting) {
    OmenPacket packet;
    packet.sessionId = "12";
    packet.bbsName = "Seiska-BBS";
    packet.charset = 9;
    packet.area(1, "Yleinen");
    packet.message(101, 1, "Liisa", "Kaikki", "Subj: Moi", greeting);
    return packet;
}

// Unlike the Omen packet, no session id is set here: the tests expect the opened session to be
// called "KS", not the bbsId.
QwkPacket qwkPacket() {
    QwkPacket packet;
    packet.bbsName = "Kotiboksi";
    packet.bbsId = "KOTIBBS";
    packet.conference(0, "Yleinen");
    packet.message(0, "Sari Soittaja", "Kaikki", "Kitarat", "Mistä saa kieliä?");
    return packet;
}

// Keeps three directories apart so that each test can tell where a file came from and where it
// ended up: work holds PALVEX.INI and is the current directory, download is the one named in the
// ini, and elsewhere stands for a place of the user's own. previousDir is read at construction,
// before SetUp changes the current directory. main is declared after the state and desktop it is
// built on, so it would also be destroyed before them.
struct CommandLineFixture : ::testing::Test {
    QTemporaryDir work;
    QTemporaryDir download;
    QTemporaryDir elsewhere;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> main;
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        QDir::setCurrent(work.path());
        desktop.setRunPrograms(true);
        // The ini has to be in place before startUp, since the download directory and the two
        // packing programs reach the main window only through it.
        writeFile(QDir(work.path()).filePath("PALVEX.INI"),
                  "[USER]\r\nname=Matti Meikalainen\r\nDownload=" + download.path().toLocal8Bit() +
                      "\r\nPkUnZip=" + unpackerProgram().toLocal8Bit() +
                      "\r\nPkZip=" + packerProgram().toLocal8Bit() + "\r\n");
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
    }
    void TearDown() override {
        // Reader first, then the main window, then the directory: work must stop being the current
        // directory before its QTemporaryDir removes it.
        if (Readmsg* r = reader())
            r->close();
        // Qt holds back deferred deletes until control returns to an event loop, which does not
        // happen between these lines, so they are delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        QDir::setCurrent(previousDir);
    }
    // Searches the main window's children each time instead of keeping a pointer, so a deleted
    // reader cannot be left dangling. Null means that no reader exists, and the tests use it as
    // such.
    Readmsg* reader() const { return main->findChild<Readmsg*>(); }
    // Hidden files are listed too, so a leftover under a dot name would show up. Sorting by name
    // makes the result comparable with a fixed list.
    QStringList downloaded() const {
        return QDir(download.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    void closeReader() {
        ASSERT_NE(reader(), nullptr);
        reader()->close();
        // Without this a closed reader that still awaits deletion would be found by reader(), and
        // a later check for a new reader could pass on the old one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Takes the first entry of the list, so it suits a test that has made just one session. The
    // handler is armed before the trigger because the dialog blocks.
    void deleteTheSession() {
        onNextModal(
            [](QWidget* w) {
                child<QComboBox>(w, "Combo1")->setCurrentIndex(0);
                child<QPushButton>(w, "Command1")->click();
            },
            "Sessions");
        main->command("delsession")->trigger();
    }
};

struct Where {
    bool qwk;
    bool inDownload;
};

// Adds the parameter to the fixture in a type of its own, so the plain TEST_F cases on
// CommandLineFixture run once and not once per Where.
struct CommandLinePacket : CommandLineFixture, ::testing::WithParamInterface<Where> {};

} // namespace

TEST_P(CommandLinePacket, OpensInTheReaderAndDeletingTheSessionLeavesTheUsersOwnFile) {
    const Where where = GetParam();
    const QString dir = where.inDownload ? download.path() : elsewhere.path();
    QString output;
    const QString packet =
        where.qwk ? qwkPacket().zip(dir, &output) : omenPacket("Terve.").zip(dir, &output);
    ASSERT_FALSE(packet.isEmpty()) << output.toStdString();
    // Read before opening, as the file may be gone by the end: when it lies in the download
    // directory, deleting the session removes it.
    const QByteArray bytes = readFile(packet);
    const QString name = QFileInfo(packet).fileName();

    answerSkandit();
    main->sessions().openPacketFile(packet);

    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(reader()->model().session().sessionId(), where.qwk ? "KS" : "12");
    EXPECT_EQ(reader()->model().session().qwkMode(), where.qwk);
    // One check for both cases: a packet from elsewhere has been copied under its own name, and
    // one already in the download directory has not gained a second copy.
    EXPECT_EQ(downloaded(), QStringList({name}));
    EXPECT_EQ(readFile(QDir(download.path()).filePath(name)), bytes);
    EXPECT_EQ(QDir::currentPath(), work.path());
    closeReader();

    deleteTheSession();
    // Deleting the session takes the packet out of the download directory even if it was there
    // from the start. Only a file from elsewhere therefore has an original left to compare.
    EXPECT_EQ(downloaded(), QStringList());
    if (!where.inDownload) {
        EXPECT_EQ(readFile(packet), bytes); // the user's original
    }
}

// The generator turns Where{true, false} into "QwkFromElsewhere". Test names must be unique and
// may not hold blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(QwkAndOmen, CommandLinePacket,
                         ::testing::Values(Where{false, true}, Where{false, false},
                                           Where{true, true}, Where{true, false}),
                         [](const auto& test) {
                             return std::string(test.param.qwk ? "Qwk" : "Omen") +
                                    (test.param.inDownload ? "FromTheDownloadDirectory"
                                                           : "FromElsewhere");
                         });

TEST_F(CommandLineFixture, ADifferentFileOfTheSameNameIsNeverOverwritten) {
    QString output;
    const QString mine = omenPacket("Uusi paketti.").zip(elsewhere.path(), &output);
    const QString there = omenPacket("Vanha paketti.").zip(download.path(), &output);
    ASSERT_FALSE(mine.isEmpty() || there.isEmpty()) << output.toStdString();
    const QByteArray mineBytes = readFile(mine);
    const QByteArray thereBytes = readFile(there);
    // Guards the premise: with equal bytes the two files would not be different ones, and the
    // question would not be put to the test.
    ASSERT_NE(mineBytes, thereBytes);
    const QString question =
        QString::fromUtf8("Lataushakemistossa on jo toinen samanniminen tiedosto:\n") +
        QDir::toNativeSeparators(there) +
        QString::fromUtf8("\n\nSitä ei korvata. Vastaa YES, jos haluat avata lataushakemistossa "
                          "jo olevan paketin, tai NO, jos et halua avata kumpaakaan.");

    // No comes first because it leaves no reader open, so the same call can be repeated with Yes.
    desktop.expectMessage(question, MsgAnswer::No);
    main->sessions().openPacketFile(mine);
    EXPECT_EQ(reader(), nullptr);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList({"PALVEX.INI"}));

    desktop.expectMessage(question, MsgAnswer::Yes);
    answerSkandit();
    main->sessions().openPacketFile(mine);
    ASSERT_NE(reader(), nullptr);
    // Yes opens the packet already in the download directory, not the one that was named: the text
    // is the old greeting.
    EXPECT_TRUE(reader()->model().message().BodyText.contains("Vanha paketti."));
    EXPECT_EQ(readFile(there), thereBytes);
    EXPECT_EQ(readFile(mine), mineBytes);
    EXPECT_EQ(downloaded(), QStringList({QFileInfo(there).fileName()}));
}

TEST_F(CommandLineFixture, AMissingOrUnknownFileGetsItsMessageAndNothingIsCopied) {
    const QString missing = QDir(elsewhere.path()).filePath("OMEN77.ZIP");
    const QString unknown = QDir(elsewhere.path()).filePath("muistiinpanot.txt");
    writeFile(unknown, "ei paketti");
    desktop.expectMessage("Viestipakettia " + QDir::toNativeSeparators(missing) +
                          QString::fromUtf8(" ei löytynyt."));
    main->sessions().openPacketFile(missing);
    // Accepts the message whatever its text, because only its title and beginning are checked
    // afterwards, from the recorded calls.
    desktop.answerMessage(MsgAnswer::Ok);
    main->sessions().openPacketFile(unknown);
    ASSERT_EQ(desktop.calls().size(), 2);
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Stop);
    EXPECT_EQ(desktop.calls()[1].title, "Tunnistamaton viestipaketti ");
    EXPECT_TRUE(desktop.calls()[1].text.startsWith(QDir::toNativeSeparators(unknown) + "\n\n"));
    EXPECT_EQ(downloaded(), QStringList());
    EXPECT_EQ(reader(), nullptr);
}

TEST_F(CommandLineFixture, APacketWhoseNameHoldsQuotesAndBlanksOpens) {
    QString output;
    const QString made = qwkPacket().zip(elsewhere.path(), &output);
    ASSERT_FALSE(made.isEmpty()) << output.toStdString();
    // The quotes and the blank would split the name in two if the path were ever pasted into a
    // command line. Passed as one list element, as the arguments at the end of this test show, it
    // stays whole.
    const QString name = QString::fromUtf8("q\" \"b.QWK");
    const QString packet = QDir(elsewhere.path()).filePath(name);
    ASSERT_TRUE(QFile::rename(made, packet));

    // Named on the command line: copied into the download directory, opened.
    answerSkandit();
    main->sessions().openPacketFile(packet);
    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(reader()->model().session().sessionId(), "KS");
    EXPECT_EQ(downloaded(), QStringList({name}));
    closeReader();

    // Chosen with "&Avaa uusi paketti" in the download directory.
    desktop.answerFile(QDir(download.path()).filePath(name));
    main->command("opennew")->trigger(); // the character set is known by now
    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    EXPECT_TRUE(reader()->model().message().BodyText.contains(QString::fromUtf8("Mistä saa")));
    EXPECT_EQ(desktop.programCalls().last().arguments,
              (QStringList{"-o", QDir::toNativeSeparators(QDir(download.path()).filePath(name)),
                           QDir::toNativeSeparators(QDir(work.path()).filePath("QWK"))}));
}

TEST_F(CommandLineFixture, AFileThatIsNoPacketLeavesNoCopyInTheDownloadDirectory) {
    for (const char* name : {"OMEN77.ZIP", "RIKKI.QWK"}) {
        SCOPED_TRACE(name);
        const QString file = QDir(elsewhere.path()).filePath(name);
        writeFile(file, "ei paketti");
        // Empties the record for each round, so that the count of one message below holds for the
        // second file as well.
        desktop.clear();
        desktop.allowAnyMessages();
        main->sessions().openPacketFile(file);
        EXPECT_EQ(reader(), nullptr);
        ASSERT_EQ(desktop.messages().size(), 1);
        EXPECT_TRUE(
            desktop.messages()[0].startsWith(QString::fromUtf8("Viestipaketin purku epäonnistui.")))
            << desktop.messages()[0].toStdString();
        EXPECT_EQ(downloaded(), QStringList());
        EXPECT_EQ(readFile(file), "ei paketti"); // the user's own file stays
    }
    // One that was in the download directory already is the user's: it stays.
    const QString there = QDir(download.path()).filePath("OMEN78.ZIP");
    writeFile(there, "ei paketti");
    main->sessions().openPacketFile(there);
    EXPECT_EQ(downloaded(), QStringList({"OMEN78.ZIP"}));
}

namespace {

// A later start: the palvex program itself, on the same working directory.
struct LaterStart : CommandLineFixture {
    QTemporaryDir runtime;
    std::unique_ptr<InstanceChannel> channel;

    void SetUp() override {
        CommandLineFixture::SetUp();
        // The channel is set up with the same working and runtime directories that startLater
        // gives the new process; that is how the two find each other. This claim has to come
        // first, so that the later process meets a running program.
        channel = std::make_unique<InstanceChannel>(work.path(), runtime.path());
        ASSERT_EQ(channel->claim(), InstanceChannel::Claim::First);
        serveLaterStarts(*channel, *main);
    }
    // Runs palvex PACKET from another directory; its exit code.
    int startLater(const QString& packet) {
        QProcess later;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        later.setProcessEnvironment(environment);
        // Only the bare file name is passed, so the packet can be found only if the name is
        // resolved against the later process's directory, not against that of the running program.
        later.setWorkingDirectory(elsewhere.path());
        // Error output is merged in, so the check for empty output covers both streams.
        later.setProcessChannelMode(QProcess::MergedChannels);
        later.start(QDir(programDir()).filePath("palvex"),
                    {"--workdir", work.path(), QFileInfo(packet).fileName()});
        // This program serves the hand-over meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(later.readAll(), QByteArray());
        // A crash gives -1, which cannot be mistaken for the 0 the tests expect.
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }
};

} // namespace

TEST_F(LaterStart, HandsItsPacketToTheRunningProgram) {
    QString output;
    const QString packet = qwkPacket().zip(elsewhere.path(), &output);
    ASSERT_FALSE(packet.isEmpty()) << output.toStdString();
    // Armed before the start, since the packet may be opened while startLater is still waiting in
    // the event loop.
    answerSkandit();
    EXPECT_EQ(startLater(packet), 0);
    // The later process may end before the reader appears, so its exit code alone does not show
    // that the packet was opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader() != nullptr; }, 10000))
        << desktop.messages().join(" | ").toStdString();
    EXPECT_EQ(reader()->model().session().sessionId(), "KS");
    EXPECT_EQ(downloaded(), QStringList({QFileInfo(packet).fileName()}));
    // No second program took the working directory.
    EXPECT_EQ(QDir(work.path()).entryList({"*.INI"}, QDir::Files), QStringList({"PALVEX.INI"}));

    // While the reader is open the packet is refused, with a message.
    const QString next = omenPacket("Toinen.").zip(elsewhere.path(), &output);
    desktop.expectMessage(
        QString::fromUtf8("Lukuikkuna on auki, joten viestipakettia ei voi nyt avata:\n") +
            QDir::toNativeSeparators(next) +
            QString::fromUtf8("\n\nAvaa paketti uudelleen, kun olet sulkenut lukuikkunan."),
        MsgAnswer::Ok);
    // Still 0: the exit code tells that the packet was handed over, not that it was opened. The
    // refusal shows up as a message in the running program.
    EXPECT_EQ(startLater(next), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.messages().size() == 1; }, 5000));
    EXPECT_EQ(reader()->model().session().sessionId(), "KS");
    EXPECT_EQ(downloaded(), QStringList({QFileInfo(packet).fileName()}));
}

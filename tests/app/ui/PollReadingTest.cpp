// A QWK packet with polls and votes, opened and read by the keys a user
// presses: "&Avaa uusi paketti" (Ctrl+A), the character set, S to go on.
#include "app/ui/Mainform.h"
#include "packet/ProgramState.h"
#include "reader/ui/Readmsg.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPollPacket.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// The members are built in this order, so previousDir is read before SetUp changes the current
// directory. The two temporary directories outlive TearDown, which lets the window go and the
// directory change back before they are removed.
struct PollReading : ::testing::Test {
    QTemporaryDir work;
    QTemporaryDir download;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> main;
    QString previousDir = QDir::currentPath();

    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, so that one
    // must cope with a main that was never made. The current directory and PALVEX.INI are in place
    // before startUp runs.
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(unpackerProgram()));
        QDir::setCurrent(work.path());
        desktop.setRunPrograms(true); // the real unpacker
        writeFile(QDir(work.path()).filePath("PALVEX.INI"),
                  "[USER]\r\nname=Liisa Virtanen\r\nDownload=" + download.path().toLocal8Bit() +
                      "\r\nPkUnZip=" + unpackerProgram().toLocal8Bit() +
                      "\r\nPkZip=" + packerProgram().toLocal8Bit() + "\r\n");
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    // The readers are closed while the main window still exists, and the current directory leaves
    // work only after the window is gone.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Readmsg*>(w))
                w->close();
        }
        main.reset();
        QDir::setCurrent(previousDir);
    }
    // The reader is looked up afresh on each call and is null until a packet is open, so shownText
    // may be called only after a test has checked reader().
    Readmsg* reader() const { return main->findChild<Readmsg*>(); }
    QString shownText() const { return reader()->bodyPane()->toPlainText(); }
};

} // namespace

TEST_F(PollReading, APollShowsItsAnswersAndAVotedMessageItsNewVotes) {
    QString output;
    const QString qwk = qwkPollPacket().zip(download.path(), &output);
    ASSERT_FALSE(qwk.isEmpty()) << output.toStdString();

    // The file and the character set are answered in advance: the key press below runs the whole
    // opening, dialog included, before it returns.
    desktop.answerFile(qwk);
    onNextModal(
        [](QWidget* w) {
            clickOn(child<QRadioButton>(w, "optionIbm"));
            clickOn(child<QPushButton>(w, "buttonOk"));
        },
        "Skandit");
    typeKey(Qt::Key_A, Qt::ControlModifier); // "&Avaa uusi paketti"
    ASSERT_NE(reader(), nullptr) << desktop.messages().join(" | ").toStdString();
    reader()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reader()));
    // Without the focus here the S presses below would not reach the reader.
    clickOn(reader()->bodyPane()); // the keyboard to the message

    // The first message was voted on: two up, one down.
    EXPECT_EQ(reader()->model().message().MessageNumber, 101);
    // Votes up and down are counted apart: two up and one down show as 2 and 1, not as a sum of 1.
    EXPECT_TRUE(shownText().contains(QString::fromUtf8("uudet äänet tässä paketissa: ▲ 2 ▼ 1")))
        << shownText().toStdString();

    // The next one is the poll, with its full question and its answers.
    typeKey(Qt::Key_S);
    EXPECT_EQ(reader()->model().message().MessageNumber, 102);
    const QString poll = shownText();
    // Each string must equal a whole line of the text, so the indent and the count are checked
    // too, and an answer nobody chose must still appear with a 0.
    for (const char* line : {
             "Äänestys: Mikä on paras modeemi kotikäyttöön?",
             "Kerro, mitä käytät.",
             "Vastausvaihtoehdot:",
             "   1. USRobotics Courier (uudet äänet tässä paketissa: 1)",
             "   2. ZyXEL U-1496 (uudet äänet tässä paketissa: 2)",
             "   3. Hayes Ultra (uudet äänet tässä paketissa: 0)",
             "Yhdellä äänellä voi valita enintään 2 vaihtoehtoa.",
             "Äänestys on avoinna.",
         })
        EXPECT_TRUE(poll.split('\n').contains(QString::fromUtf8(line))) << line << "\n"
                                                                        << poll.toStdString();

    // No ballot stands between: the next message is #110, then the closed poll.
    typeKey(Qt::Key_S);
    EXPECT_EQ(reader()->model().message().MessageNumber, 110);
    // The box is scripted before the key, since the step from #110 to #111 reaches the last
    // message and tells so at once.
    desktop.expectMessage(QString::fromUtf8("Viimeinen viesti."));
    typeKey(Qt::Key_S);
    EXPECT_EQ(reader()->model().message().MessageNumber, 111);
    EXPECT_TRUE(shownText().contains(QString::fromUtf8("   1. Kahvi (uudet äänet tässä "
                                                       "paketissa: 1)")))
        << shownText().toStdString();
    EXPECT_TRUE(shownText().contains(QString::fromUtf8("Äänestys on suljettu.")));
}

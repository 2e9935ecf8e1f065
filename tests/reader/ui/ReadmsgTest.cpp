/*
 * Drives the reader window over message files that a test session writes to disk, and checks what
 * its panels, text pane, button palette and settings file hold afterwards. The shared fixture
 * writes a packet, builds the reader and sends it keys; a scripted desktop answers its message
 * boxes, file dialogs and program starts and records them. Answers and handlers for modal dialogs
 * must be set up before the key or click that needs them, since that call returns only when the
 * dialog has closed. Tests that need stored settings write the session first, then the settings,
 * and build the reader themselves.
 */
#include "reader/ui/Readmsg.h"
#include "platform/ProcessRunner.h"
#include "platform/Units.h"
#include "platform/ui/SSPanel.h"
#include "platform/ui/WindowPlacement.h"
#include "reader/ReaderSession.h"
#include "reader/ui/AnsiDocument.h"
#include "reader/ui/Pakki.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// Adds a clock that stands still and two colour readers to the shared window fixture. Tests that
// build a Readmsg directly do not get this clock.
struct ReadmsgTest : ReaderWindowTest<> {
    // Read by the reader's clock at each call, so a test moves time on by changing this field and
    // waits for nothing. Noon of 1 February 2024 is what the clock and date panels show as
    // "12:00:00" and "to 1.2.2024".
    QDateTime now = QDateTime(QDate(2024, 2, 1), QTime(12, 0, 0));

    // Can be called with the test's own packet. It writes the session and builds the reader in one
    // go, so there is no place in between for a setting; tests with settings repeat the steps by
    // hand.
    void open(const OmenPacket& packet = sixMessages()) {
        reader.reset(); // it holds the session's files
        session.write(packet);
        // The clock captures the fixture, not the value of now, so later changes to now reach a
        // reader that is already open.
        showReader([this](Readmsg& r) { r.setClock([this] { return now; }); });
    }
    // Reads the colour from the widget's palette, not from painted pixels, so the result does not
    // depend on what covers the panel or whether it has been repainted yet.
    QColor background(const char* name) {
        return reader->findChild<QWidget*>(name)->palette().color(QPalette::Window);
    }
    // The text colour, taken from the palette in the same way; the address panel uses it to mark
    // messages to the user.
    QColor foreground(const char* name) {
        return reader->findChild<QWidget*>(name)->palette().color(QPalette::WindowText);
    }
};

// The palette's button that switches the info mode.
constexpr int InfoButton = 12;

// A message text of count numbered lines, each line the pattern with its
// number for %1.
QString numberedLines(int count, const char* pattern = "rivi %1") {
    // Counts from 1 and puts no line end after the last line. The pane adds an empty line before
    // and after the text, so 120 lines here are counted as 122 in the line panel.
    QStringList text;
    for (int i = 1; i <= count; ++i)
        text << QString::fromUtf8(pattern).arg(i);
    return text.join("\n");
}

// The scroll bar as the application's plain style draws it, without the
// reader's own drawing of it.
QImage drawnByThePlainStyle(QScrollBar* bar) {
    // Kept so that it can be put back: setStyle does not take ownership, so the bar's own style
    // lives on while the plain one is in use.
    QStyle* own = bar->style();
    bar->setStyle(QApplication::style());
    // Grabbed between the two style changes and with the bar otherwise untouched, so size, value,
    // hover and pressed state are those of the picture it is compared with.
    const QImage plain = bar->grab().toImage();
    bar->setStyle(own);
    return plain;
}

// Opens a menu of the window's menu bar and chooses a command in it with the mouse.
void chooseFromMenu(QMainWindow* window, const char* menuName, const char* commandName) {
    // Goes through real clicks on the bar and in the menu, so a command that is hidden or cannot
    // be reached fails here, which triggering the action directly would not show. A failed ASSERT
    // leaves this helper but not the test that called it.
    QMenuBar* bar = window->menuBar();
    auto* menu = window->findChild<QMenu*>(QString::fromUtf8(menuName));
    auto* command = window->findChild<QAction*>(QString::fromUtf8(commandName));
    ASSERT_TRUE(menu && command) << menuName << " " << commandName;
    // The bar knows a menu by its menu action, so the place to click is asked for that action.
    clickOn(bar, bar->actionGeometry(menu->menuAction()).center());
    // The click opens the menu through events, and the command's place is asked from the menu only
    // once it is on the screen.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << menuName;
    clickOn(menu, menu->actionGeometry(command).center());
}

// Colours the tests expect from the panels and the pane: green and red also stand for reading and
// clipboard mode in Panel3D12, yellow for automatic browsing in Panel3D3, and grey for that
// panel's normal state.
const QColor Green(0, 255, 0), Red(255, 0, 0), Blue(0, 0, 255), Yellow(255, 255, 0),
    Grey(0xC0, 0xC0, 0xC0);

} // namespace

// Covers the state right after opening, with no key pressed: the reader stands on the first of six
// messages and in reading mode.
TEST_F(ReadmsgTest, OpeningShowsTheFirstMessageInThePanels) {
    open();
    EXPECT_EQ(reader->objectName(), "readmsg");
    EXPECT_EQ(reader->windowTitle(), "Testi-BBS | SYSOP:Sysop Testaaja | ORIGIN:TESTBBS");
    EXPECT_EQ(panel("Panel3D6"), "#11 1:YLEINEN  1-Feb-24  12:00  (-/-)  ()");
    EXPECT_EQ(panel("Panel3D7"), "Matti => Kaikki");
    EXPECT_EQ(panel("Panel3D8"), "Subj: Yksi");
    EXPECT_EQ(panel("Panel3D3"), "Uusi");
    EXPECT_EQ(panel("Panel3D5"), "Julkinen");
    EXPECT_EQ(panel("Panel3D4"), " 1/ 6");
    // The bar shows the place among the messages as a rounded percentage: 1 of 6 is 16.67, so 17.
    EXPECT_EQ(reader->findChild<SSPanel*>("Panel3D10")->floodPercent(), 17);
    // One line of text counts as three, because the pane puts an empty line before and after it,
    // as the text checked below shows.
    EXPECT_EQ(panel("Panel3D11"), "Rivi:1/3");
    EXPECT_EQ(panel("Panel3D1"), "12:00:00");
    EXPECT_EQ(panel("Panel3D2"), "to 1.2.2024");
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nensimmäinen\n"));
    EXPECT_EQ(background("Panel3D12"), Green);
    EXPECT_EQ(background("Panel3D3"), Grey);
    EXPECT_EQ(foreground("Panel3D7"), Blue); // HeaderFontCol 16711680
}

// Each panel follows the message moved to by the keys, also back to one
// already shown and past one whose text is the same as the one before:
// nothing keeps what an earlier message put there.
TEST_F(ReadmsgTest, EveryPanelFollowsTheMessageMovedToByTheKeys) {
    OmenPacket p = sixMessages();
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QString("rivi %1").arg(i);
    p.messages[0].text = lines.join("\n");
    // Makes the second message an answer to #11, so its header must carry the arrow text and the
    // headers of the other messages must not.
    p.messages[1].reference = 11;
    // Two neighbours with the same text: a pane that skipped the update for equal text could keep
    // the caret or scroll of the one before.
    p.messages[1].text = p.messages[2].text = "sama teksti";
    open(p);
    QScrollBar* bar = pane()->verticalScrollBar();
    // Scrolls the long first message before leaving it. Without this, the later checks that it is
    // shown from its top would pass even if the old scroll place came back.
    QTest::keyClick(pane(), Qt::Key_PageDown);
    ASSERT_GT(bar->value(), 0);
    ASSERT_NE(panel("Panel3D11"), "Rivi:1/122");

    // What the window must show after one key. The steps build on each other, so the order of the
    // table is part of the test.
    struct Shown {
        Qt::Key key;
        const char* header; // the start of Panel3D6
        bool answers11;
        const char *address, *subject, *status, *type, *position, *lines, *body;
        int percent;
        QColor addressColour;
    };
    // A message reads "Uusi" on its first visit and "Luettu" when come back to: #11 and #12 change
    // between their rows. The percentages are the place out of six, rounded: 2/6 gives 33, 4/6
    // gives 67, 5/6 gives 83. The address is red for both "Åke Testaaja" and "ÅKE TESTAAJA", so
    // letter case does not matter. The last message is reached by End, which brings up no box.
    const Shown steps[] = {
        {Qt::Key_Right, "#12 1:YLEINEN", true, "Liisa => Matti", "Subj: Kaksi", "Uusi", "Julkinen",
         " 2/ 6", "Rivi:1/3", "\nsama teksti\n", 33, Blue},
        {Qt::Key_Right, "#13 1:YLEINEN", false, "Matti => Åke Testaaja", "Subj: Kolme", "Uusi",
         "Julkinen", " 3/ 6", "Rivi:1/3", "\nsama teksti\n", 50, Red},
        {Qt::Key_Right, "#14 2:OHJELMAT", false, "Pekka => Kaikki", "Subj: Neljä", "Uusi",
         "Julkinen/SysOp", " 4/ 6", "Rivi:1/3", "\nneljäs\n", 67, Blue},
        {Qt::Key_Home, "#11 1:YLEINEN", false, "Matti => Kaikki", "Subj: Yksi", "Luettu",
         "Julkinen", " 1/ 6", "Rivi:1/122", nullptr, 17, Blue},
        {Qt::Key_End, "#16 2:OHJELMAT", false, "Pekka => Liisa", "Subj: Kuusi", "Uusi",
         "Julkinen/SysOp", " 6/ 6", "Rivi:1/3", "\nkuudes\n", 100, Blue},
        {Qt::Key_Left, "#15 2:OHJELMAT", false, "Liisa => ÅKE TESTAAJA", "Subj: Viisi", "Uusi",
         "Julkinen/SysOp", " 5/ 6", "Rivi:1/3", "\nviides\n", 83, Red},
        {Qt::Key_Home, "#11 1:YLEINEN", false, "Matti => Kaikki", "Subj: Yksi", "Luettu",
         "Julkinen", " 1/ 6", "Rivi:1/122", nullptr, 17, Blue},
        {Qt::Key_Right, "#12 1:YLEINEN", true, "Liisa => Matti", "Subj: Kaksi", "Luettu",
         "Julkinen", " 2/ 6", "Rivi:1/3", "\nsama teksti\n", 33, Blue},
    };
    for (const Shown& s : steps) {
        key(s.key);
        // Serves both as the expected position text and as the label that tells in a failure which
        // step it was.
        const QString at = QString::fromUtf8(s.position);
        EXPECT_TRUE(panel("Panel3D6").startsWith(QString::fromUtf8(s.header))) << at.toStdString();
        EXPECT_EQ(panel("Panel3D6").contains(QString::fromUtf8("↑ vastaus viestiin #11")),
                  s.answers11)
            << at.toStdString();
        EXPECT_EQ(panel("Panel3D7"), QString::fromUtf8(s.address)) << at.toStdString();
        EXPECT_EQ(foreground("Panel3D7"), s.addressColour) << at.toStdString();
        EXPECT_EQ(panel("Panel3D8"), QString::fromUtf8(s.subject)) << at.toStdString();
        EXPECT_EQ(panel("Panel3D3"), QString::fromUtf8(s.status)) << at.toStdString();
        EXPECT_EQ(panel("Panel3D5"), QString::fromUtf8(s.type)) << at.toStdString();
        EXPECT_EQ(panel("Panel3D4"), at);
        EXPECT_EQ(panel("Panel3D11"), QString::fromUtf8(s.lines)) << at.toStdString();
        EXPECT_EQ(reader->findChild<SSPanel*>("Panel3D10")->floodPercent(), s.percent)
            << at.toStdString();
        // A null body stands for the 120-line text built above, which is compared with the empty
        // line the pane puts at each end.
        if (s.body)
            EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8(s.body)) << at.toStdString();
        else
            EXPECT_EQ(pane()->toPlainText(), "\n" + lines.join("\n") + "\n");
        // A message is shown from its top, with the caret at its start.
        EXPECT_EQ(bar->value(), 0) << at.toStdString();
        EXPECT_EQ(pane()->textCursor().position(), 0) << at.toStdString();
        EXPECT_FALSE(pane()->textCursor().hasSelection()) << at.toStdString();
    }
}

// The pane's scroll bar is drawn clipped to itself; what it shows is what
// the application's own style draws for it, slider and arrows, for every
// message moved to, long and short, forwards and back.
TEST_F(ReadmsgTest, ThePanesScrollBarLooksAsTheStyleDrawsItForEveryMessage) {
    // The lengths are chosen so that moving between messages changes the slider: 120, 40 and 400
    // lines, with the short second message in between, which has nothing to scroll.
    OmenPacket p = sixMessages();
    p.messages[0].text = numberedLines(120);
    p.messages[2].text = numberedLines(40);
    p.messages[3].text = numberedLines(400);
    open(p);
    QScrollBar* bar = pane()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The line panel is left unchecked after Page Down, since the line reached depends on how many
    // lines the window holds.
    const struct {
        Qt::Key key;
        const char *position, *lines;
    } steps[] = {{Qt::Key_Home, " 1/ 6", "Rivi:1/122"}, {Qt::Key_Right, " 2/ 6", "Rivi:1/3"},
                 {Qt::Key_Right, " 3/ 6", "Rivi:1/42"}, {Qt::Key_Right, " 4/ 6", "Rivi:1/402"},
                 {Qt::Key_Left, " 3/ 6", "Rivi:1/42"},  {Qt::Key_PageDown, " 3/ 6", nullptr},
                 {Qt::Key_Home, " 1/ 6", "Rivi:1/122"}};
    int withSlider = 0;
    for (const auto& s : steps) {
        key(s.key);
        const QString at = QString::fromUtf8(s.position);
        EXPECT_EQ(panel("Panel3D4"), at);
        if (s.lines) {
            EXPECT_EQ(panel("Panel3D11"), QString::fromUtf8(s.lines)) << at.toStdString();
        }
        // Counts the steps where there is something to scroll. Message 2 has three lines and adds
        // nothing; the other six steps show 42 lines or more. The check after the loop keeps the
        // comparison from passing on bars that had no slider at all.
        withSlider += bar->maximum() > 0;
        // The reader's own drawing is grabbed before the helper switches the style, so it is the
        // picture left by the move to this message.
        const QImage shown = bar->grab().toImage();
        EXPECT_EQ(shown, drawnByThePlainStyle(bar)) << at.toStdString();
    }
    EXPECT_GE(withSlider, 5); // the slider was drawn at several lengths and places
}

// The bar keeps the groove it drew last only while nothing the groove shows
// has changed: a smaller window, the slider under the mouse or pressed, a
// message with no slider and a bar of another colour look as the plain
// style draws them.
TEST_F(ReadmsgTest, ThePanesScrollBarFollowsItsSizeStateAndColours) {
    OmenPacket p = sixMessages();
    p.messages[0].text = numberedLines(120);
    open(p);
    QScrollBar* bar = pane()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0);
    // Kept to the end of the test, where the bar in another colour must differ from it.
    const QImage first = bar->grab().toImage();
    EXPECT_EQ(first, drawnByThePlainStyle(bar));

    // A resize reaches the bar through events, so the test waits until the bar is really shorter
    // than this before it grabs a picture.
    const int tall = bar->height();
    reader->resize(reader->width(), reader->height() - 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->height() < tall; }));
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->grab().toImage(), drawnByThePlainStyle(bar)) << "smaller";

    // The message stands at its top, so the slider begins right under the up arrow. The arrow is
    // taken to be as high as the bar is wide; four pixels more lands on the slider.
    const QPoint onSlider(bar->width() / 2, bar->width() + 4); // below the up arrow
    QTest::mouseMove(bar, onSlider);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->underMouse(); }));
    // Lets the change caused by the mouse's arrival be handled before the picture is taken.
    QApplication::processEvents();
    const QImage hovered = bar->grab().toImage();
    EXPECT_EQ(hovered, drawnByThePlainStyle(bar)) << "under the mouse";
    QTest::mousePress(bar, Qt::LeftButton, {}, onSlider);
    // Proves that the press hit the slider and not an arrow or the groove; otherwise the pressed
    // picture would be of another state.
    ASSERT_TRUE(bar->isSliderDown());
    const QImage pressed = bar->grab().toImage();
    // If the two states looked alike, the comparison with the plain style could not tell a stale
    // picture from a fresh one.
    EXPECT_NE(pressed, hovered);
    EXPECT_EQ(pressed, drawnByThePlainStyle(bar)) << "pressed";
    // Released before the mouse leaves, since a move with the button down would drag the slider
    // and change its place.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, onSlider);
    QTest::mouseMove(pane()->viewport(), pane()->viewport()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([bar] { return !bar->underMouse(); }));
    QApplication::processEvents();
    EXPECT_EQ(bar->grab().toImage(), drawnByThePlainStyle(bar)) << "left by the mouse";

    // Goes to the short second message, where the bar has a range of zero and no slider to draw.
    key(Qt::Key_Right);
    ASSERT_EQ(panel("Panel3D4"), QString(" 2/ 6"));
    ASSERT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->grab().toImage(), drawnByThePlainStyle(bar)) << "no slider";

    QPalette other = bar->palette();
    other.setColor(QPalette::Button, QColor(0x40, 0x80, 0x40));
    other.setColor(QPalette::Window, QColor(0x40, 0x80, 0x40));
    bar->setPalette(other);
    // The colours were changed while the bar had no slider; going back to the long message has
    // both slider and groove drawn in them.
    key(Qt::Key_Left);
    ASSERT_EQ(panel("Panel3D4"), QString(" 1/ 6"));
    const QImage green = bar->grab().toImage();
    EXPECT_NE(green, first);
    EXPECT_EQ(green, drawnByThePlainStyle(bar)) << "another colour";
}

// The lines of a message's first screen keep their shaped glyphs from the
// layout, so that painting them does not shape them again; the lines past
// the first screen of a long message keep nothing. Moved to by the keys,
// long and short messages, forwards and back, the pane shows the text.
TEST_F(ReadmsgTest, TheFirstScreenOfEveryMessageKeepsItsShapedLines) {
    OmenPacket p = sixMessages();
    // The number stands in the line so that the last line of each message can be told from the
    // others when the text is checked.
    const char* const line = "rivi %1: tavallista tekstiä, joka luetaan rivi riviltä";
    p.messages[0].text = numberedLines(300, line);
    p.messages[1].text = numberedLines(3, line);
    p.messages[2].text = numberedLines(60, line);
    open(p);
    QPlainTextEdit* body = pane();
    // Whole lines that fit in the pane. It is measured rather than fixed, because it depends on
    // the font and the window on the machine that runs the test.
    const int screenLines = body->viewport()->height() / body->fontMetrics().lineSpacing();
    ASSERT_GT(screenLines, 2);
    ASSERT_LT(screenLines, 250); // the first message is longer than a screen
    const struct {
        Qt::Key key;
        const char* position;
        int lines;
    } steps[] = {{Qt::Key_Home, " 1/ 6", 300},
                 {Qt::Key_Right, " 2/ 6", 3},
                 {Qt::Key_Right, " 3/ 6", 60},
                 {Qt::Key_Left, " 2/ 6", 3},
                 {Qt::Key_Home, " 1/ 6", 300}};
    for (const auto& s : steps) {
        // Home on the first step stays on the message already open, so the state after opening is
        // checked by the same code as the moves.
        key(s.key);
        const QString at = QString::fromUtf8(s.position);
        ASSERT_EQ(panel("Panel3D4"), at);
        QTextDocument* document = body->document();
        EXPECT_EQ(document->blockCount(), s.lines + 2) << at.toStdString(); // the head lines
        // Looks for the line with the highest number, so a pane that laid out the first screen but
        // dropped the rest of the text would fail.
        EXPECT_TRUE(body->toPlainText().contains(
            QString("rivi %1: tavallista tekstiä, joka luetaan rivi riviltä").arg(s.lines)))
            << at.toStdString();
        // The block at the pane's upper left corner; it must be block 0, as the lines counted
        // below are those on the screen only if the message stands at its top.
        const QTextBlock first = body->cursorForPosition(QPoint(0, 0)).block(); // the top line
        EXPECT_EQ(first.blockNumber(), 0) << at.toStdString();
        int kept = 0;
        // Stops at the end of a short message: three lines make five blocks, and the count ends
        // there even when the screen holds more.
        for (QTextBlock b = first; b.isValid() && kept < qMin(screenLines, s.lines + 2);
             b = b.next(), ++kept)
            EXPECT_TRUE(b.layout()->cacheEnabled()) << at.toStdString() << " line " << kept;
        // Looks well past the first screen, at twice its height, so the test does not fix how far
        // below the visible lines the reader may go. With 20 lines on a screen, block 42 is
        // checked for the messages of 300 and 60 lines, and the one of 3 lines is passed over.
        if (s.lines > 2 * screenLines + 2) {
            const QTextBlock past = document->findBlockByNumber(2 * screenLines + 2);
            EXPECT_FALSE(past.layout()->cacheEnabled()) << at.toStdString();
        }
        EXPECT_EQ(panel("Panel3D11"), QString("Rivi:1/%1").arg(s.lines + 2)) << at.toStdString();
    }
}

// Opening can fail in two ways that end differently: with the message file missing, the index file
// stays and the terminator is not called; with a damaged index, the index file goes and the
// terminator is called once. In both cases one box is shown, the palette stays hidden and the
// stored place is kept.
TEST_F(ReadmsgTest, AFailedOpeningShowsNoPaletteAndKeepsThePlace) {
    const struct {
        const char* what;
        bool removeMessageFile;
    } cases[] = {{"missing message file", true}, {"damaged index at the last-read message", false}};
    for (const auto& c : cases) {
        ReaderSession s;
        s.write(sixMessages());
        // A place other than the first message, so that a reader that stored its starting state on
        // closing would be noticed.
        ASSERT_TRUE(s.ini().write("Testi-BBS", "lastread", " 4"));
        if (c.removeMessageFile)
            QFile::remove(messageFilePath(s.dir.path(), "01"));
        else // message 4 ends past the end of the file
            s.index.IndexText.replace(4 * IndexRecordSize, 8, "7FFFFFFF");
        ScriptedDesktop d;
        // Queued before the opening, because the box comes from within open() and waits for its
        // answer there.
        d.answerMessage(MsgAnswer::Ok);
        Readmsg r(s.state, d, s.shared());
        int ended = 0;
        // Counts the calls and closes the reader, so the window is closed from inside its own
        // open() in the damaged case.
        r.setTerminator([&] {
            ++ended;
            r.close();
        });
        r.show();
        EXPECT_FALSE(r.open()) << c.what;
        EXPECT_EQ(ended, c.removeMessageFile ? 0 : 1) << c.what;
        EXPECT_FALSE(r.palette()->isVisible()) << c.what;
        ASSERT_EQ(d.messages().size(), 1) << c.what;
        // A damaged index is deleted once its box has been answered.
        EXPECT_EQ(QFile::exists(QDir(s.dir.path()).filePath("INDEX01.ZUV")), c.removeMessageFile)
            << c.what;
        // Closing normally stores the reading place and the palette's settings. After a failed
        // opening it must leave the 4 written above and must not store the palette as switched
        // off.
        r.close();
        EXPECT_EQ(s.ini().read("Testi-BBS", "lastread").trimmed(), "4") << c.what;
        EXPECT_EQ(s.ini().read("Pakki", "active", "-1"), "-1") << c.what;
    }
}

// One chain of keys, each expected number following from the message before it. S, Right and Space
// go forward, D and Left back. From message 1, R goes to 4, the first of the second area, and P
// from there to 5, the next one addressed to the user.
TEST_F(ReadmsgTest, CommandKeysInReadingMode) {
    open();
    const struct {
        Qt::Key key;
        int expected;
    } steps[] = {{Qt::Key_S, 2},    {Qt::Key_Right, 3}, {Qt::Key_Space, 4}, {Qt::Key_D, 3},
                 {Qt::Key_Left, 2}, {Qt::Key_End, 6},   {Qt::Key_Home, 1},  {Qt::Key_N, 6},
                 {Qt::Key_1, 1},    {Qt::Key_R, 4},     {Qt::Key_P, 5}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(current(), s.expected) << QTest::toString(s.key);
    }
    EXPECT_EQ(panel("Panel3D4"), " 5/ 6");
    EXPECT_EQ(foreground("Panel3D7"), Red); // PostFontCol 255: to the user
    // The pane must still have the keyboard after the moves, or the next command key would go
    // elsewhere.
    EXPECT_TRUE(pane()->hasFocus());

    // V starts a reply; Esc in its subject question ends it.
    QString asked;
    // Must be set before V is pressed: the key call does not return until the question has closed,
    // and the handler is what closes it. For the same reason the title can be kept in a local
    // variable.
    onNextModal(
        [&](QWidget* w) {
            asked = w->windowTitle();
            QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        },
        "inputpoksi");
    key(Qt::Key_V);
    EXPECT_EQ(asked, "Vastaus -> Liisa -> OHJELMAT");
    EXPECT_EQ(current(), 5);
    // Neither the moves nor the cancelled reply brought up a message box.
    EXPECT_TRUE(desktop.calls().isEmpty());
}

TEST_F(ReadmsgTest, ClipboardModeLeavesKeysToThePane) {
    open();
    // C switches from reading mode to clipboard mode, which Panel3D12 tells by turning from green
    // to red.
    key(Qt::Key_C);
    EXPECT_FALSE(reader->readingMode());
    EXPECT_EQ(background("Panel3D12"), Red);
    // In reading mode these keys would move to another message, and X would close the window; here
    // the message and the window must stay.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_S, Qt::Key_End, Qt::Key_X})
        key(k);
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(reader->isVisible());
    key(Qt::Key_C); // C in clipboard mode switches twice
    EXPECT_FALSE(reader->readingMode());
    EXPECT_EQ(background("Panel3D12"), Red);

    // Selects the text line alone: Ctrl+Home goes to the start, Down passes the empty first line,
    // and Shift+End takes the rest of the line without its line end. Copying it also returns to
    // reading mode.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_End, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(desktop.clipboardText(), QString::fromUtf8("ensimmäinen"));
    EXPECT_TRUE(reader->readingMode());
    EXPECT_EQ(background("Panel3D12"), Green);

    key(Qt::Key_C, Qt::ControlModifier); // from reading mode: into clipboard mode
    EXPECT_FALSE(reader->readingMode());
    // A click on the mode panel is the other way back to reading mode, and it needs no selection.
    QTest::mouseClick(reader->findChild<QWidget*>("Panel3D12"), Qt::LeftButton);
    EXPECT_TRUE(reader->readingMode());
}

TEST_F(ReadmsgTest, ShiftRightExtendsTheSelectionInReadingMode) {
    open();
    // Right moves to the next message when pressed alone, so with Shift it has to be left to the
    // pane. Down goes first to the line with text, where two steps select "en" of "ensimmäinen".
    key(Qt::Key_Down);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(pane()->textCursor().selectedText(), "en");
    EXPECT_EQ(panel("Panel3D11"), "Rivi:2/3");
}

// In reading mode the right button goes forward and the left one back: 1 to 3, then to 2. In
// clipboard mode the clicks belong to the pane for placing the caret and selecting, so the message
// stays.
TEST_F(ReadmsgTest, MouseButtonsMoveInReadingModeOnly) {
    open();
    QWidget* view = pane()->viewport();
    QTest::mouseClick(view, Qt::RightButton);
    QTest::mouseClick(view, Qt::RightButton);
    EXPECT_EQ(current(), 3);
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(current(), 2);
    key(Qt::Key_C);
    QTest::mouseClick(view, Qt::RightButton);
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(current(), 2);
}

TEST_F(ReadmsgTest, PageDownKeepsItsScrollAfterTheKeyRelease) {
    // The second message is there so that a page key mistaken for a move would change the current
    // message instead of having nowhere to go.
    OmenPacket p;
    p.area(1, "A");
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QString("rivi %1").arg(i);
    p.message(1, 1, "X", "Y", "Subj: pitkä", lines.join("\n"));
    p.message(2, 1, "X", "Y", "Subj: toinen", "lyhyt");
    open(p);
    EXPECT_EQ(panel("Panel3D11"), "Rivi:1/202");
    QScrollBar* bar = pane()->verticalScrollBar();
    // Press and release are sent apart, since the release is handled too and must not bring the
    // pane back to the caret's line or the top.
    QTest::keyPress(pane(), Qt::Key_PageDown);
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);
    QTest::keyRelease(pane(), Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), scrolled);
    // The line panel has to follow the scrolling; the exact line depends on the window's height,
    // so just the change and the total of 202 are checked.
    EXPECT_NE(panel("Panel3D11"), "Rivi:1/202");
    EXPECT_TRUE(panel("Panel3D11").endsWith("/202"));
    EXPECT_EQ(current(), 1);

    // The palette's page buttons scroll the same way.
    const QString line = panel("Panel3D11");
    // Button 17 pages down and 18 up. The events are processed after each click, so that the
    // scrolling has taken place before the bar is read.
    clickOn(reader->palette()->button(17));
    QCoreApplication::processEvents();
    const int further = bar->value();
    EXPECT_GT(further, scrolled);
    const QString lower = panel("Panel3D11");
    EXPECT_NE(lower, line);
    clickOn(reader->palette()->button(18));
    QCoreApplication::processEvents();
    EXPECT_LT(bar->value(), further);
    EXPECT_NE(panel("Panel3D11"), lower);
    EXPECT_EQ(current(), 1);
}

TEST_F(ReadmsgTest, Rot13IsUndoneByAKey) {
    open();
    // Goes through the menu by its keys, as the command has no key of its own in this test.
    const auto rot13 = [this] { choose(Qt::Key_L, {Qt::Key_3}); }; // "ROT 1&3 -salakieli"
    rot13();
    // Letters move 13 places and others stay: "ensimmäinen" becomes "rafvzzävara", with ä
    // unchanged. Latin-1 holds that ä as the byte E4.
    EXPECT_EQ(pane()->toPlainText().toLatin1(), "\nrafvzz\xe4vara\n");
    rot13();
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nensimmäinen\n"));
    // Turned on a third time so that there is something to undo: a plain key in the pane, here
    // Down, brings the readable text back.
    rot13();
    key(Qt::Key_Down);
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nensimmäinen\n"));
}

// Follows text in the PC character set from the stored bytes to the title, the header panels and
// the pane.
TEST_F(ReadmsgTest, PcSetGraphicsShowAsDrawn) {
    OmenPacket p = sixMessages(8);
    // The stored bytes themselves: a code page 437 box around PC letters and a sigma.
    p.messages[0].charset = 9;
    // fromLatin1 makes one character of each byte with the same value, so the string carries the
    // bytes as they are. The byte E4 is the telling one: it is ä in Latin-1 but a sigma in the PC
    // set, where ä is 84.
    p.messages[0].text =
        QString::fromLatin1("\xDA\xC4\xC4\xBF\n\xB3J\x84\xE4\xB3\n\xC0\xC4\xC4\xD9");
    p.messages[0].sender = QString::fromLatin1("\xB1J\x84rjest\x84j\x84\xB1");
    p.messages[0].subject = QString::fromLatin1("Subj: \xCD\xCD Kes\x84 \xCD\xCD");
    p.bbsName = QString::fromLatin1("Kellarin \x8E\x84nilinja"); // as a PC BBS spells it
    open(p);
    EXPECT_TRUE(reader->windowTitle().startsWith(QString::fromUtf8("Kellarin Äänilinja")))
        << reader->windowTitle().toStdString();
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\n┌──┐\n│JäΣ│\n└──┘\n"));
    EXPECT_TRUE(child<QLabel>(reader.get(), "Panel3D7")
                    ->text()
                    .startsWith(QString::fromUtf8("▒Järjestäjä▒ => ")));
    EXPECT_EQ(child<QLabel>(reader.get(), "Panel3D8")->text(),
              QString::fromUtf8("Subj: ══ Kesä ══"));
    // The cipher touches plain letters only: J becomes W, while ä, the sigma and the box lines
    // stay.
    choose(Qt::Key_L, {Qt::Key_3});
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\n┌──┐\n│WäΣ│\n└──┘\n"));
}

// The same message is seen drawn and raw in turn, and the colours the drawing gives the pane must
// go away when a plain message follows.
TEST_F(ReadmsgTest, AnsiMessagesAreDrawnAndGTurnsToTheRawBytes) {
    OmenPacket p = sixMessages(8);
    p.messages[1].charset = 9;
    // Bright red for the word, then a reset, a full block, and a move two columns to the right
    // before the last mark. The move has to appear as two spaces in the drawn text.
    p.messages[1].text = QString::fromLatin1("\x1b[1;31mPuna\x1b[0m \xDB\x1b[2C!");
    open(p);
    const QColor normalText = pane()->palette().color(QPalette::Text);
    ASSERT_EQ(normalText, Green);
    key(Qt::Key_Right);
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nPuna █  !\n"));
    EXPECT_EQ(pane()->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(pane()->palette().color(QPalette::Text), QColor(0xAAAAAA));
    // Block 1 is the first line of text, after the empty one. A cursor reports the format of the
    // character before it, so it steps right once to read that of the first letter.
    QTextCursor at(pane()->document()->findBlockByNumber(1));
    at.movePosition(QTextCursor::Right);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0xFF5555)); // bold red is bright
    // The last mark comes after the reset, so it has the screen's normal grey and not the red.
    at.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0xAAAAAA));

    key(Qt::Key_G);
    // The raw view shows the escape codes as characters, but the block byte is still turned into
    // its drawn form: the character set applies in both views.
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\n\x1b[1;31mPuna\x1b[0m █\x1b[2C!\n"));
    EXPECT_EQ(pane()->palette().color(QPalette::Text), normalText);
    key(Qt::Key_Left);
    key(Qt::Key_Right); // the raw view stays while moving between messages
    EXPECT_TRUE(pane()->toPlainText().contains(QLatin1String("\x1b[1;31m")));
    key(Qt::Key_G);
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nPuna █  !\n"));
    key(Qt::Key_Left); // a plain message is shown in the reader's own font and colours
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nensimmäinen\n"));
    EXPECT_EQ(pane()->palette().color(QPalette::Text), normalText);
    // Looks at the format of the text itself: colours left over from the drawn message would sit
    // there and not in the pane's palette.
    QTextCursor plain(pane()->document()->findBlockByNumber(1));
    plain.movePosition(QTextCursor::Right);
    EXPECT_FALSE(plain.charFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(plain.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    // Compares the fonts really in use, since the family asked for may be replaced by another on
    // this machine.
    EXPECT_EQ(QFontInfo(plain.charFormat().font()).family(), QFontInfo(pane()->font()).family());
}

// L saves the pane's text; in the PC set a box drawn by the BBS goes back as
// its own bytes, and a set that cannot hold it saves nothing.
TEST_F(ReadmsgTest, SavingWritesThePaneInTheChosenSet) {
    OmenPacket p = sixMessages(8);
    p.messages[0].charset = 9; // the stored bytes themselves
    p.messages[0].text = QString::fromLatin1("\xDA\xC4\xBF J\x84rjest\x84j\x84");
    open(p);
    // Removed with its contents when the test ends, so the saved file leaves nothing behind.
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath("viesti.txt");

    // Makes one save with L: the question about the header, the file dialog, and then the choice
    // of character set. The refusal is queued only when one is given, so an unexpected box is not
    // answered by a leftover.
    const auto save = [&](MsgAnswer header, const char* option, const QString& refusal = {}) {
        desktop.answerMessage(header);
        if (!refusal.isEmpty())
            desktop.expectMessage(refusal);
        desktop.answerFile(file);
        onNextModal(
            [option](QWidget* w) {
                // A radio button answers on its indicator and caption, at its left.
                QRadioButton* set = child<QRadioButton>(w, option);
                QTest::mouseClick(set, Qt::LeftButton, {}, QPoint(4, set->height() / 2));
                clickOn(child<QPushButton>(w, "buttonOk"));
            },
            "charsetter");
        key(Qt::Key_L);
    };
    save(MsgAnswer::No, "optionIbm");
    // The box comes back as DA C4 BF and ä as 84, the bytes the message was stored with. Line ends
    // are written as CR LF, and one more follows the pane's text.
    EXPECT_EQ(readFile(file), "\r\n\xDA\xC4\xBF J\x84rjest\x84j\x84\r\n\r\n");
    const auto& question = desktop.calls()[0];
    EXPECT_EQ(question.title, "Viestin talletus");
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_TRUE(question.text.startsWith(QString::fromUtf8(
        "Talletetaanko tämä otsikko\r\nviestisi alkuun ?\r\n\r\nBBS:  Testi-BBS\r\n#11 ")));
    // The folder is remembered for the next save, without the file's name and with the platform's
    // own separators.
    EXPECT_EQ(session.ini().read("USER", "SaveMsg"), QDir::toNativeSeparators(out.path()));

    // With the header, and in the ISO set, which has no box drawing.
    QFile::remove(file);
    // The first save's file has been removed and its calls are forgotten, so what is found below
    // comes from the second save alone.
    desktop.clear();
    save(MsgAnswer::Yes, "optionIso",
         QString::fromUtf8("Valittu merkistö ei tunne merkkejä ┌─┐. Viestiä ei tallennettu."));
    // The check of the character set has to come before the file is opened for writing, or an
    // empty or partial file would be left here.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(desktop.calls().size(), 3); // question, file dialog, refusal
    EXPECT_EQ(desktop.calls()[1].kind, "save");

    // Cancel asks nothing more.
    desktop.clear();
    // Cancel on the header question ends the command: that question is the single call recorded.
    desktop.answerMessage(MsgAnswer::Cancel);
    key(Qt::Key_L);
    EXPECT_EQ(desktop.calls().size(), 1);
}

// The reader's boxes are shown with their icon and title.
TEST_F(ReadmsgTest, TheLastMessageBoxIsToldWithItsIconAndTitle) {
    open();
    // The box comes with the last message on the screen, not the one before.
    QString positionUnderTheBox, subjectUnderTheBox;
    // The function runs while the box is up, which is the one moment to see what stands behind it;
    // after the key returns the panels would be right even if they had been updated too late.
    desktop.expectMessage("Viimeinen viesti.", [&] {
        positionUnderTheBox = panel("Panel3D4");
        subjectUnderTheBox = panel("Panel3D8");
    });
    // Five moves take the reader from 1 to 6. The single call checked below shows that the moves
    // before the last one brought up nothing.
    for (int n = 2; n <= 6; ++n)
        key(Qt::Key_Right);
    EXPECT_EQ(positionUnderTheBox, " 6/ 6");
    EXPECT_EQ(subjectUnderTheBox, panel("Panel3D8"));
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text, "Viimeinen viesti.");
    EXPECT_EQ(desktop.calls()[0].title, "Testi-BBS");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Information);
    EXPECT_EQ(panel("Panel3D4"), " 6/ 6");
    // Goes back to 5 and comes to the last message again by End; the number of messages stays at
    // one.
    key(Qt::Key_Left);
    key(Qt::Key_End); // the last message by End: nothing to tell
    EXPECT_EQ(current(), 6);
    EXPECT_EQ(desktop.messages().size(), 1);
}

// Yes to the long message's question starts Write on its whole text,
// maximized and not waited for; a Write that cannot be started is told,
// and the question does not come back.
TEST_F(ReadmsgTest, ALongMessageOpensInWriteOnYes) {
    OmenPacket p = sixMessages();
    // Long enough to bring up the question. The word at the end shows whether the whole text
    // reached the file or was cut off.
    p.messages[1].text = QString(40000, QLatin1Char('x')) + "LOPPU";
    open(p);
    desktop.answerMessage(MsgAnswer::Yes);
    // The scripted start fails as if the program did not exist, so one run covers the question,
    // the way Write is started and the report of the failure.
    ProgramStart missing;
    missing.notFound = true;
    missing.error = QString::fromUtf8("Ohjelmaa write.exe ei löytynyt.");
    desktop.answerProgram(missing);
    desktop.expectMessage(missing.error);
    key(Qt::Key_Right);
    EXPECT_EQ(current(), 2);
    ASSERT_EQ(desktop.calls().size(), 2);
    EXPECT_TRUE(desktop.calls()[0].text.startsWith(QString::fromUtf8("Viesti on pitkä.")));
    EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::YesNo);
    // No is the default, so Enter pressed in haste does not start another program.
    EXPECT_EQ(desktop.calls()[0].defaultAnswer, MsgAnswer::No);
    EXPECT_EQ(desktop.calls()[1].icon, MsgIcon::Exclamation);
    ASSERT_EQ(desktop.programCalls().size(), 1);
    EXPECT_EQ(desktop.programCalls()[0].commandLine, "write.exe temp.txt");
    EXPECT_EQ(desktop.programCalls()[0].workDir, session.dir.path()); // where temp.txt is
    EXPECT_EQ(desktop.programCalls()[0].state, WindowState::Maximized);
    EXPECT_FALSE(desktop.programCalls()[0].waited);
    // The whole text, to its end mark.
    const QByteArray opened = readFile(path("temp.txt"));
    // The file begins with the message's header, not with its text: the number must stand within
    // the first six bytes.
    EXPECT_TRUE(opened.left(6).contains("#12 "));
    EXPECT_TRUE(opened.contains(QString(40000, QLatin1Char('x')).toLatin1() + "LOPPU\r\n\x03\r\n"));

    // Leaves the message and comes back. The count of calls must stay at two, though Write never
    // got to show the text.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_EQ(desktop.calls().size(), 2);
}

// With the stored mode "0" the label reads QWK in red; when the key is left out of the settings it
// reads OMEN in blue. A new session for each case keeps the first one's setting from reaching the
// second.
TEST_F(ReadmsgTest, FormatLabelFollowsLastUsedMode) {
    for (const char* mode : {"0", ""}) {
        ReaderSession s;
        s.write(sixMessages());
        if (*mode) {
            ASSERT_TRUE(s.ini().write("Testi-BBS", "lastusedmode", mode));
        }
        ScriptedDesktop d;
        Readmsg r(s.state, d, s.shared());
        ASSERT_TRUE(r.open());
        QLabel* label = r.findChild<QLabel*>("Panel3D14");
        EXPECT_EQ(label->text(), *mode ? "QWK" : "OMEN");
        EXPECT_EQ(label->palette().color(QPalette::WindowText), *mode ? Red : Blue);
    }
}

// In the window's first size the status row holds its panels side by
// side: the position panel has room for two seven-digit numbers.
TEST_F(ReadmsgTest, ThePositionPanelHoldsSevenDigitNumbers) {
    OmenPacket p = sixMessages();
    // Adds messages after the first six up to 2037 in all, numbered on from #16, so that the place
    // and the total both have four digits.
    for (int n = 7; n <= 2037; ++n)
        p.message(10 + n, 1, "Matti", "Kaikki", "Subj: Numero", QStringLiteral("viesti %1").arg(n));
    session.write(p);
    ASSERT_TRUE(session.ini().write("Testi-BBS", "lastread", " 1254"));
    // Built by hand because the reading place has to be in the settings before the reader opens,
    // and open() leaves no room for that.
    reader = std::make_unique<Readmsg>(session.state, desktop, session.shared());
    reader->show();
    ASSERT_TRUE(reader->open());
    EXPECT_EQ(reader->width(), twipsToPixels(9660, logicalDpi()));
    auto* position = child<QLabel>(reader.get(), "Panel3D4");
    EXPECT_EQ(position->text(), " 1254/ 2037");
    // Measures the text in the label's own font against the space inside its frame. The label is
    // not changed, so numbers larger than this packet has can be tried.
    const auto fits = [](const QLabel* label, const QString& text) {
        return label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
    };
    for (const char* text : {" 1254/ 2037", " 4001/ 50000", " 9999999/ 9999999"})
        EXPECT_TRUE(fits(position, text)) << text;
    EXPECT_TRUE(fits(child<QLabel>(reader.get(), "Panel3D3"), "Poistettu"));
    // Left to right, none over its neighbour, the last inside the window.
    const char* row[] = {"Panel3D1", "Panel3D2",  "Panel3D3",  "Panel3D5",
                         "Panel3D4", "Panel3D10", "Panel3D11", "Panel3D12"};
    // Compares neighbours only, which is enough for the whole row: if each panel ends before the
    // next begins, no two can overlap.
    for (size_t i = 1; i < std::size(row); ++i)
        EXPECT_LT(child<QWidget>(reader.get(), row[i - 1])->geometry().right(),
                  child<QWidget>(reader.get(), row[i])->x())
            << row[i];
    // QRect::right() is the last column inside the rectangle, x plus width minus one, so the limit
    // is the window's width less one as well.
    EXPECT_LE(child<QWidget>(reader.get(), "Panel3D12")->geometry().right(),
              reader->centralWidget()->width() - 1);
}

TEST_F(ReadmsgTest, AnsiArtOfEightyColumnsIsDrawnWithoutWrapping) {
    OmenPacket p = sixMessages(8);
    QString art;
    // Twelve rows of exactly 80 characters, each in the next of seven colours. The lighter
    // character comes at every tenth column and moves one step per row, so the rows differ from
    // their neighbours.
    for (int row = 0; row < 12; ++row) {
        art += QStringLiteral("\x1b[1;%1m").arg(31 + row % 7);
        for (int column = 0; column < 80; ++column)
            art += QLatin1Char(column % 10 == row % 10 ? '\xB0' : '\xDB');
        art += QLatin1Char('\n');
    }
    p.messages[1].charset = 9; // the stored bytes themselves
    p.messages[1].text = art + QStringLiteral("\x1b[0mKuvan alla");
    open(p);
    key(Qt::Key_Right);
    // True when the first row of the picture has its 80 characters on one laid-out line and there
    // is nothing to scroll sideways. Both are needed: wrapping would remove the scroll bar, and
    // cutting would shorten the line.
    const auto drawnWhole = [this] {
        const QTextBlock first = pane()->document()->findBlockByNumber(1);
        return first.text().size() == 80 && first.layout()->lineCount() == 1 &&
               pane()->horizontalScrollBar()->maximum() == 0;
    };
    const QFont body = pane()->font();
    // The picture's font is the document's default font, while the pane's own font stays as the
    // settings made it. Read anew at each call, since a resize changes it.
    const auto screenFont = [this] { return pane()->document()->defaultFont(); };
    EXPECT_TRUE(drawnWhole());
    // A narrow and a wide letter must take the same room, or the columns of the drawing would not
    // stand under each other.
    const QFontMetricsF cells(screenFont()); // every character as wide as the next
    EXPECT_DOUBLE_EQ(cells.horizontalAdvance(QLatin1Char('i')),
                     cells.horizontalAdvance(QLatin1Char('M')));
    EXPECT_LE(screenFont().pointSizeF(), body.pointSizeF());

    // A wide window draws it in the pane's own size; a narrow one in a
    // smaller size until the smallest, and then it scrolls sideways.
    reader->resize(1100, 600);
    // The new size reaches the pane through events, and the picture's font is fitted there, so
    // they are handled before the font is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawnWhole());
    EXPECT_DOUBLE_EQ(screenFont().pointSizeF(), body.pointSizeF());
    reader->resize(520, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawnWhole());
    EXPECT_LT(screenFont().pointSizeF(), body.pointSizeF());
    reader->resize(250, 600);
    QCoreApplication::processEvents();
    // At this width even the smallest size does not hold 80 columns. The font stops at the limit
    // and the rest is reached by scrolling.
    EXPECT_DOUBLE_EQ(screenFont().pointSizeF(), MinimumScreenPointSize);
    EXPECT_GT(pane()->horizontalScrollBar()->maximum(), 0);

    // A plain message wraps at the pane's width again.
    key(Qt::Key_Left);
    // Drawing a picture turns wrapping off; if that stayed, long lines of plain messages would run
    // out of sight.
    EXPECT_EQ(pane()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(ReadmsgTest, PaneFontsAndColoursFromTheSettings) {
    // The first case stores nothing and so gives the defaults; the second changes each setting to
    // something that differs from them. Colours are stored as one number with red in the lowest
    // byte: 16711680 is FF0000 in hexadecimal and comes out blue. Switches are stored as 0 for off
    // and -1 for on.
    const struct {
        QList<QStringList> settings; // section, key, value
        QString bodyFamily;
        double bodySize;
        bool bodyBold, bodyItalic;
        QColor text, base;
        QString headerFamily;
        double headerSize;
        bool headerBold;
    } cases[] = {
        {{}, "System", 9.75, true, false, Green, QColor(0, 0, 0), "Arial", 13, true},
        {{{"Testi-BBS", "fontname", "Courier"},
          {"Testi-BBS", "fontsize", "12"},
          {"Testi-BBS", "fontbold", "0"},
          {"Testi-BBS", "fontitalic", "-1"},
          {"Testi-BBS", "forecolor", "16711680"},
          {"Testi-BBS", "backcolor", "16777215"},
          {"USER", "headerfontname", "Times"},
          {"USER", "HeaderFontSize", "10.5"},
          {"USER", "HeaderFontBold", "0"}},
         "Courier",
         12,
         false,
         true,
         Blue,
         QColor(255, 255, 255),
         "Times",
         10.5,
         false},
    };
    for (const auto& c : cases) {
        ReaderSession s;
        s.write(sixMessages());
        for (const QStringList& v : c.settings)
            ASSERT_TRUE(s.ini().write(v[0], v[1], v[2]));
        ScriptedDesktop d;
        Readmsg r(s.state, d, s.shared());
        ASSERT_TRUE(r.open());
        const QFont body = r.bodyPane()->font();
        // QFont gives back the family that was asked for, not the one found for it, so the test
        // holds on machines without these fonts.
        EXPECT_EQ(body.family(), c.bodyFamily);
        EXPECT_DOUBLE_EQ(body.pointSizeF(), c.bodySize) << c.bodyFamily.toStdString();
        EXPECT_EQ(body.bold(), c.bodyBold) << c.bodyFamily.toStdString();
        EXPECT_EQ(body.italic(), c.bodyItalic) << c.bodyFamily.toStdString();
        EXPECT_EQ(r.bodyPane()->palette().color(QPalette::Text), c.text);
        EXPECT_EQ(r.bodyPane()->palette().color(QPalette::Base), c.base);
        const QFont header = r.findChild<QLabel*>("Panel3D7")->font();
        EXPECT_EQ(header.family(), c.headerFamily);
        EXPECT_DOUBLE_EQ(header.pointSizeF(), c.headerSize) << c.headerFamily.toStdString();
        EXPECT_EQ(header.bold(), c.headerBold) << c.headerFamily.toStdString();
        // The header and subject lines keep Arial 12 whatever the settings say.
        for (const char* name : {"Panel3D6", "Panel3D8"}) {
            const QFont f = r.findChild<QLabel*>(name)->font();
            EXPECT_EQ(f.family(), "Arial") << name;
            EXPECT_DOUBLE_EQ(f.pointSizeF(), 12) << name;
        }
    }
}

TEST_F(ReadmsgTest, PostSoundPlaysAtEveryRefreshOfAMessageToTheUser) {
    session.write(sixMessages());
    // Has to be stored before the reader is built here, so that it is in place when the first
    // message is shown.
    ASSERT_TRUE(session.ini().write("USER", "PostSound", "/tmp/posti.wav"));
    reader = std::make_unique<Readmsg>(session.state, desktop, session.shared());
    reader->show();
    ASSERT_TRUE(reader->open());
    EXPECT_TRUE(desktop.soundsPlayed().isEmpty()); // message 1 is not to the user
    pane()->setFocus();
    // Press and release are sent apart to count the sounds: the press, which moves to a message
    // for the user, plays the first one.
    QTest::keyPress(pane(), Qt::Key_P);
    EXPECT_EQ(desktop.soundsPlayed(), QStringList{"/tmp/posti.wav"});
    QTest::keyRelease(pane(), Qt::Key_P);
    // The release and this key move to no other message, yet together they bring two more sounds:
    // it is the refresh that plays, not the arrival.
    key(Qt::Key_Down);
    EXPECT_EQ(desktop.soundsPlayed().size(), 3);
}

TEST_F(ReadmsgTest, QuickHelpText) {
    open();
    // The box waits for its answer inside the key call, so it has to be ready beforehand.
    desktop.answerMessage(MsgAnswer::Ok);
    key(Qt::Key_A);
    ASSERT_EQ(desktop.calls().size(), 1);
    const auto& box = desktop.calls()[0];
    EXPECT_EQ(box.title, "Lukuikkunan Pika-apu");
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_TRUE(box.text.startsWith("Normaalisti olet lukutilassa, jonka merkkinä näet ruudun"));
    // The text is compared at its start, its end and two joints between sentences, one with a line
    // break and one with no space, so a change in how it is put together is noticed.
    EXPECT_TRUE(box.text.contains("takaisin lukutilaan.\r\nVoit siirtyä"));
    EXPECT_TRUE(box.text.contains("End-näppäimellä.Tekstiä voit"));
    EXPECT_TRUE(box.text.endsWith("V-kirjainta.\r\nLisää ohjeita löydät painamalla F1-näppäintä."));
    EXPECT_TRUE(pane()->hasFocus());
}

TEST_F(ReadmsgTest, AutomaticBrowsingIsStoppedByAKey) {
    open();
    // The reading time in seconds, given to the input box that the menu command opens.
    desktop.answerInput(QString("5"));
    choose(Qt::Key_V, {Qt::Key_A}); // "Viestien &automaattiselaus"
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].kind, "input");
    EXPECT_TRUE(desktop.calls()[0].text.startsWith("Kirjoita lukuaika sekunneissa"));
    EXPECT_EQ(background("Panel3D3"), Yellow);
    // Exactly the five seconds asked for must be enough. The tick is called by hand after the
    // clock has moved, so the test does not wait for a real timer.
    now = now.addSecs(5);
    reader->clockTick();
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(panel("Panel3D4"), " 2/ 6");
    EXPECT_EQ(background("Panel3D3"), Yellow);
    // Up moves to no other message, so the panel's return to grey shows that the key itself ended
    // the browsing.
    key(Qt::Key_Up);
    EXPECT_EQ(background("Panel3D3"), Grey);
    // Twice the reading time passes and a tick comes, but the message stays at 2: browsing is
    // really off and not just shown as off.
    now = now.addSecs(10);
    reader->clockTick();
    EXPECT_EQ(current(), 2);

    desktop.answerInput(QString("5"));
    choose(Qt::Key_V, {Qt::Key_A}); // "Viestien &automaattiselaus"
    // The mouse button has to stop it already when pressed; no release is sent.
    QTest::mousePress(pane()->viewport(), Qt::LeftButton);
    EXPECT_FALSE(reader->model().autoBrowse());
}

TEST_F(ReadmsgTest, MenuBarNamesAndEveryCommandEnabled) {
    open();
    // The commands are found by their object names, Finnish letters included, so the names must be
    // read as UTF-8 here and stay the same in the window.
    for (const char* name : {"lue", "kirjoitus", "sähköposti", "more", "apua", "wteksturi"})
        EXPECT_NE(reader->findChild<QMenu*>(QString::fromUtf8(name)), nullptr) << name;
    for (const char* name :
         {"next",      "edellinen",   "nextboard",   "alkuun",   "loppuun",     "posti",
          "etsialue",  "autoselaus",  "tallenna",    "pakkiact", "poistu",      "lainaustyyli",
          "käyttäjät", "rot",         "leikepöytä",  "apuva",    "Notepad",     "wpwrite",
          "clp",       "aluevalinta", "poistaaihe",  "roskis",   "syssi",       "fontcolor",
          "hälytys",   "kalenteri",   "ansi",        "vastaa",   "globalreply", "uusiviesti",
          "muokkaa",   "poimi",       "tekstinhaku", "tulostus", "bulletiini",  "uudettiedostot",
          "info"}) {
        QAction* a = reader->findChild<QAction*>(QString::fromUtf8(name));
        // Stops the test at a missing command, since the next line uses the pointer.
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    // Every command of the menus is built: none is left disabled.
    for (const QAction* a : reader->menuBar()->findChildren<QAction*>()) {
        // Separators are actions too, but they are no commands and are passed over.
        if (!a->isSeparator()) {
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        }
    }
    EXPECT_EQ(reader->findChild<QAction*>("next")->text(), "&Seuraava viesti ( S, ->)");
    EXPECT_EQ(reader->findChild<QAction*>("wpwrite")->text(), "&Wor&dPad/Write");
}

TEST_F(ReadmsgTest, FindAreaThroughThePicker) {
    open();
    // Takes the second area in the list and accepts. That area begins at message 4, where the
    // reader must then stand.
    onNextModal(
        [](QWidget* w) {
            child<QComboBox>(w, "areaList")->setCurrentIndex(1);
            child<QPushButton>(w, "buttonOk")->click();
        },
        "selboard");
    key(Qt::Key_I);
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(panel("Panel3D4"), " 4/ 6");
}

TEST_F(ReadmsgTest, EscapeClosesAndStoresThePlaceAndTheWindow) {
    // Two moves take the reader to message 3, so the stored place differs from the one it opened
    // on.
    open();
    key(Qt::Key_S);
    key(Qt::Key_S);
    key(Qt::Key_Escape);
    EXPECT_FALSE(reader->isVisible());
    // Reads the file's bytes instead of asking the settings object, so the spelling of the key,
    // the space before the number and the CR LF are checked too.
    const QByteArray ini = readFile(session.ini().path());
    EXPECT_TRUE(ini.contains("LastRead= 3\r\n"));
    for (const char* k :
         {"RWindowTop=", "RWindowLeft=", "RWindowWidth=", "RWindowHeight=", "RWindowState= 0"})
        EXPECT_TRUE(ini.contains(k)) << k;
    EXPECT_TRUE(ini.contains("[Pakki]"));
    // Closing also lets go of what the session shares: the message file is closed and the list of
    // areas is emptied, so another reader can start from files written anew.
    EXPECT_FALSE(session.shared().messageFileOpen());
    EXPECT_TRUE(session.shared().areas().isEmpty());
    EXPECT_FALSE(reader->palette()->isVisible());
}

TEST_F(ReadmsgTest, ATinyWindowKeepsWorking) {
    open();
    // Far smaller than the panels need, so sizes worked out from the window's width come near or
    // below zero. Moving must still work, and the layout must recover when the window grows.
    reader->resize(60, 40);
    QCoreApplication::processEvents();
    key(Qt::Key_S);
    EXPECT_EQ(current(), 2);
    reader->resize(900, 600);
    QCoreApplication::processEvents();
    const QWidget* header = reader->findChild<QWidget*>("Panel3D6");
    const QWidget* format = reader->findChild<QWidget*>("Panel3D14");
    // right() is the last column of the panel, so one more is where its neighbour starts: the
    // header and the format label touch, and the label ends at the window's edge.
    EXPECT_EQ(header->geometry().right() + 1, format->x());
    EXPECT_EQ(format->geometry().right() + 1, reader->centralWidget()->width());
    EXPECT_EQ(reader->findChild<QWidget*>("Panel3D9")->width(), reader->centralWidget()->width());
}

TEST_F(ReadmsgTest, PaletteButtonsDoWhatTheirKeysDo) {
    open();
    Pakki* pakki = reader->palette();
    ASSERT_TRUE(pakki->isVisible()); // active by default
    // The clicks form a chain, each starting from the message the one before it left: 1 to 2, back
    // to 1, on to 4 in the next area, and to 5.
    const struct {
        int button;
        int expected; // the message shown after the click
    } steps[] = {
        {1, 2},  // Space: next
        {2, 1},  // D: previous
        {11, 4}, // R: next area
        {7, 5},  // P: next message to the user
    };
    for (const auto& step : steps) {
        clickOn(pakki->button(step.button));
        QCoreApplication::processEvents();
        EXPECT_EQ(current(), step.expected) << step.button;
    }
    // Going by the palette alone must not ask or start anything; this also makes the counts of
    // calls below begin from nothing.
    EXPECT_TRUE(desktop.calls().isEmpty());
    EXPECT_TRUE(desktop.programCalls().isEmpty());

    // Button 5 starts a reply as V does.
    QString asked;
    onNextModal(
        [&](QWidget* w) {
            asked = w->windowTitle();
            QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        },
        "inputpoksi");
    clickOn(pakki->button(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, "Vastaus -> Liisa -> OHJELMAT");

    // Button 3 brings up the same help box as the A key, and its answer must be waiting before the
    // click.
    desktop.answerMessage(MsgAnswer::Ok);
    clickOn(pakki->button(3));
    QCoreApplication::processEvents();
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls().last().title, "Lukuikkunan Pika-apu");
    clickOn(pakki->button(15));
    QCoreApplication::processEvents();
    // The whole list is compared, so the help program was started once, by button 15 and by none
    // of the buttons before it.
    EXPECT_EQ(desktop.programCommandLines(), QStringList{helpCommandLine(100)});
    EXPECT_EQ(current(), 5);

    onNextModal(
        [](QWidget* w) {
            child<QComboBox>(w, "Combo1")->setCurrentIndex(1);
            child<QPushButton>(w, "Command2")->click();
        },
        "PickSubject");
    clickOn(pakki->button(9)); // O: the subject picker
    QCoreApplication::processEvents();
    EXPECT_EQ(current(), 2);
}

TEST_F(ReadmsgTest, PaletteInfoMode) {
    open();
    Pakki* pakki = reader->palette();
    QLabel* info = reader->findChild<QLabel*>("InfoField");
    // Moves the mouse in the palette's own window rather than in the button, so the palette finds
    // the button under it as with a real mouse. The button's centre is turned into the window's
    // coordinates for that.
    const auto pointAt = [pakki](int button) {
        QToolButton* b = pakki->button(button);
        QTest::mouseMove(pakki->windowHandle(), b->mapTo(pakki, b->rect().center()));
    };
    pointAt(5);
    EXPECT_FALSE(info->isVisible()); // info mode off: nothing shown

    clickOn(pakki->button(InfoButton));
    ASSERT_TRUE(info->isVisible());
    // The mouse still stands on the button that was clicked, so its own tip is the first to be
    // shown.
    EXPECT_EQ(info->text(), pakki->tip(12));
    EXPECT_EQ(info->y(), reader->findChild<QWidget*>("Panel3D1")->y());
    // Tips are shown without their access marks.
    const struct {
        int button;
        const char* shown;
    } tips[] = {
        {5, "Vastaa esilläolevaan viestiin samalle alueelle. Pikanäppäin = V."},
        {16, "Exit. Poistu lukuikkunasta päävalikkoon. Pikanäppäin = X, ESC."},
        {11, "Siirry seuRaavalle viestialueelle. Pikanäppäin = R."},
        {17, "Teksti siirtyy ruudun alas. Pikanäppäin Page Down."},
    };
    // Each tip replaces the one before it with no click in between; moving the mouse is enough
    // while the mode is on.
    for (const auto& t : tips) {
        pointAt(t.button);
        EXPECT_EQ(info->text(), QString::fromUtf8(t.shown)) << t.button;
    }
    clickOn(pakki->button(InfoButton));
    EXPECT_FALSE(info->isVisible());
}

TEST_F(ReadmsgTest, InfoModeOffGivesTheKeyboardBackToTheReader) {
    open();
    Pakki* pakki = reader->palette();
    // The window manager gives the keyboard to the palette that was clicked.
    pakki->activateWindow();
    // Without the wait the palette might not yet be active, and the reader would have the keyboard
    // without having to take it back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pakki));
    // The first click turns the mode on and the second one off; it is after the second that the
    // reader must become the active window again.
    clickOn(pakki->button(InfoButton));
    clickOn(pakki->button(InfoButton));
    EXPECT_FALSE(pakki->infoMode());
    EXPECT_TRUE(QTest::qWaitForWindowActive(reader.get()));
    EXPECT_TRUE(pane()->hasFocus());
    // Typed with no further click: the S must reach the pane and move to message 2.
    typeKey(Qt::Key_S);
    EXPECT_EQ(current(), 2);
}

TEST_F(ReadmsgTest, CtrlCWithNothingSelectedKeepsTheClipboard) {
    open();
    // Text from somewhere else, which a copy of an empty selection would wipe out. The key still
    // ends clipboard mode.
    desktop.setClipboardText("vanha leike");
    key(Qt::Key_C);
    ASSERT_FALSE(reader->readingMode());
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(reader->readingMode());
    EXPECT_EQ(desktop.clipboardText(), "vanha leike");
}

TEST_F(ReadmsgTest, Rot13ChosenWithTheKeysStays) {
    open();
    // The menu's keys come first and the command works in between. As a key in the pane undoes the
    // cipher, those that opened the menu and chose the command must not count as such.
    typeKey(Qt::Key_L, Qt::AltModifier);
    typeKey(Qt::Key_3);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane()->toPlainText().toLatin1(), "\nrafvzz\xe4vara\n");
    EXPECT_TRUE(pane()->hasFocus());
    typeKey(Qt::Key_Down); // a key of the pane brings the plain text back
    EXPECT_EQ(pane()->toPlainText(), QString::fromUtf8("\nensimmäinen\n"));
}

TEST_F(ReadmsgTest, PaletteOnAndOffAndItsSettings) {
    session.write(sixMessages());
    // The settings are written before the reader is built, since the palette's state is checked
    // right after the opening.
    ASSERT_TRUE(session.ini().write("Pakki", "top", " 1440"));
    ASSERT_TRUE(session.ini().write("Pakki", "left", " 2880"));
    ASSERT_TRUE(session.ini().write("Pakki", "active", "0"));
    reader = std::make_unique<Readmsg>(session.state, desktop, session.shared());
    reader->show();
    ASSERT_TRUE(reader->open());
    Pakki* pakki = reader->palette();
    EXPECT_FALSE(pakki->isVisible());

    chooseFromMenu(reader.get(), "lue", "pakkiact");
    EXPECT_TRUE(pakki->isVisible());
    // The palette has to stay above the reader, which has the keyboard and would otherwise cover
    // it.
    EXPECT_TRUE(pakki->windowFlags() & Qt::WindowStaysOnTopHint);
    chooseFromMenu(reader.get(), "lue", "pakkiact");
    EXPECT_FALSE(pakki->isVisible());
    // The choice is stored at the moment of switching and does not wait for the reader to close.
    EXPECT_EQ(session.ini().read("Pakki", "Active"), "0");

    chooseFromMenu(reader.get(), "lue", "pakkiact");
    // The palette has just been shown by a menu command; the keyboard is given to the pane so that
    // the exit starts from normal reading.
    pane()->setFocus();
    clickOn(pakki->button(16)); // exit through the palette
    QCoreApplication::processEvents();
    EXPECT_FALSE(reader->isVisible());
    // The palette was visible when the reader closed, so it is stored as on, which is -1.
    EXPECT_EQ(session.ini().read("Pakki", "Active"), "-1");
}

TEST_F(ReadmsgTest, APaletteWithNoStoredPlaceStandsBesideTheReader) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const double dpi = logicalDpi();
    // The stored width is in twips while the screen is measured in pixels, so it is converted to
    // place the second reader near the right edge.
    const int readerWidth = twipsToPixels(6000, dpi);
    // The second case leaves ten pixels to the right of the reader, too few for the palette, which
    // must then stand against the screen's edge, over the reader.
    const struct {
        const char* what;
        int readerLeft; // pixels
        bool room;
    } cases[] = {
        {"room on the right", 10, true},
        {"no room on the right", screen.right() - readerWidth - 10, false},
    };
    for (const auto& c : cases) {
        ReaderSession s;
        s.write(sixMessages());
        // Gives the reader's own place and width but none for the palette, so the palette has to
        // find its place from the reader.
        ASSERT_TRUE(s.ini().write(
            "USER", {{"RWindowLeft", QString::number(pixelsToTwips(c.readerLeft, dpi))},
                     {"RWindowWidth", "6000"}}));
        ScriptedDesktop d;
        Readmsg r(s.state, d, s.shared());
        r.show();
        ASSERT_TRUE(r.open()) << c.what;
        const QRect palette = r.palette()->frameGeometry();
        const QRect window = r.frameGeometry();
        ASSERT_TRUE(r.palette()->isVisible()) << c.what;
        EXPECT_TRUE(screen.contains(palette)) << c.what;
        // Checked in both cases: lack of room moves the palette sideways, not up or down.
        EXPECT_EQ(palette.top(), window.top()) << c.what;
        if (c.room) {
            // Frames are compared, borders and title bars included, so the two windows touch
            // without covering each other.
            EXPECT_EQ(palette.left(), window.right() + 1) << c.what;
        } else {
            EXPECT_EQ(palette.right(), screen.right()) << c.what;
        }
        r.close();
        // The place found for the palette is stored in twips at closing, so the next opening uses
        // it instead of working it out again.
        const QRect stored = windowGeometryTwips(r.palette());
        EXPECT_EQ(s.ini().read("Pakki", "Left").trimmed(), QString::number(stored.x())) << c.what;
        EXPECT_EQ(s.ini().read("Pakki", "Top").trimmed(), QString::number(stored.y())) << c.what;
    }
}

TEST_F(ReadmsgTest, AStoredPalettePlaceIsKeptAndAHiddenPaletteStoresNone) {
    session.write(sixMessages());
    ASSERT_TRUE(session.ini().write("Pakki", {{"top", " 1440"}, {"left", " 2880"}}));
    reader = std::make_unique<Readmsg>(session.state, desktop, session.shared());
    reader->show();
    ASSERT_TRUE(reader->open());
    const double dpi = logicalDpi();
    // There are 1440 twips to an inch, so at 96 dots per inch the palette stands 192 pixels from
    // the left and 96 from the top.
    EXPECT_EQ(reader->palette()->pos(), QPoint(twipsToPixels(2880, dpi), twipsToPixels(1440, dpi)));
    reader->close();

    ReaderSession hidden;
    hidden.write(sixMessages());
    ASSERT_TRUE(hidden.ini().write("Pakki", "active", "0"));
    ScriptedDesktop d;
    Readmsg r(hidden.state, d, hidden.shared());
    r.show();
    ASSERT_TRUE(r.open());
    r.close();
    EXPECT_EQ(hidden.ini().read("Pakki", "Active").trimmed(), "0");
    // A palette that was not shown has no place worth keeping. Storing one would keep it from
    // being set beside the reader when it is switched on later.
    EXPECT_EQ(hidden.ini().read("Pakki", "Top"), QString());
    EXPECT_EQ(hidden.ini().read("Pakki", "Left"), QString());
}

TEST_F(ReadmsgTest, HelpAndTheDesktopPrograms) {
    open();
    key(Qt::Key_F1);
    // The same help is reached by F1 and through the menu, and both must start it with the same
    // command line.
    choose(Qt::Key_A, {Qt::Key_P}); // "&Apua", "&Palvex -avusteet"
    EXPECT_EQ(desktop.programCommandLines(),
              (QStringList{helpCommandLine(100), helpCommandLine(100)}));
    EXPECT_EQ(current(), 1);

    // "&Lisätoiminnot", "Avaa &Windows -teksturi", then the program's letter.
    for (Qt::Key program : {Qt::Key_N, Qt::Key_W, Qt::Key_C})
        choose(Qt::Key_L, {Qt::Key_W, program});
    // The first two starts are the help ones checked above; the rest must be the three programs in
    // the order chosen.
    EXPECT_EQ(desktop.programCommandLines().mid(2),
              (QStringList{"notepad.exe", "write.exe", "clipbrd.exe"}));
    // Unlike Write on a long message, these open in a normal window. The reader does not wait for
    // them to end.
    EXPECT_EQ(desktop.programCalls().last().state, WindowState::Normal);
    EXPECT_FALSE(desktop.programCalls().last().waited);
}

TEST_F(ReadmsgTest, ThePaletteHidesAroundTheUserListOnly) {
    open();
    Pakki* pakki = reader->palette();
    ASSERT_TRUE(pakki->isVisible());
    // Set while the dialog is open, as before and after it the palette is visible and nothing
    // would show that it was hidden.
    bool hiddenMeanwhile = false;
    QString caption;
    onNextModal(
        [&](QWidget* w) {
            hiddenMeanwhile = !pakki->isVisible();
            caption = w->windowTitle();
            // Closes the list without a choice, which also lets the menu command go on and show
            // the palette again.
            static_cast<QDialog*>(w)->reject();
        },
        "Users");
    choose(Qt::Key_S, {Qt::Key_K}); // "&Sähköposti", "&Käyttäjäluettelo"
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_EQ(caption, "Testi-BBS:n kirjoittajat");
    EXPECT_TRUE(pakki->isVisible());

    bool shownMeanwhile = false;
    onNextModal(
        [&](QWidget* w) {
            shownMeanwhile = pakki->isVisible();
            auto initials = child<QWidget>(w, "optionInitials");
            // Clicks near the left edge, where the indicator and caption are; the middle of a wide
            // button may lie outside the part that answers.
            clickOn(initials, QPoint(4, initials->height() / 2));
            clickOn(child<QWidget>(w, "buttonExit"));
        },
        "quote");
    choose(Qt::Key_K, {Qt::Key_L}); // "Viestien &kirjoitus", "&Lainaustyyli"
    EXPECT_TRUE(shownMeanwhile);
    // The style clicked holds for the run even though "&Ulos" closed the window.
    EXPECT_TRUE(reader->model().QuoteInitials);
}

TEST_F(ReadmsgTest, SettingsThatCannotBeWrittenAreReported) {
    open();
    // From here on the settings file cannot be replaced.
    const QString ini = session.ini().path();
    // A directory under the file's name makes each later write fail, whatever rights the test runs
    // with.
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkdir(ini));

    desktop.expectMessage(
        "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Pakin asetuksia ei tallennettu.");
    chooseFromMenu(reader.get(), "lue", "pakkiact");
    // The command still does its work: the palette is hidden though the choice could not be
    // stored.
    EXPECT_FALSE(reader->palette()->isVisible());
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text,
              "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Pakin asetuksia ei tallennettu.");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);

    chooseFromMenu(reader.get(), "lue", "pakkiact");
    EXPECT_TRUE(reader->palette()->isVisible());
    pane()->setFocus();
    // Forgets the calls so far, so that the boxes counted below are those of the closing.
    desktop.clear();
    // Closing fails to write twice and tells it in two boxes: first the reading place, then the
    // window's place and the palette's settings together. The window must close all the same.
    desktop.answerMessage(MsgAnswer::Ok);
    desktop.answerMessage(MsgAnswer::Ok);
    key(Qt::Key_Escape);
    EXPECT_FALSE(reader->isVisible());
    EXPECT_EQ(desktop.messages(),
              (QStringList{"Tiedostoa PALVEX.INI ei voitu kirjoittaa. Lukukohtaa ei tallennettu.",
                           "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Lukuikkunan paikkaa ei "
                           "tallennettu. Pakin asetuksia ei tallennettu."}));
    for (const auto& box : desktop.calls())
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
}

// Checks the function the main program uses, without the fixture: the reader it returns is owned
// by nobody here and has to delete itself.
TEST(OpenReaderTest, OpensOnTheSessionAndDeletesItselfWhenClosed) {
    ReaderSession session;
    session.write(sixMessages());
    ASSERT_TRUE(session.ini().write("Testi-BBS", "lastread", " 2"));
    ScriptedDesktop desktop;
    QWidget mainWindow;
    // A QPointer turns to null when its object is deleted, which is how the deletion is seen
    // below.
    QPointer<Readmsg> reader = openReader(session.state, desktop, session.shared(), &mainWindow);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->isVisible());
    // It is given a parent, but must still be a window of its own and not a part drawn inside the
    // main one.
    EXPECT_TRUE(reader->isWindow());
    EXPECT_EQ(reader->model().CurrentMessage, 2);
    reader->close();
    // The deletion is put off to the event loop, which does not run in the test, so the waiting
    // delete events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(reader.isNull());
    EXPECT_TRUE(readFile(session.ini().path()).contains("LastRead= 2\r\n"));
}

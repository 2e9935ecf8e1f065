/*
 * Checks the reader's menu commands for the packet's extra files and for printing: the bulletin,
 * the new files list, the information window and the print command. Each test opens a packet,
 * prepares the handler of the next modal window or the desktop's answers, and only then picks the
 * command with choose(), which returns after the window or boxes are done. Packet files are
 * removed or rewritten after open(), so the tests also rely on the reader looking at them when the
 * command is chosen.
 */
#include "packet/SessionFileNames.h"
#include "reader/ReaderSession.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The menu that chose a command may still be closing when its window
// comes; keys go to the window once it has the keyboard.
void waitForKeyboard(QWidget* w) {
    // Waits on two conditions, since an open popup would take the keys even when the right window
    // has the focus.
    EXPECT_TRUE(QTest::qWaitFor([w] {
        return !QApplication::activePopupWidget() &&
               QGuiApplication::focusWindow() == w->windowHandle();
    }));
}

using PacketExtrasTest = ReaderWindowTest<>;

} // namespace

TEST_F(PacketExtrasTest, BulletinsInTheTextWindowWithThePaletteHidden) {
    OmenPacket p = sixMessages(8);
    p.bulletin = QString::fromUtf8("Tervetuloa Pörssiin!\n") +
                 QStringLiteral("Rivi\n").repeated(9000); // far past 32767 bytes
    open(p);
    Pakki* pakki = reader->palette();
    ASSERT_TRUE(pakki->isVisible());
    // Queued before choose(), because the window runs modally inside that call.
    onNextModal(
        [&](QWidget* w) {
            EXPECT_FALSE(pakki->isVisible());
            EXPECT_EQ(w->windowTitle(), "Testi-BBS");
            auto* text = child<QPlainTextEdit>(w, "Text1");
            EXPECT_TRUE(
                text->toPlainText().startsWith(QString::fromUtf8("Tervetuloa Pörssiin!\n")));
            // One greeting line, 9000 repeated lines and the empty block after the last line break
            // make 9002, so a text cut short anywhere fails here.
            EXPECT_EQ(text->document()->blockCount(), 9002);
            EXPECT_TRUE(text->font().fixedPitch());
            // The text box fills the window at any size.
            w->resize(500, 300);
            // Lets the resize reach the layout before the text box is measured.
            QCoreApplication::processEvents();
            EXPECT_EQ(text->width(), w->width());
            // QRect's bottom is top + height - 1, so a box flush with the window ends at height -
            // 1.
            EXPECT_EQ(text->geometry().bottom(), w->height() - 1);
            waitForKeyboard(w);
            typeKey(Qt::Key_F, Qt::AltModifier); // "&File", "E&xit"
            typeKey(Qt::Key_X);
            EXPECT_FALSE(w->isVisible());
        },
        "nfiles");
    choose(Qt::Key_S, Qt::Key_B); // "&Sähköposti", "&Bulletiini"
    // The palette returns and the pane has the keyboard again, ready for reading keys.
    EXPECT_TRUE(pakki->isVisible());
    EXPECT_EQ(reader->focusWidget(), reader->bodyPane());
    EXPECT_TRUE(desktop.messages().isEmpty());
}

TEST_F(PacketExtrasTest, MissingFilesAreTold) {
    open();
    // Removed after the packet was opened, so the reader meets the absence only when the command
    // runs.
    QFile::remove(path("BULLET01.BBS"));
    QFile::remove(path("NFILE01.BBS"));
    desktop.expectMessage("Bulletiinia ei ole saatavilla.");
    choose(Qt::Key_S, Qt::Key_B);
    desktop.expectMessage("Tiedostoluetteloa ei ole.");
    choose(Qt::Key_S, Qt::Key_U);
    // One box for each command and nothing else.
    ASSERT_EQ(desktop.calls().size(), 2);
    for (const auto& call : desktop.calls())
        EXPECT_EQ(call.icon, MsgIcon::Exclamation);
}

// A list as long as a large BBS sends (some 758 KB) is read to its end in
// the program's own window; nothing is started, nothing asked.
TEST_F(PacketExtrasTest, ALongNewFilesListIsShownWholeInTheTextWindow) {
    open();
    QByteArray list;
    int lines = 0;
    // Each round adds two lines, and the loop ends with the first round that brings the list to
    // 758000 bytes or more.
    for (int n = 1; list.size() < 758000; ++n) {
        // Pads the number to four digits, so the first entry is TIED0001.ZIP.
        list += "TIED" + QByteArray::number(n).rightJustified(4, '0') +
                ".ZIP   123456  12-25-24  Ohjelma, joka tekee jotakin hyödyllistä\r\n"
                "                                 ja jatkaa kuvausta toisella rivillä\r\n";
        lines += 2;
    }
    // A last line unlike the others proves that the end of the list was reached.
    list += "VIIMEINEN.ZIP  1  12-25-24  Luettelon loppu\r\n";
    ++lines;
    writeFile(path("NFILE01.BBS"), list);
    onNextModal(
        [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Uusia tiedostoja saatavilla Testi-BBS:sta");
            auto* text = child<QPlainTextEdit>(w, "Text1");
            // The final line break leaves an empty block after the counted lines.
            EXPECT_EQ(text->document()->blockCount(), lines + 1);
            waitForKeyboard(w);
            typeKey(Qt::Key_End, Qt::ControlModifier);
            // Ctrl+End puts the cursor in that empty block, so the last written line is the one
            // before it.
            const QTextBlock last = text->textCursor().block().previous();
            EXPECT_EQ(last.text(), "VIIMEINEN.ZIP  1  12-25-24  Luettelon loppu");
            // cursorRect is in viewport coordinates, so this holds only if the line has been
            // scrolled fully into view.
            EXPECT_TRUE(text->viewport()->rect().contains(text->cursorRect(QTextCursor(last))));
            typeKey(Qt::Key_F, Qt::AltModifier); // "&File", "E&xit"
            typeKey(Qt::Key_X);
            EXPECT_FALSE(w->isVisible());
        },
        "nfiles");
    choose(Qt::Key_S, Qt::Key_U); // "&Uudet tiedostot"
    EXPECT_TRUE(desktop.calls().isEmpty());
    EXPECT_TRUE(desktop.programCalls().isEmpty());
}

TEST_F(PacketExtrasTest, InformationWindowWithoutTheInformationFile) {
    open();
    QFile::remove(path("INFO01.BBS"));
    // Fetched on a Tuesday evening, read three midnights later by the reader's clock.
    setModified(path("NEWMSG01.TXT"), QDateTime(QDate(2024, 2, 6), QTime(21, 5, 9)));
    // From 6.2. 21:05:09 to 9.2. 08:00:00 is only 2 days and 10:54:51, yet three midnights have
    // passed. A count of full 24-hour spans would give 2, not the expected 3. The fixed clock
    // keeps the answer the same on whatever day the test runs.
    reader->setClock([] { return QDateTime(QDate(2024, 2, 9), QTime(8, 0, 0)); });
    onNextModal(
        [](QWidget* w) {
            EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "Testi-BBS");
            const QString text = child<QLabel>(w, "Label2")->text();
            EXPECT_TRUE(text.startsWith("NEWMSG01.TXT haettiin\n")) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8("tiistai 6.2.2024  21:05:09.\n"
                                                        " 3 päivää sitten.\n")))
                << text.toStdString();
            // The size before "tavua." is left unchecked; only the text around it is compared.
            EXPECT_TRUE(text.endsWith(QString::fromUtf8("tavua.\n\nInfo-tiedostoa ei löydy.")));
            clickOn(child<QPushButton>(w, "Command1"));
        },
        "infotable");
    choose(Qt::Key_S, Qt::Key_I); // "&Infoa sähköpostijärjestelmästä"
    EXPECT_TRUE(reader->palette()->isVisible());
}

TEST_F(PacketExtrasTest, PrintingWithAndWithoutTheHeader) {
    open();
    // The same header text appears in the question and, after Yes, at the top of the print.
    const QString header = QString::fromUtf8(
        "BBS:  Testi-BBS\r\n#11 1:YLEINEN  1-Feb-24  12:00  (-/-)  ()\r\nKeneltä: Matti\r\n"
        "Kenelle: Kaikki\r\nSubj: Yksi");
    // The pane's text starts with an empty line and has plain line feeds, while the header has CR
    // LF.
    const QString pane = QString::fromUtf8("\nensimmäinen\n"); // as the pane shows it
    const struct {
        MsgAnswer answer;
        QString printed;
    } cases[] = {
        {MsgAnswer::No, pane},
        {MsgAnswer::Yes, header + "\r\n\r\n" + pane},
    };
    for (const auto& c : cases) {
        // Forgets the previous round's calls, so the question is call 0 and the print is call 1
        // each time.
        desktop.clear();
        desktop.expectMessage(
            QString::fromUtf8("Kirjoitetaanko tämä otsikko\r\nviestin etuosaan ?\r\n\r\n") + header,
            c.answer);
        // A print that succeeds, with no error text.
        desktop.answerPrint({true, {}});
        choose(Qt::Key_V, Qt::Key_T); // "&Viestien luku", "&Tulosta viesti"
        ASSERT_EQ(desktop.calls().size(), 2);
        EXPECT_EQ(desktop.calls()[0].title, "Viestin tulostus");
        EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::YesNoCancel);
        const ScriptedDesktop::Call& print = desktop.calls()[1];
        EXPECT_EQ(print.kind, "print");
        // With Yes the header and one empty line come before the pane's text; with No the pane's
        // text stands alone.
        EXPECT_EQ(print.text, c.printed);
        EXPECT_EQ(print.font.name, reader->bodyPane()->font().family());
        EXPECT_EQ(print.font.size, reader->bodyPane()->font().pointSizeF());
    }
    // No file is left behind and no program is started.
    EXPECT_FALSE(QFile::exists(path("Viesti.txt")));
    EXPECT_TRUE(desktop.programCalls().isEmpty());

    // A printer that cannot be used is reported.
    desktop.clear();
    const QString failed = QString::fromUtf8("Tulostinta Toimisto ei voitu käyttää.");
    // No skips only the header, so printing still goes ahead and can fail.
    desktop.answerMessage(MsgAnswer::No);
    desktop.answerPrint({false, failed});
    desktop.expectMessage(failed);
    choose(Qt::Key_V, Qt::Key_T);
    // The failure box comes after the question and the print, so it is the last call.
    EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Exclamation);

    // Cancel: nothing printed.
    desktop.clear();
    desktop.answerMessage(MsgAnswer::Cancel);
    choose(Qt::Key_V, Qt::Key_T);
    // The question is the only call: the print was never asked for.
    EXPECT_EQ(desktop.calls().size(), 1);
    EXPECT_TRUE(reader->palette()->isVisible());
}

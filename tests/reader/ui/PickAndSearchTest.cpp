#include "reader/ReaderSession.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

using namespace palvex;
using namespace palvex::test;

namespace {

// Types text into a widget key by key; letters outside ASCII come as the
// keyboard gives them, a key press that carries the letter.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Runs a check when each message box comes: what the reader shows under it.
struct WatchingDesktop : ScriptedDesktop {
    std::function<void()> onMessage;
    QList<MsgIcon> prepared; // the boxes asked to be built ahead
    void prepareMessageBox(MsgIcon icon, MsgButtons buttons, const QString& title,
                           std::optional<MsgAnswer> defaultAnswer) override {
        EXPECT_EQ(buttons, MsgButtons::Ok);
        EXPECT_TRUE(title.isEmpty());
        EXPECT_FALSE(defaultAnswer);
        prepared << icon;
    }
    MsgAnswer messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                         const QString& title, std::optional<MsgAnswer> defaultAnswer) override {
        if (onMessage)
            onMessage();
        return ScriptedDesktop::messageBox(text, icon, buttons, title, defaultAnswer);
    }
};

struct PickAndSearchTest : ReaderWindowTest<WatchingDesktop> {
    void open(const OmenPacket& packet = sixMessages(), int at = 1) {
        reader.reset(); // it holds the session's files
        session.write(packet);
        ASSERT_TRUE(session.ini().write(packet.bbsName, "lastread", QString::number(at)));
        showReader();
    }

    // Types the text into the search dialog, picks the direction when one
    // is given and presses the button.
    void searchWith(const QString& text, std::optional<bool> forward = std::nullopt,
                    const char* button = "Command2") {
        onNextModal(
            [=](QWidget* w) {
                auto* box = child<QLineEdit>(w, "Text1");
                box->setFocus();
                box->selectAll();
                typeText(box, text);
                if (forward)
                    clickOn(child<QRadioButton>(w, *forward ? "Option3D1" : "Option3D2"),
                            QPoint(4, 8));
                clickOn(child<QPushButton>(w, button));
            },
            "finditem");
        key(Qt::Key_K);
    }
};

} // namespace

TEST_F(PickAndSearchTest, ThePickerListsEveryMessageAndJumpsToTheChosenOne) {
    open();
    QWidget* first = nullptr;
    onNextModal(
        [&](QWidget* w) {
            first = w;
            EXPECT_EQ(w->windowTitle(), ProgramTitle);
            EXPECT_EQ(w->frameGeometry().topLeft(), reader->frameGeometry().topLeft());
            EXPECT_EQ(child<QLabel>(w, "Panel3D1")->text(),
                      "  Hae viesti nimen tai aiheen perusteella");
            auto* list = child<QComboBox>(w, "Combo1");
            EXPECT_EQ(list->count(), 6);
            EXPECT_EQ(list->itemText(4), "Liisa => ÅKE TESTAAJA  Subj: Viisi");
            EXPECT_EQ(list->currentText(), QString::fromUtf8("Hiiri tai nuolinäppäimet."));
            // Down the list with the arrow keys, as the edit line says.
            clickArrow(list);
            for (int i = 0; i < 4; ++i)
                typeKey(Qt::Key_Down);
            typeKey(Qt::Key_Return);
            EXPECT_EQ(list->currentIndex(), 4);
            clickOn(child<QPushButton>(w, "Command2"));
        },
        "PickSubject");
    key(Qt::Key_O);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(panel("Panel3D4"), " 5/ 6");
    EXPECT_EQ(panel("Panel3D8"), "Subj: Viisi");
    EXPECT_EQ(reader->focusWidget(), pane());

    // Opened again: the same list, its last selection; "&Ulos" changes nothing.
    key(Qt::Key_Home);
    onNextModal(
        [&](QWidget* w) {
            EXPECT_EQ(w, first);
            EXPECT_EQ(child<QComboBox>(w, "Combo1")->currentIndex(), 4);
            clickOn(child<QPushButton>(w, "Command1"));
        },
        "PickSubject");
    key(Qt::Key_O);
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(desktop.messages().isEmpty());

    // Closing the reader closes the picker and drops the list.
    QPointer<QWidget> picker(first);
    reader->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

TEST_F(PickAndSearchTest, PickerEntriesOfASevenBitPacketShowLetters) {
    OmenPacket p = sixMessages(7);
    p.message(17, 1, "Väinö", "Kaikki", "Subj: Äänikortti", "x");
    open(p);
    onNextModal(
        [](QWidget* w) {
            auto* list = child<QComboBox>(w, "Combo1");
            EXPECT_EQ(list->itemText(6), QString::fromUtf8("Väinö => Kaikki  Subj: Äänikortti"));
            list->setCurrentIndex(6);
            typeKey(Qt::Key_Return); // Enter is "&OK"
        },
        "PickSubject");
    key(Qt::Key_O);
    EXPECT_EQ(current(), 7);
}

TEST_F(PickAndSearchTest, FoundTextIsSelectedAndTheSquareStaysGreen) {
    open();
    searchWith(QString::fromUtf8("NELJÄ"));
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(panel("Panel3D4"), " 4/ 6");
    EXPECT_EQ(session.state.SearchText, QString::fromUtf8("NELJÄ"));
    EXPECT_EQ(pane()->textCursor().selectedText(), QString::fromUtf8("neljä"));
    EXPECT_TRUE(reader->readingMode());
    EXPECT_EQ(reader->focusWidget(), pane());

    // Again without moving: the text is offered, the current message found.
    onNextModal(
        [](QWidget* w) {
            EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), QString::fromUtf8("NELJÄ"));
            EXPECT_TRUE(child<QRadioButton>(w, "Option3D1")->isChecked());
            EXPECT_EQ(child<QGroupBox>(w, "Frame3D1")->title(), "Valitse suunta");
            clickOn(child<QPushButton>(w, "Command2"));
        },
        "finditem");
    key(Qt::Key_K);
    EXPECT_EQ(current(), 4);
    EXPECT_TRUE(desktop.messages().isEmpty());
}

TEST_F(PickAndSearchTest, AnAnsiMessageIsSearchedAndSelectedAsItIsDrawn) {
    OmenPacket p = sixMessages();
    p.messages[3].text = QStringLiteral("\x1b[1;33mKeltainen\x1b[0m ja \x1b[31mpunainen\x1b[0m");
    open(p);
    searchWith(QStringLiteral("keltainen ja punainen")); // codes stand between the words
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(pane()->textCursor().selectedText(), QStringLiteral("Keltainen ja punainen"));
}

// A report of some 84 KB as current BBS software sends it: each paragraph
// one long line, an empty line between them.
TEST_F(PickAndSearchTest, ALongMessageIsSearchedAndReadToItsEndAndAskedAboutOnce) {
    QString report;
    for (int n = 1; report.size() < 84000; ++n) {
        report += QStringLiteral("%1. ").arg(n);
        for (int s = 0; s < 8; ++s)
            report += QString::fromUtf8("Hallitus esitti kokoukselle vuoden toimintasuunnitelman "
                                        "ja talousarvion. ");
        report += QStringLiteral("\n\n");
    }
    OmenPacket p = sixMessages();
    p.message(17, 1, "Olli", "Kaikki", "Subj: Raportti", report + "Raportin loppu");
    p.message(18, 1, "Olli", "Kaikki", "Subj: Lyhyt", "lyhyt viesti");
    open(p, 1);
    QStringList underTheQuestion;
    desktop.onMessage = [&] { underTheQuestion << panel("Panel3D6").section(' ', 0, 0); };

    // Passing over it, the search asks nothing about it.
    searchWith("lyhyt viesti");
    EXPECT_EQ(current(), 8);
    EXPECT_TRUE(desktop.messages().isEmpty());

    // Found at its very end, the text is selected there; the report is
    // offered to Write once, with the report on the screen.
    desktop.answerMessage(MsgAnswer::No);
    searchWith("raportin loppu", false);
    EXPECT_EQ(current(), 7);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages()[0].startsWith(QString::fromUtf8("Viesti on pitkä.")));
    EXPECT_EQ(underTheQuestion, QStringList{"#17"});
    EXPECT_EQ(pane()->textCursor().selectedText(), "Raportin loppu");
    EXPECT_GT(pane()->textCursor().selectionStart(), 84000);

    // Away and back: no question; Page Down reads it from the top to its end.
    key(Qt::Key_D);
    key(Qt::Key_S);
    EXPECT_EQ(current(), 7);
    QScrollBar* bar = pane()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    for (int i = 0; i < 5000 && bar->value() < bar->maximum(); ++i)
        key(Qt::Key_PageDown);
    const QTextBlock last = pane()->document()->lastBlock().previous();
    EXPECT_EQ(last.text(), "Raportin loppu");
    EXPECT_TRUE(pane()->viewport()->rect().intersects(pane()->cursorRect(QTextCursor(last))));
    EXPECT_EQ(desktop.messages().size(), 1);
}

TEST_F(PickAndSearchTest, ASubjectOnlyHitSelectsNothing) {
    open();
    searchWith("viisi");
    EXPECT_EQ(current(), 5);
    EXPECT_FALSE(pane()->textCursor().hasSelection());
    EXPECT_TRUE(reader->readingMode());
}

TEST_F(PickAndSearchTest, DirectionDefaultsAndNothingFound) {
    const struct {
        int at;
        bool forwardChecked;
        int endsOn;
    } cases[] = {{6, false, 1}, {1, true, 6}, {3, true, 6}};
    for (const auto& c : cases) {
        open(sixMessages(), c.at);
        onNextModal(
            [&](QWidget* w) {
                EXPECT_EQ(child<QRadioButton>(w, "Option3D1")->isChecked(), c.forwardChecked)
                    << c.at;
                typeText(child<QLineEdit>(w, "Text1"), QString::fromUtf8("ei missään"));
                typeKey(Qt::Key_Return);
            },
            "finditem");
        desktop.expectMessage(QString::fromUtf8("ei missään\n\r- tekstiä ei löydy."));
        key(Qt::Key_K);
        EXPECT_EQ(current(), c.endsOn) << c.at;
        EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(panel("Panel3D4"), QStringLiteral(" %1/ 6").arg(c.endsOn));
        EXPECT_EQ(session.statusOnDisk(c.endsOn) & StatusRead, StatusRead) << c.at;
    }
    // A one-message packet searches forwards.
    OmenPacket one = sixMessages();
    one.messages.resize(1);
    open(one);
    onNextModal(
        [](QWidget* w) {
            EXPECT_TRUE(child<QRadioButton>(w, "Option3D1")->isChecked());
            clickOn(child<QPushButton>(w, "Command1"));
        },
        "finditem");
    key(Qt::Key_K);
}

// The paints of the reader and of a modal box, in the order they come.
struct PaintOrder : QObject {
    QWidget* reader = nullptr;
    QStringList order; // "reader" or "box", one for each window's paint
    bool recording = false;

    explicit PaintOrder(QWidget* readerWindow) : reader(readerWindow) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (recording && widget && event->type() == QEvent::Paint) {
            const QString which = widget->window() == reader    ? QStringLiteral("reader")
                                  : widget->window()->isModal() ? QStringLiteral("box")
                                                                : QString();
            if (!which.isEmpty() && (order.isEmpty() || order.last() != which))
                order << which;
        }
        return false;
    }
};

// The box comes on the screen first, the reader's message under it right
// after: the reader holds its paints (its changed panels, the place the
// search dialog left) until the box has been drawn, then paints whole.
TEST_F(PickAndSearchTest, TheNotFoundBoxIsDrawnBeforeTheReaderPaintsTheLastMessage) {
    open(sixMessages(), 2);
    PaintOrder paints(reader.get());
    // A box as the program's desktop shows it: a modal window over the
    // reader, closed with Enter.
    QStringList underTheBox; // the paints until the user closes it
    desktop.onMessage = [&] {
        QMessageBox box(QMessageBox::Warning, ProgramTitle, QString::fromUtf8("ei missään"),
                        QMessageBox::Ok, reader.get());
        box.setObjectName(QStringLiteral("notfound"));
        onNextModal(
            [&](QWidget*) {
                underTheBox = paints.order;
                typeKey(Qt::Key_Return);
            },
            "notfound");
        EXPECT_EQ(box.exec(), QMessageBox::Ok);
    };
    desktop.expectMessage(QString::fromUtf8("ei missään\n\r- tekstiä ei löydy."));
    onNextModal(
        [&](QWidget* w) {
            typeText(child<QLineEdit>(w, "Text1"), QString::fromUtf8("ei missään"));
            typeKey(Qt::Key_Return);
            paints.recording = true;
        },
        "finditem");
    key(Qt::Key_K);
    QCoreApplication::processEvents();
    // The box first; the reader after it, while the box is still up.
    ASSERT_FALSE(underTheBox.isEmpty());
    EXPECT_EQ(underTheBox.first(), "box") << underTheBox.join(' ').toStdString();
    EXPECT_TRUE(underTheBox.contains("reader")) << underTheBox.join(' ').toStdString();
    // What the reader shows under the box and after it: the last message.
    EXPECT_EQ(current(), 6);
    EXPECT_EQ(panel("Panel3D4"), " 6/ 6");
    EXPECT_EQ(reader->focusWidget(), pane());
    // Painted again whenever it changes, as before the search.
    paints.order.clear();
    key(Qt::Key_Home);
    QCoreApplication::processEvents();
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(paints.order.join(' '), "reader");
}

// While the user types in the search dialog, the not-found box is built
// ahead, once the dialog has been drawn; a text found or Ulos shows nothing.
TEST_F(PickAndSearchTest, TheNotFoundBoxIsPreparedWhileTheDialogIsUp) {
    open(sixMessages(), 1);
    QList<MsgIcon> whileTyping;
    onNextModal(
        [&](QWidget* w) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            QCoreApplication::processEvents();
            whileTyping = desktop.prepared;
            typeText(child<QLineEdit>(w, "Text1"), QString::fromUtf8("ei missään"));
            typeKey(Qt::Key_Return);
        },
        "finditem");
    desktop.expectMessage(QString::fromUtf8("ei missään\n\r- tekstiä ei löydy."));
    key(Qt::Key_K);
    EXPECT_EQ(whileTyping, QList<MsgIcon>{MsgIcon::Exclamation});
    EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Exclamation);

    desktop.prepared.clear();
    onNextModal(
        [&](QWidget* w) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            QCoreApplication::processEvents();
            typeKey(Qt::Key_Escape);
        },
        "finditem");
    const qsizetype calls = desktop.calls().size();
    key(Qt::Key_K);
    EXPECT_EQ(desktop.prepared, QList<MsgIcon>{MsgIcon::Exclamation});
    EXPECT_EQ(desktop.calls().size(), calls);
}

TEST_F(PickAndSearchTest, BackwardsByTheOptionAndUlosForgetsTheText) {
    open(sixMessages(), 6);
    // Forwards from the last: only the last itself, without "Matti".
    desktop.expectMessage(QString::fromUtf8("matti\n\r- tekstiä ei löydy."));
    searchWith("matti", true);
    EXPECT_EQ(current(), 6);
    searchWith("matti", false);
    EXPECT_EQ(current(), 3);

    searchWith("kaikki", std::nullopt, "Command1");
    EXPECT_EQ(current(), 3);
    EXPECT_TRUE(session.state.SearchText.isEmpty());
    onNextModal(
        [](QWidget* w) {
            EXPECT_TRUE(child<QLineEdit>(w, "Text1")->text().isEmpty());
            typeKey(Qt::Key_Escape);
        },
        "finditem");
    key(Qt::Key_K);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(desktop.messages().size(), 1);
}

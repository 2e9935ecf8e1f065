/*
 * Drives the message editor's window by key presses and checks its text box, its status fields and
 * the files that saving leaves behind. EditorFixture puts an ini file into a temporary directory,
 * and open() builds a session and then the editor on it, so BBS values and prepared files must be
 * in place before that call. Answers to message boxes, file dialogs and printing are queued on the
 * scripted desktop ahead of the key that raises them, and the charset dialog is handled by a
 * callback registered ahead in the same way. The tests then read back the message text and the
 * header of reply records.
 */
#include "writer/ui/EditBox.h"
#include "packet/IniFile.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/ReplyRecord.h"
#include "platform/Units.h"
#include "platform/ui/WindowPlacement.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"
#include "writer/EditorText.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// Object name of the editor's text box, by which text() finds it for typing and reading.
const QString Caret = QStringLiteral("Text1");

// A session "KPB" of the BBS "Testi-BBS" in a fresh working directory, and
// the editor opened on it as the writing commands open it.
struct EditorFixture {
    // Members are destroyed in reverse order, so the editor goes before the desktop, the session
    // and the state it was built on. Keep the editor declared after them.
    QTemporaryDir dir;
    ProgramState state;
    // The session's values, handed to its OpenSession when the editor opens.
    SessionBbs bbs{QStringLiteral("Testi-BBS"), QString(), CharsetFlags{false, false, true}};
    std::unique_ptr<OpenSession> session;
    ScriptedDesktop desktop;
    std::unique_ptr<EditBox> editor;
    // Counts the editor's markReplied calls, which tell whether and how often a save marks the
    // answered message.
    int marked = 0;
    int abouts = 0;

    // The width is in twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so the default
    // 8040 gives 536 pixels. The ini file is written here, before open(), so a test can still
    // replace it with its own.
    explicit EditorFixture(int widthTwips = 8040) {
        state.BaseDir = dir.path();
        writeFile(
            dir.filePath(QStringLiteral("PALVEX.INI")),
            QStringLiteral("[Editor]\r\nLeft= 300\r\nTop= 450\r\nWidth= %1\r\nHeight= 6000\r\n")
                .arg(widthTwips)
                .toLatin1());
    }

    // Builds a new session and editor on the same directory, so a second call sees what the first
    // editor stored. The values in bbs are taken at this moment; changing them afterwards does not
    // reach the session already made.
    EditBox* open(HandOver input, bool omenOnly = false) {
        EditorContext context;
        context.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        context.font.setPointSize(10);
        context.omenOnly = omenOnly;
        context.markReplied = [this] { ++marked; };
        context.showAbout = [this] { ++abouts; };
        // The old editor was built on *session, so it must be gone before the next line replaces
        // that session.
        editor.reset();
        session = std::make_unique<OpenSession>(dir.path(), QStringLiteral("KPB"), MessageIndex(),
                                                AreaList(), bbs);
        editor = std::make_unique<EditBox>(input, state, *session, desktop, context);
        editor->show();
        // The shortcuts are typed without naming a widget, so the window has to be active first.
        // This is EXPECT and not ASSERT because ASSERT can only be used in a function returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return editor.get();
    }

    // The offscreen platform leaves no window active when a modal dialog
    // closes; a desktop gives the keyboard back to the editor.
    void reactivate() {
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    QPlainTextEdit* text() { return child<QPlainTextEdit>(editor.get(), Caret); }
    QLabel* field(const char* name) {
        return child<QLabel>(editor.get(), QString::fromLatin1(name));
    }
    QString path(const QString& name) { return dir.filePath(name); }
    // Decodes the whole header file, one entry per slot. An emptied slot yields an entry without a
    // value, so test has_value() before reading fields where a slot may be empty.
    QList<ReplySlot> records() { return decodeReplyHeader(readFile(path("HEADERKPB.BBS"))); }
    // Typed key by key; a letter beyond ASCII comes as a keyboard gives it,
    // as text of a key the layout has no code for.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            // An ASCII character goes out as its own key, so '\r' in a string presses Return and
            // starts a new line.
            if (c.unicode() < 0x80)
                QTest::keyClick(text(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, text(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
};

// A new message with no text, in an area that raises no private-or-public question. Each call
// returns a fresh copy, which the tests alter before handing it to open().
HandOver newMessage() {
    HandOver input;
    input.WriteTo = QStringLiteral("Kaikki");
    input.WriteSubject = QStringLiteral("Kokous");
    input.WriteAreaName = QStringLiteral("Yleinen");
    input.WriteAreaNumber = 1203;
    return input;
}

// Flattens the menu bar into lines that can be compared at once: the object name and caption for a
// menu, then its entries indented as caption, shortcut and object name. An entry without a
// shortcut shows two spaces before its bracket, and a disabled one ends in " off". Each action on
// the bar must carry a menu, since it is dereferenced unchecked.
QStringList actionsOf(QMenuBar* bar) {
    QStringList lines;
    for (QAction* menu : bar->actions()) {
        lines << menu->menu()->objectName() + QLatin1Char(' ') + menu->text();
        for (QAction* item : menu->menu()->actions())
            lines << (item->isSeparator()
                          ? QStringLiteral("  -")
                          : QStringLiteral("  %1 %2 [%3]%4")
                                .arg(item->text(), item->shortcut().toString(), item->objectName(),
                                     item->isEnabled() ? "" : " off"));
    }
    return lines;
}

} // namespace

TEST(EditBox, TheCaptionShowsAPcBbsNameInTheDisplaySet) {
    EditorFixture pc;
    // Clears the flag that the fixture sets by default, so that set8 is the only one left on.
    pc.bbs.charset = {};
    pc.bbs.charset.set8 = true;
    // fromLatin1 keeps each byte as a character of the same value, so the name still holds 0x8E
    // and 0x84 undecoded. The caption has to turn them into Ä and ä.
    pc.bbs.bbsName = QString::fromLatin1("Kellarin \x8E\x84nilinja"); // as its packet spells it
    pc.open(newMessage());
    EXPECT_TRUE(pc.editor->windowTitle().endsWith(QString::fromUtf8("-> Kellarin Äänilinja")))
        << pc.editor->windowTitle().toStdString();
}

TEST(EditBox, OpensWithItsCaptionPlacementAndStatusFields) {
    EditorFixture f;
    HandOver input = newMessage();
    // 29990 letters, one line end and 5 more letters make 29996 characters, over the 27000 that
    // the box keeps. The rest is cut on opening, so the character field reads 27000.
    input.EditText = QByteArray(29990, 'x') + "\r\nlopp\xe4";
    f.open(input);
    EXPECT_EQ(f.editor->windowTitle(),
              QStringLiteral("KP-Palvex teksturi | Tiedosto: MSGKPB00.TXT -> Testi-BBS"));
    EXPECT_EQ(f.field("addressee")->text(), QStringLiteral("Kaikki"));
    EXPECT_EQ(f.field("subject")->text(), QStringLiteral("Kokous"));
    EXPECT_EQ(f.field("area")->text(), QStringLiteral("Yleinen"));
    EXPECT_EQ(f.text()->toPlainText().size(), 27000);
    EXPECT_EQ(f.field("characters")->text(), QStringLiteral("Kirjaimia:  27000"));
    EXPECT_EQ(child<QProgressBar>(f.editor.get(), QStringLiteral("fill"))->value(), 88);
    EXPECT_EQ(f.text()->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    // Closing unchanged asks nothing and stores the placement.
    typeKey(Qt::Key_Escape);
    // The cut made on opening does not count as a change by the user: no answer is queued here and
    // the window closes at once.
    EXPECT_FALSE(f.editor->isVisible());
    const QByteArray ini = readFile(f.path("PALVEX.INI"));
    EXPECT_TRUE(ini.contains("Width= 8040\r\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("WindowState= 0\r\n")) << ini.constData();
    EXPECT_FALSE(QFile::exists(f.path("HEADERKPB.BBS")));
}

TEST(EditBox, ThePcSetTextIsShownInTheDisplaySetAndStoredBack) {
    EditorFixture f;
    // With these flags the bytes are PC characters: 0x84 is ä, 0x94 is ö and 0x8E is Ä. The round
    // trip must give back the same bytes, not their Latin-1 values.
    f.bbs.charset = CharsetFlags{false, true, false};
    HandOver input = newMessage();
    input.EditText = "> \x84\x94 \x8e";
    f.open(input);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral("> äö Ä"));
    typeKey(Qt::Key_F9);
    // The text had no line end of its own; saving closes the last line with one.
    EXPECT_EQ(readFile(f.path("MSGKPB00.TXT")), QByteArray("> \x84\x94 \x8e\r\n"));
}

TEST(EditBox, TheLineFieldTurnsRedPastEightyCharactersAndBlackWhenBroken) {
    // 24000 twips are 1600 pixels at 96 dpi, which gives a line of 81 characters as much room as
    // the screen allows.
    EditorFixture f(24000);
    f.open(newMessage());
    // An empty text leaves the field blank instead of showing a zero.
    EXPECT_EQ(f.field("characters")->text(), QString());
    f.type(QString(80, QLatin1Char('a')));
    EXPECT_EQ(f.field("line")->text(), QStringLiteral("Rivi: 1/1 (80)"));
    // The limit is inclusive: 80 characters are still black, and the 81st turns the field red.
    EXPECT_EQ(f.field("line")->palette().color(QPalette::WindowText), QColor(Qt::black));
    f.type(QStringLiteral("b"));
    EXPECT_EQ(f.field("line")->text(), QStringLiteral("Rivi: 1/1 (81)"));
    EXPECT_EQ(f.field("line")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    typeKey(Qt::Key_Left);
    typeKey(Qt::Key_Return);
    EXPECT_EQ(f.field("line")->text(), QStringLiteral("Rivi: 2/2 (1)"));
    EXPECT_EQ(f.field("line")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// However wide the window, the message goes out in lines of at most 79
// characters, broken between words; a line ended by hand stays so.
TEST(EditBox, SavedLinesAreAtMostSeventyNineCharactersAndTheRecordIsWritten) {
    EditorFixture f(18000); // 1200 pixels at 96 dpi, or the whole screen
    f.open(newMessage());
    // The words sana0 to sana59 take 410 characters with their spaces, 409 after trimming. At 79
    // to a line that needs at least 6 lines, and "Toinen" adds one more.
    QString paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += QStringLiteral("sana%1 ").arg(i);
    f.type(paragraph.trimmed());
    f.type(QStringLiteral("\rToinen"));
    const QTextLayout* shown = f.text()->document()->firstBlock().layout();
    // Makes sure that the box itself wraps later than the sent lines do. Without this the saved
    // breaks could simply be the ones on the screen, and the test would prove nothing about the
    // limit.
    ASSERT_GT(shown->lineAt(0).textLength(), SentLineLength + 5); // the window is wider
    typeKey(Qt::Key_F9);

    const QByteArray stored = readFile(f.path("MSGKPB00.TXT"));
    ASSERT_TRUE(stored.endsWith("\r\nToinen\r\n"));
    // Dropping the final line end first keeps split() from adding an empty last element. The last
    // line then has no '\r', while the others still end in one.
    const QList<QByteArray> lines = stored.chopped(2).split('\n');
    ASSERT_GT(lines.size(), 5);
    QList<QByteArray> words;
    for (const QByteArray& line : lines) {
        EXPECT_LE(line.chopped(line.endsWith('\r') ? 1 : 0).size(), SentLineLength)
            << line.constData();
        // Comparing addresses works because the loop binds to the list's own elements. The last
        // line, "Toinen", is left out, as it is not part of the paragraph.
        if (&line != &lines.last())
            words << line.chopped(1);
    }
    // Joined by single spaces, the lines must give the typed paragraph again, so each break has
    // replaced exactly one space and no word was split, lost or doubled.
    EXPECT_EQ(words.join(' '), paragraph.trimmed().toLatin1());
    // lines[0] still counts its '\r'. Words sana0 to sana11 fill 73 characters, and " sana12"
    // would make 80, so the size is 74, above the bound of 71.
    EXPECT_GT(lines[0].size(), SentLineLength - 8); // filled up to the width

    const QList<ReplySlot> records = f.records();
    ASSERT_EQ(records.size(), 1);
    // A slot that was emptied decodes to no value, so this must hold before the fields are read.
    ASSERT_TRUE(records[0].has_value());
    EXPECT_EQ(records[0]->kind, ReplyRecord::PublicMessage);
    EXPECT_EQ(records[0]->area, 1203);
    EXPECT_EQ(records[0]->addressee, QByteArray("Kaikki"));
    EXPECT_EQ(records[0]->subject, QByteArray("Kokous"));
    // A message that answers nothing is stored with number 0, and the save calls no markReplied.
    EXPECT_EQ(records[0]->number, 0u);
    EXPECT_EQ(f.marked, 0);
}

// A long addressee and subject are cut short in their fields instead of
// widening the window, and a place stored above the screen brings the
// window up inside it; the place stored on closing is inside it too.
TEST(EditBox, ALongSubjectLeavesTheWindowItsWidthAndItsTitleBarOnTheScreen) {
    EditorFixture f;
    // Replaces the ini file of the fixture before the editor is opened. At 96 dpi the place is 1
    // pixel left of the screen and 40 pixels above it, where the title bar could not be reached.
    writeFile(f.path(QStringLiteral("PALVEX.INI")),
              "[Editor]\r\nLeft=-15\r\nTop=-600\r\nWidth= 8040\r\nHeight= 6000\r\n");
    HandOver input = newMessage();
    input.WriteTo = QString(35, u'N');
    input.WriteSubject = QStringLiteral("Re: ") + QString(68, u'x');
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = twipsToPixels(8040, logicalDpi());
    // The first round opens from the place written by hand, the second from the place that the
    // first closing stored. A width that drifted by a pixel per opening would show up here.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        f.open(input);
        EXPECT_EQ(f.editor->width(), width);
        // frameGeometry() takes in the title bar and borders, which geometry() would leave out.
        EXPECT_TRUE(area.contains(f.editor->frameGeometry()));
        // The label still returns the whole subject of 72 characters; only its drawing is cut
        // short. The tooltip carries the full text for the reader.
        EXPECT_EQ(f.field("subject")->text(), input.WriteSubject);
        EXPECT_EQ(f.field("subject")->toolTip(), input.WriteSubject);
        EXPECT_LT(f.field("subject")->width(), width / 2);
        typeKey(Qt::Key_Escape);
        ASSERT_FALSE(f.editor->isVisible());
        const IniFile ini(f.path(QStringLiteral("PALVEX.INI")));
        // The width goes from twips to pixels and back, and must come out as the same number.
        EXPECT_EQ(ini.read("Editor", "Width"), QStringLiteral("8040"));
        EXPECT_GE(ini.read("Editor", "Top").toInt(), 0);
        EXPECT_GE(ini.read("Editor", "Left").toInt(), 0);
    }
}

TEST(EditBox, SavingAgainRewritesTheSameRecordAndNoIsNotAskedAgain) {
    EditorFixture f;
    HandOver input = newMessage();
    input.PrivatePublicArea = true;
    // Marks the message as a reply: ReplyToNumber ends up in the record, and each save calls
    // markReplied. The number 40000 would not fit a signed 16-bit field.
    input.WriteIsNew = false;
    input.ReplyToNumber = 40000;
    f.open(input);
    f.type(QStringLiteral("Ensin"));
    // One answer is queued for two saves. After No, the second F9 goes through without asking,
    // which the call count of 1 confirms below.
    f.desktop.expectMessage(QStringLiteral("Onko viesti -> Kaikki yksityinen?"), MsgAnswer::No);
    typeKey(Qt::Key_F9);
    EXPECT_EQ(f.desktop.calls().last().defaultAnswer, MsgAnswer::No); // Enter keeps it public
    f.type(QStringLiteral(" ja sitten"));
    typeKey(Qt::Key_F9);
    EXPECT_EQ(readFile(f.path("MSGKPB00.TXT")), QByteArray("Ensin ja sitten\r\n"));
    const QList<ReplySlot> records = f.records();
    // The second save wrote over the slot that the first one took, so the header still has a
    // single record and the same text file.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->kind, ReplyRecord::PublicMessage);
    EXPECT_EQ(records[0]->number, 40000u);
    // Two saves, two calls: the mark is repeated at each save.
    EXPECT_EQ(f.marked, 2);
    ASSERT_EQ(f.desktop.calls().size(), 1);
    EXPECT_EQ(f.desktop.calls()[0].title, QStringLiteral("Yksityinen tai julkinen viesti"));

    // Saved and unchanged: Esc closes without a question.
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(f.editor->isVisible());
}

TEST(EditBox, APrivateMessageInAnAliasAreaKeepsItsAliasAndIsAskedAtEverySave) {
    EditorFixture f;
    // One record of zero bytes is an emptied slot. The new message takes it over, so the caption
    // names file 00 and the header still holds one record after saving.
    writeFile(f.path("HEADERKPB.BBS"), QByteArray(150, '\0'));
    HandOver input = newMessage();
    input.PrivatePublicArea = true;
    input.AliasArea = true;
    input.AliasName = QStringLiteral("Yökyöpeli");
    f.open(input);
    EXPECT_TRUE(f.editor->windowTitle().contains(QStringLiteral("MSGKPB00.TXT")));
    f.type(QStringLiteral("Salaista"));
    // Two answers for two saves: unlike No, a Yes is not remembered, and the question comes again
    // at the second F9.
    f.desktop.answerMessage(MsgAnswer::Yes);
    f.desktop.answerMessage(MsgAnswer::Yes);
    typeKey(Qt::Key_F9);
    typeKey(Qt::Key_F9);
    const QList<ReplySlot> records = f.records();
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(records[0].has_value());
    EXPECT_EQ(records[0]->kind, ReplyRecord::PrivateMessage);
    // The alias is stored in the BBS's set, here Latin-1 with ö as 0xF6, although the message is
    // private.
    EXPECT_EQ(records[0]->alias, QByteArray("Y\xf6ky\xf6peli"));
}

TEST(EditBox, TheCloseQuestionsSaveDeclineOrReturnToTheText) {
    EditorFixture f;
    f.open(newMessage());
    f.type(QStringLiteral("Luonnos"));
    const QString escQuestion =
        QStringLiteral("Tekstiä on muutettu. Haluatko tallettaa sen?\n\nESCapella peruutus.");
    // Cancel brings the user back to the text. The window stays open and the text stays unsaved,
    // so the next attempt to close asks again.
    f.desktop.expectMessage(escQuestion, MsgAnswer::Cancel);
    typeKey(Qt::Key_Escape);
    EXPECT_TRUE(f.editor->isVisible());

    // Another way of closing asks its own question, titled by the caption.
    f.desktop.expectMessage(
        QStringLiteral("Tekstiä on muutettu eikä sitä ole talletettu. Haluatko tallettaa sen?"),
        MsgAnswer::Cancel);
    f.editor->close();
    EXPECT_TRUE(f.editor->isVisible());
    EXPECT_EQ(f.desktop.calls().last().title, f.editor->windowTitle());
    // Enter on this question therefore leaves the window open and loses nothing.
    EXPECT_EQ(f.desktop.calls().last().defaultAnswer, MsgAnswer::Cancel);

    f.desktop.expectMessage(escQuestion, MsgAnswer::No);
    // F12 is the menu's way of the same command.
    typeKey(Qt::Key_F12);
    EXPECT_FALSE(f.editor->isVisible());
    // The text can still be read from the editor after it has closed, although No left no file and
    // no record behind.
    EXPECT_EQ(f.editor->editText(), QStringLiteral("Luonnos"));
    EXPECT_FALSE(QFile::exists(f.path("HEADERKPB.BBS")));
    EXPECT_FALSE(QFile::exists(f.path("MSGKPB00.TXT")));
}

// Each block has its own fixture and so its own directory. That is why both messages are numbered
// 00 and the second header holds just one record.
TEST(EditBox, YesToTheEscQuestionSavesAndCtrlZSavesAndCloses) {
    {
        EditorFixture f;
        f.open(newMessage());
        f.type(QStringLiteral("Kyllä"));
        f.desktop.answerMessage(MsgAnswer::Yes);
        typeKey(Qt::Key_Escape);
        EXPECT_FALSE(f.editor->isVisible());
        EXPECT_EQ(readFile(f.path("MSGKPB00.TXT")), QByteArray("Kyll\xe4\r\n"));
    }
    {
        EditorFixture f;
        f.open(newMessage());
        f.type(QStringLiteral("Pois"));
        typeKey(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(f.editor->isVisible());
        EXPECT_EQ(readFile(f.path("MSGKPB00.TXT")), QByteArray("Pois\r\n"));
        EXPECT_EQ(f.records().size(), 1);
    }
}

TEST(EditBox, AStoredMessageIsRewrittenWithoutTouchingItsRecord) {
    EditorFixture f;
    // The record lies in slot 1 behind an emptied slot 0. Its area, addressee and kind differ from
    // those in newMessage(), so a save that rewrote the record or used the free slot would alter
    // the header bytes compared below.
    ReplyRecord record;
    record.kind = ReplyRecord::PrivateMessage;
    record.area = 7;
    record.addressee = "Sysop";
    const QByteArray header = QByteArray(150, '\0') + encodeReplyRecord(record);
    writeFile(f.path("HEADERKPB.BBS"), header);
    writeFile(f.path("MSGKPB01.TXT"), "Vanha\r\n");
    HandOver input = newMessage();
    // EditExisting with a slot and a file name makes the editor write to that file instead of
    // looking for a place for a new message.
    input.EditExisting = true;
    input.EditSlot = 1;
    input.EditFile = QStringLiteral("MSGKPB01.TXT");
    input.EditText = "Vanha\r\n";
    f.open(input);
    EXPECT_TRUE(f.editor->windowTitle().contains(QStringLiteral("MSGKPB01.TXT")));
    // Saved unchanged it stays the same file.
    typeKey(Qt::Key_F9);
    EXPECT_EQ(readFile(f.path("MSGKPB01.TXT")), QByteArray("Vanha\r\n"));
    // By now the box holds "Vanha" without a line end. Ctrl+End, Return and "Uusi" therefore make
    // two lines and not three, and saving puts the final line end back.
    QTest::keyClick(f.text(), Qt::Key_End, Qt::ControlModifier);
    f.type(QStringLiteral("\rUusi"));
    typeKey(Qt::Key_F9);
    EXPECT_EQ(readFile(f.path("MSGKPB01.TXT")), QByteArray("Vanha\r\nUusi\r\n"));
    EXPECT_EQ(readFile(f.path("HEADERKPB.BBS")), header);
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(f.editor->editText(), QStringLiteral("Vanha\nUusi"));
}

TEST(EditBox, ACharacterTheBbsSetCannotHoldIsReportedAndNothingIsWritten) {
    EditorFixture f;
    f.open(newMessage());
    // Latin-1, the set of this BBS, has no euro sign. The whole save is refused instead of a
    // substitute being written, and the message names the character.
    f.type(QStringLiteral("Hinta 5 €"));
    f.desktop.answerMessage(MsgAnswer::Ok);
    typeKey(Qt::Key_F9);
    ASSERT_EQ(f.desktop.calls().size(), 1);
    EXPECT_TRUE(f.desktop.calls()[0].text.contains(QStringLiteral("€")));
    EXPECT_FALSE(QFile::exists(f.path("MSGKPB00.TXT")));
    EXPECT_FALSE(QFile::exists(f.path("HEADERKPB.BBS")));
    // Still unsaved: closing asks.
    f.desktop.answerMessage(MsgAnswer::No);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(f.editor->isVisible());
}

TEST(EditBox, TheHundredthMessageOfAnOmenOnlyBbsIsRefused) {
    EditorFixture f;
    ReplyRecord record;
    record.addressee = "Joku";
    QByteArray header;
    // These records take slots 0 to 99, and none of them is emptied. The next free slot would be
    // 100, whose file name needs three digits, and with omenOnly set the save is refused.
    for (int i = 0; i < 100; ++i)
        header += encodeReplyRecord(record);
    writeFile(f.path("HEADERKPB.BBS"), header);
    f.open(newMessage(), true);
    f.type(QStringLiteral("Liikaa"));
    f.desktop.answerMessage(MsgAnswer::Ok);
    typeKey(Qt::Key_F9);
    ASSERT_EQ(f.desktop.calls().size(), 1);
    EXPECT_TRUE(f.desktop.calls()[0].text.contains(QStringLiteral("100")));
    EXPECT_EQ(readFile(f.path("HEADERKPB.BBS")), header);
    EXPECT_FALSE(QFile::exists(f.path("MSGKPB100.TXT")));
    // The refused text still counts as unsaved, so Esc asks.
    f.desktop.answerMessage(MsgAnswer::No);
    typeKey(Qt::Key_Escape);
}

TEST(EditBox, MenusHaveTheirCaptionsShortcutsAndSeparators) {
    EditorFixture f;
    f.open(newMessage());
    // The order matters, as the lists are compared element by element. No line ends in " off", so
    // the entries must also be enabled. The closing entry has Esc only in its caption; its
    // shortcut is F12.
    const QStringList expected = {
        "file &Tiedostot",
        "  &Uusi  [Clearmessage]",
        "  &Liitä  [mergefile]",
        "  &Avaa  [Opennew]",
        "  &Talleta F9 [savemsg]",
        "  Talleta &Nimellä  [saveas]",
        "  -",
        "  Tul&osta  [printmsg]",
        "  -",
        "  Poi&stu    (Esc) F12 [exitedit]",
        "  -",
        "  Talleta ja &Poistu Ctrl+Z [savegetlost]",
        "EditTop &Muokkaa",
        "  &Leikkaa Ctrl+L [Cut]",
        "  &Kopioi Ctrl+K [Copy]",
        "  Lii&tä Ctrl+T [Paste]",
        "  Poista &Rivi Ctrl+Y [poistarivi]",
        "  ROT1&3 -> Teksti  [rot2teksti]",
        "  Teksti -> ROT&13  [text2rot13]",
        "tagline &Allekirjoitus",
        "  &Tulosta F11 [printtagline]",
        "  &Muokkaa  [edittagline]",
        "help C&opyright",
        "  &Tekst&urista  [about]",
    };
    EXPECT_EQ(actionsOf(f.editor->findChild<QMenuBar*>()), expected);
}

TEST(EditBox, CutCopyPasteDeleteLineAndRot13WorkOnTheText) {
    EditorFixture f(24000);
    HandOver input = newMessage();
    input.EditText = "eka rivi\r\ntoka rivi\r\nkolmas";
    f.open(input);
    // Select "eka" and copy it, then paste it at the end.
    QTest::keyClick(f.text(), Qt::Key_Home, Qt::ControlModifier);
    // Three steps with Shift select "eka". The selection outlives the copy, so the cut that
    // follows takes the same three letters.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.text(), Qt::Key_Right, Qt::ShiftModifier);
    typeKey(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(f.desktop.clipboardText(), QStringLiteral("eka"));
    typeKey(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral(" rivi\ntoka rivi\nkolmas"));
    // After the cut the caret is at the start of the text, so it has to be moved before pasting.
    // The pasted word joins the last line as "kolmaseka".
    QTest::keyClick(f.text(), Qt::Key_End, Qt::ControlModifier);
    typeKey(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral(" rivi\ntoka rivi\nkolmaseka"));

    // Ctrl+Y removes the caret's line with its line end.
    QTest::keyClick(f.text(), Qt::Key_Up);
    typeKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral(" rivi\nkolmaseka"));

    // ROT13 without a selection only tells how to select.
    f.desktop.expectMessage(QStringLiteral(
        "Et valinnut käännettävää tekstiä lainkaan. Valitse teksti maalaamalla joko hiiren "
        "avulla tai nuolinäppäimillä sekä Shift-näppäimellä."));
    // Alt+M opens the menu &Muokkaa. There 3 is the access key of "ROT1&3 -> Teksti" and 1 that of
    // "Teksti -> ROT&13".
    typeKey(Qt::Key_M, Qt::AltModifier);
    typeKey(Qt::Key_3);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral(" rivi\nkolmaseka"));

    QTest::keyClick(f.text(), Qt::Key_Home, Qt::ControlModifier);
    // Shift+End stops at the end of the first line, so only " rivi" is converted: r becomes e, i
    // becomes v and v becomes i, which gives " eviv". The result also lands on the clipboard.
    QTest::keyClick(f.text(), Qt::Key_End, Qt::ShiftModifier);
    typeKey(Qt::Key_M, Qt::AltModifier);
    typeKey(Qt::Key_1);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral(" eviv\nkolmaseka"));
    EXPECT_EQ(f.desktop.clipboardText(), QStringLiteral(" eviv"));
    f.desktop.answerMessage(MsgAnswer::No);
    typeKey(Qt::Key_Escape);
}

TEST(EditBox, TheSignatureIsAppendedOrItsAbsenceExplained) {
    EditorFixture f;
    HandOver input = newMessage();
    input.EditText = "Teksti\r\n";
    f.open(input);
    // No signature file exists yet. F11 then gives directions and leaves the text as it was.
    f.desktop.expectMessage(
        QStringLiteral("Allekirjoitusta ei löydy.\n\rSinun täytyy kirjoittaa haluamasi "
                       "allekirjoitus valitsemalla Menusta Allekirjoitus -kohta ja edelleen "
                       "Muokkaa."));
    typeKey(Qt::Key_F11);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral("Teksti\n"));
    // The name is in lower case here, while the editor starts the text editor on TAGKPB.ZUV.
    // Finding the signature must not depend on the case of the name.
    writeFile(f.path("tagkpb.zuv"), "-- Matti\r\n");
    typeKey(Qt::Key_F11);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral("Teksti\n-- Matti\n"));
    // The caret ends up behind the signature, at the end of the text.
    EXPECT_EQ(f.text()->textCursor().position(), f.text()->toPlainText().size());
    f.desktop.answerMessage(MsgAnswer::No);
    typeKey(Qt::Key_Escape);
}

namespace {

// Chooses an option of the charsetter when it comes and closes it by OK.
void chooseCharset(const char* option) {
    onNextModal(
        [option](QWidget* w) {
            // Near the left edge: a radio button answers only on its indicator and caption.
            auto button = child<QAbstractButton>(w, QString::fromLatin1(option));
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
            QTest::mouseClick(child<QAbstractButton>(w, QStringLiteral("buttonOk")),
                              Qt::LeftButton);
        },
        QStringLiteral("charsetter"));
}

} // namespace

TEST(EditBox, FilesAreMergedOpenedAndSavedThroughTheCharsetter) {
    EditorFixture f;
    HandOver input = newMessage();
    input.EditText = "[lainaus] {x}\r\n";
    f.open(input);
    // In the 7-bit set [ stands for Ä and { for ä. The conversion applies to the merged file only,
    // so the brackets in the text already typed must stay brackets.
    writeFile(f.path("tuonti.txt"), "Hyv[ p{iv{\r\n");

    // "&Liitä": the 7-bit file gets its letters, the typed brackets stay.
    f.desktop.answerFile(f.path("tuonti.txt"));
    chooseCharset("option7bit");
    f.reactivate();
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_L);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral("[lainaus] {x}\nHyvÄ päivä\n"));
    EXPECT_EQ(f.desktop.calls().last().file.title, QStringLiteral("Liitä tiedosto tekstiin"));
    EXPECT_EQ(f.desktop.calls().last().file.filter, QStringLiteral("Text Files |*.txt"));
    // The choice made in the dialog is left in the program state, here 7 after option7bit.
    EXPECT_EQ(f.state.FileCharset, 7);

    // "Talleta &Nimellä" in the PC set, as the text box holds it.
    f.desktop.answerFile(f.path("vienti.txt"));
    chooseCharset("optionIbm");
    f.reactivate();
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_N);
    // The text already ends in a line end and the export adds another, hence two at the end of the
    // file. Ä and ä come out as the PC bytes 0x8E and 0x84.
    EXPECT_EQ(readFile(f.path("vienti.txt")),
              QByteArray("[lainaus] {x}\r\nHyv\x8e p\x84iv\x84\r\n\r\n"));

    // "&Avaa" replaces the text; a cancelled dialog changes nothing.
    f.desktop.answerFile(QString());
    f.reactivate();
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_A);
    EXPECT_EQ(f.desktop.calls().last().file.title, QStringLiteral("Avaa tiedosto"));
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral("[lainaus] {x}\nHyvÄ päivä\n"));
    f.desktop.answerFile(f.path("vienti.txt"));
    // Reads a file of PC bytes as ISO, so 0x8E and 0x84 stay as characters of those values instead
    // of becoming letters. The two line ends of the file both reach the box.
    chooseCharset("optionIso");
    f.reactivate();
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_A);
    EXPECT_EQ(f.text()->toPlainText(),
              QString::fromLatin1("[lainaus] {x}\nHyv\x8e p\x84iv\x84\n\n"));

    // "&Uusi" empties the text after OK only.
    f.desktop.expectMessage(QStringLiteral("Poista teksti?."), MsgAnswer::Cancel);
    f.reactivate();
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_U);
    EXPECT_FALSE(f.text()->toPlainText().isEmpty());
    f.desktop.expectMessage(QStringLiteral("Poista teksti?."), MsgAnswer::Ok);
    f.reactivate();
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_U);
    EXPECT_EQ(f.text()->toPlainText(), QString());
    EXPECT_EQ(f.desktop.calls().last().title, QStringLiteral("Tekstin poisto"));
    // Emptying the text is a change like typing, so Esc asks before closing.
    f.desktop.answerMessage(MsgAnswer::No);
    f.reactivate();
    typeKey(Qt::Key_Escape);
}

TEST(EditBox, TheSignatureIsEditedInTheSystemsTextEditor) {
    EditorFixture f;
    f.open(newMessage());
    f.desktop.answerProgram(ProgramStart{{}, true, false, 0, {}});
    // Alt+A opens the signature menu and M picks its edit entry.
    typeKey(Qt::Key_A, Qt::AltModifier);
    typeKey(Qt::Key_M);
    ASSERT_EQ(f.desktop.programCalls().size(), 1);
    EXPECT_EQ(f.desktop.programCalls()[0].commandLine, QStringLiteral("NOTEPAD.EXE"));
    EXPECT_EQ(f.desktop.programCalls()[0].arguments, QStringList{f.path("TAGKPB.ZUV")});
    // The editor does not wait for the started program to end, so its window stays usable while
    // the signature is written.
    EXPECT_FALSE(f.desktop.programCalls()[0].waited);
    typeKey(Qt::Key_Escape);
}

TEST(EditBox, PrintingPrintsTheWholeTextAsTheBoxHoldsItInItsFont) {
    EditorFixture f;
    HandOver input = newMessage();
    // A paragraph that the box wraps: printed without the box's wrap points.
    const QByteArray paragraph = QByteArray("Pitk\xe4 kappale ").repeated(30);
    input.EditText = paragraph + "\r\n\r\nTerveisin\r\nMatti";
    f.open(input);
    const QString shown = f.text()->toPlainText();
    ASSERT_GT(f.text()->document()->lastBlock().firstLineNumber(), 3); // the paragraph wraps
    f.desktop.answerPrint({true, {}});
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_O);
    ASSERT_EQ(f.desktop.calls().size(), 1);
    const ScriptedDesktop::Call& print = f.desktop.calls()[0];
    EXPECT_EQ(print.kind, QStringLiteral("print"));
    // Only the line ends of the message itself are in the printed text, none from the wrapping in
    // the box.
    EXPECT_EQ(print.text, QString::fromLatin1(paragraph) + QStringLiteral("\n\nTerveisin\nMatti"));
    EXPECT_EQ(print.text, shown);
    EXPECT_EQ(print.title, QStringLiteral("MSGKPB00.TXT"));
    EXPECT_EQ(print.font.name, f.text()->font().family());
    EXPECT_EQ(print.font.size, 10);

    // A printer that cannot be used is reported; the text stays.
    const QString failed = QStringLiteral("Tiedostoa /ei/ole.pdf ei voitu kirjoittaa.");
    f.desktop.answerPrint({false, failed});
    // The desktop's error text is shown unchanged in a message box, so both answers must be queued
    // before the print command.
    f.desktop.expectMessage(failed);
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_O);
    EXPECT_EQ(f.desktop.calls().last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(f.text()->toPlainText(), shown);
    f.reactivate();
    typeKey(Qt::Key_Escape); // unchanged: closes without a question
}

TEST(EditBox, AnUnreadableHeaderIsReportedAndNoRecordIsOverwritten) {
    EditorFixture f;
    // A directory by the name of the header makes it exist without being readable as a file.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("HEADERKPB.BBS")));
    // Queued before open(), since the error is reported while the editor opens; the save below
    // reports it a second time.
    f.desktop.answerMessage(MsgAnswer::Ok);
    f.open(newMessage());
    ASSERT_EQ(f.desktop.calls().size(), 1);
    f.type(QStringLiteral("Teksti"));
    f.desktop.answerMessage(MsgAnswer::Ok);
    typeKey(Qt::Key_F9);
    ASSERT_EQ(f.desktop.calls().size(), 2);
    EXPECT_EQ(f.desktop.calls()[1].icon, MsgIcon::Exclamation);
    // A failed save must not leave a message text without a record.
    EXPECT_EQ(QDir(f.dir.path()).entryList({QStringLiteral("MSG*")}, QDir::Files), QStringList());
    // Unsaved, so closing asks.
    f.desktop.answerMessage(MsgAnswer::No);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(f.editor->isVisible());
}

TEST(EditBox, TheAboutWindowIsShownFromTheCopyrightMenu) {
    EditorFixture f;
    f.open(newMessage());
    typeKey(Qt::Key_O, Qt::AltModifier);
    typeKey(Qt::Key_T);
    // Only the callback is counted; the editor itself leaves showing the window to its owner. With
    // Alt+O the menu opens, and T picks the entry.
    EXPECT_EQ(f.abouts, 1);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(f.editor->isVisible());
}

TEST(EditBox, ACharacterNoFileSetHoldsIsNamedAndTheFileIsNotWritten) {
    EditorFixture f;
    f.bbs.charset = CharsetFlags{false, true, false};
    HandOver input = newMessage();
    // In the PC set these bytes are box-drawing characters. They can be shown in the box, but ISO
    // has no place for them.
    input.EditText = "\xc9\xcd\xbb";
    f.open(input);
    EXPECT_EQ(f.text()->toPlainText(), QStringLiteral("╔═╗"));
    f.desktop.answerFile(f.path("vienti.txt"));
    chooseCharset("optionIso");
    // Queued in the order they come up: the file name, the charset, then the message, which lists
    // the characters.
    f.desktop.expectMessage(QStringLiteral("Tiedoston merkistössä ei ole näitä merkkejä: ╔═╗\n\n"
                                           "Tekstiä ei talletettu tiedostoon."));
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_N);
    EXPECT_FALSE(QFile::exists(f.path("vienti.txt")));
    f.reactivate();
    // A refused export leaves the text unchanged, so no question is asked.
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(f.editor->isVisible());
}

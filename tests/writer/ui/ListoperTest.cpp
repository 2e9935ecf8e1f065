/*
 * Tests the window that lists the outgoing messages and votes of a session and changes or deletes
 * them. The fixture saves records straight into the reply files, open() builds the session and the
 * window on them, choose() picks a row and operate() runs one of the operations. Answers are
 * prepared on the scripted desktop or through a modal callback before operate(), since the dialogs
 * come up inside that call. The results are checked in the header bytes on disk as well as in the
 * list, because a refused or cancelled operation must leave the header unchanged.
 */
#include "writer/ui/Listoper.h"
#include "packet/CastVotes.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/ReplyFiles.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"
#include "writer/ui/AreaPickerDialog.h"
#include "writer/ui/EditBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace palvex;
using namespace palvex::test;

namespace {

// Areas as a BBS gives them: 3 public, 4 private and public, 5 alias, 6 read-only.
const AreaList Areas = {
    {"YLEINEN", " 3", 9}, {"POSTI", " 4", 13}, {"NIMIMERKIT", " 5", 41}, {"TIEDOTTEET", " 6", 0}};

// Builds a record as the editor would store it. Number 0 marks a new message and any other number
// the message replied to, which the list shows as "Uusi" or "Vast" with the number.
ReplyRecord message(quint8 kind, int area, quint32 number, const QByteArray& to,
                    const QByteArray& subject, const QByteArray& alias = {}) {
    ReplyRecord r;
    r.kind = kind;
    r.area = area;
    r.number = number;
    r.addressee = to;
    r.subject = subject;
    r.alias = alias;
    return r;
}

// Members are destroyed in reverse order: the window first, then the picker, the reader, the
// desktop and the session. The picker may be a child of the reader, and a Qt parent deletes its
// children, so the picker, which lives inside its optional, has to go before the reader does.
struct ListoperWindow : ::testing::Test {
    QTemporaryDir dir;
    ProgramState state; // for the editor: the program's settings and directories
    CharsetFlags charset{false, false, true}; // the BBS's, handed to the session when opened
    std::optional<OpenSession> session;
    ScriptedDesktop desktop;
    std::optional<QWidget> reader; // the picker's owner, when it has one
    std::optional<AreaPickerDialog> picker;
    std::optional<Listoper> window;
    // Calls of the two palette hooks: hidden rises when the window is shown and shown when it
    // closes, so the two are equal whenever the window is closed.
    int hidden = 0;
    int shown = 0;

    void SetUp() override {
        state.BaseDir = dir.path();
        picker.emplace(desktop);
        picker->setAreas(Areas, {"YLEINEN", "POSTI", "NIMIMERKIT", "TIEDOTTEET"});
    }
    // Made anew at each call on the session's directory and "01", so the tests read what is on
    // disk and not a state kept in memory.
    ReplyFiles files() const { return ReplyFiles(dir.path(), "01"); }
    // With -1 each call adds a record, so the order of the calls gives the record index, the row
    // in the list and the number in the text file's name. The ASSERT leaves only this function,
    // not the test that calls it.
    void save(const ReplyRecord& r, const QByteArray& text) {
        ASSERT_TRUE(files().save(r, text, -1, false).ok());
    }
    QByteArray header() const { return readFile(files().headerPath()); }
    // Cuts one fixed-length record out of the header: record 1 begins at ReplyRecordSize. The
    // index must be one that the header holds, as mid() past the end gives an empty array.
    ReplyRecord record(int r) const {
        return decodeReplyRecord(header().mid(r * ReplyRecordSize, ReplyRecordSize));
    }
    // The charset and the records on disk are read from here on, so a test sets them before this
    // call.
    void open() {
        // The window was built on *session, which is replaced next, so it has to be gone by then.
        window.reset();
        session.emplace(dir.path(), "01", MessageIndex(), Areas,
                        SessionBbs{QString(), QString(), charset});
        window.emplace(*session, desktop, Areas, *picker);
        // The hooks must be in place before show(), or the first opening would not be counted.
        window->setPaletteHooks([this] { ++hidden; }, [this] { ++shown; });
        window->refreshList();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
    }
    QComboBox* list() { return child<QComboBox>(&*window, "messageList"); }
    QString preview() { return child<QPlainTextEdit>(&*window, "preview")->toPlainText(); }
    // Goes through the dropped list as a user would, which takes a list that is closed at the
    // start. If the list does not open, the ASSERT returns before an entry is clicked.
    void choose(int row) {
        clickArrow(list());
        ASSERT_TRUE(isDropped(list()));
        clickEntry(list(), row);
        ASSERT_EQ(list()->currentIndex(), row);
    }
    // Checks the option and presses OK, which runs the operation at once. A modal dialog opens
    // inside the click, so its answer has to be prepared before this call. The row is not chosen
    // here and must be set by choose().
    void operate(const char* option) {
        // On the button's circle: the rest of its row takes no click.
        auto radio = child<QRadioButton>(&*window, QString::fromLatin1(option));
        clickOn(radio, QPoint(6, radio->height() / 2));
        ASSERT_TRUE(radio->isChecked()) << option;
        clickOn(child<QPushButton>(&*window, "buttonOk"));
    }
    // Answers the next input box: checks what it asks and types answer, or
    // cancels with nullopt.
    void answerInputBox(const QString& title, const QString& prompt, const QString& proposed,
                        std::optional<QString> answer) {
        onNextModal(
            [=](QWidget* box) {
                EXPECT_EQ(box->windowTitle(), title);
                EXPECT_EQ(child<QLabel>(box, "prompt")->text(), prompt);
                auto text = child<QLineEdit>(box, "textBox");
                EXPECT_EQ(text->text(), proposed);
                if (!answer) {
                    clickOn(child<QPushButton>(box, "buttonCancel"));
                    return;
                }
                // Empties the box first, so an empty answer really leaves it empty; that case
                // differs from nullopt, which presses Cancel.
                text->selectAll();
                QTest::keyClick(text, Qt::Key_Delete);
                // Typed a character at a time, Scandinavian letters too.
                for (const QChar c : *answer)
                    QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c),
                                        Qt::NoModifier);
                QTest::keyClick(text, Qt::Key_Return);
            },
            "inputpoksi");
    }
};

} // namespace

TEST_F(ListoperWindow, ListsPreviewsAndCloses) {
    save(message(ReplyRecord::PrivateMessage, 4, 40000, "Matti Virtanen", "Kokous"), "Terve\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Uusi asia"), "Toinen\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 7, "Liisa", "Poistuva"), "Kolmas\r\n");
    // Deleting empties the record but keeps its place, so the list still has three rows and the
    // third reads as deleted.
    ASSERT_TRUE(files().remove(2).result.ok());
    open();

    EXPECT_EQ(window->windowTitle(), "Palvex 3.07.00");
    EXPECT_EQ(hidden, 1);
    ASSERT_EQ(list()->count(), 3);
    // The kind at the end appears because area 4 takes both private and public messages; rows for
    // area 3 end without it.
    EXPECT_EQ(list()->itemText(0),
              " 1) Vast-> (40000) Matti Virtanen -> POSTI ( 4)  -> Kokous  ->Yksityisviesti");
    EXPECT_EQ(list()->itemText(2), "Viesti tuhottu.");
    EXPECT_EQ(list()->currentText(), "Valinta: Nuolinäppäimet tai hiiri.");
    EXPECT_TRUE(child<QRadioButton>(&*window, "optionSubject")->isChecked());
    // No edit handler has been set, so there is nobody to hand a text to and the option is
    // disabled.
    EXPECT_FALSE(child<QRadioButton>(&*window, "optionText")->isEnabled());

    choose(1);
    EXPECT_EQ(preview(), "Toinen\n");
    choose(2);
    EXPECT_EQ(preview(), "Operaatiota vastaavaa tekstitiedostoa ei ole.");

    // Every operation on a deleted line only says so.
    const QByteArray before = header();
    // The row is chosen once before the loop: a refused operation keeps the choice, so the next
    // option meets the same deleted line.
    for (const char* option :
         {"optionSubject", "optionArea", "optionDelete", "optionAlias", "optionPrivatePublic"}) {
        desktop.expectMessage("Viestiä ei löydy tai se on tuhottu.");
        operate(option);
        EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Information) << option;
    }
    EXPECT_EQ(header(), before);
    EXPECT_TRUE(window->isVisible());

    // Esc closes it, typed on the list, which has the focus again.
    ASSERT_TRUE(list()->hasFocus());
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shown, 1);

    // "&OK" with no line chosen closes the window too.
    window->show();
    window->refreshList();
    EXPECT_EQ(hidden, 2);
    clickOn(child<QPushButton>(&*window, "buttonOk"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shown, 2);

    window->show();
    clickOn(child<QPushButton>(&*window, "buttonClose"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(hidden, 3);
    EXPECT_EQ(shown, 3);
}

TEST_F(ListoperWindow, DeletesOnlyWhenConfirmed) {
    save(message(ReplyRecord::PublicMessage, 3, 12, "Pekka", "Eka"), "Yksi\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Toka"), "Kaksi\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Kolmas"), "Kolme\r\n");
    // Removes the text behind the window's back, to see that its record can still be deleted
    // later.
    QFile::remove(files().textPath(2));
    open();
    const QByteArray before = header();

    choose(0);
    desktop.expectMessage("Haluatko varmasti tuhota tämän viestin.", MsgAnswer::Cancel);
    operate("optionDelete");
    EXPECT_EQ(desktop.calls().last().title, "Viestin tuhoaminen");
    EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Question);
    EXPECT_EQ(desktop.calls().last().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(header(), before);
    EXPECT_TRUE(QFile::exists(files().textPath(0)));

    desktop.expectMessage("Haluatko varmasti tuhota tämän viestin.", MsgAnswer::Ok);
    operate("optionDelete");
    // The record is overwritten with zeros and not taken out. The ones behind it keep their index,
    // and with it the link to their numbered text files.
    EXPECT_EQ(header().size(), 3 * ReplyRecordSize);
    EXPECT_EQ(header().left(ReplyRecordSize), QByteArray(ReplyRecordSize, '\0'));
    EXPECT_EQ(header().mid(ReplyRecordSize), before.mid(ReplyRecordSize));
    EXPECT_FALSE(QFile::exists(files().textPath(0)));
    EXPECT_TRUE(QFile::exists(files().textPath(1)));
    EXPECT_EQ(list()->itemText(0), "Viesti tuhottu.");
    // After a deletion no line is chosen, so a second OK cannot delete anything by mistake.
    EXPECT_EQ(list()->currentText(), "Valinta: Nuolinäppäimet tai hiiri.");

    // A text already gone is named, and the record is freed all the same.
    choose(2);
    desktop.expectMessage("Haluatko varmasti tuhota tämän viestin.", MsgAnswer::Ok);
    // The file name is made of "MSG", the session's "01" and the record index 02. Two boxes come
    // up in this order: the question, then the notice about the missing text.
    desktop.expectMessage("MSG0102.TXT:a ei löydy");
    operate("optionDelete");
    EXPECT_EQ(header().mid(2 * ReplyRecordSize), QByteArray(ReplyRecordSize, '\0'));
    EXPECT_EQ(list()->itemText(2), "Viesti tuhottu.");
}

// After an operation the keyboard is back on the list, closed, so that
// Alt+Down opens it; also after the area picker, which belongs to the
// reader, was left with Esc.
TEST_F(ListoperWindow, TheKeyboardGoesBackToTheListAfterAnOperation) {
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Eka"), "Yksi\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Toka"), "Kaksi\r\n");
    reader.emplace();
    reader->show();
    // Replaces the picker from SetUp by one owned by the reader, so the areas must be set again.
    // This comes before open(), because the window is built on *picker.
    picker.emplace(desktop, &*reader);
    picker->setAreas(Areas, {"YLEINEN", "POSTI", "NIMIMERKIT", "TIEDOTTEET"});
    open();
    const auto chooseByKey = [this](Qt::Key key, const char* option) {
        auto radio = child<QRadioButton>(&*window, QString::fromLatin1(option));
        typeKey(key, Qt::AltModifier);
        // A button animates the click that its shortcut makes and is checked only when that ends,
        // so the state has to be waited for.
        EXPECT_TRUE(QTest::qWaitFor([radio] { return radio->isChecked(); })) << option;
        EXPECT_TRUE(radio->hasFocus()) << option;
    };
    // Leaves the list dropped. The caller then clicks an entry directly, as choose() would click
    // the arrow of a list already open.
    const auto listOpensWithAltDown = [this] {
        EXPECT_TRUE(list()->hasFocus());
        EXPECT_FALSE(isDropped(list()));
        typeKey(Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(isDropped(list()));
    };

    choose(0);
    chooseByKey(Qt::Key_P, "optionDelete");
    desktop.expectMessage("Haluatko varmasti tuhota tämän viestin.", MsgAnswer::Ok);
    // Return works on the option that has the focus and runs the operation as the OK button does.
    typeKey(Qt::Key_Return);
    EXPECT_EQ(list()->itemText(0), "Viesti tuhottu.");
    listOpensWithAltDown();
    EXPECT_TRUE(child<QRadioButton>(&*window, "optionDelete")->isChecked());
    clickEntry(list(), 1);

    chooseByKey(Qt::Key_A, "optionArea");
    const QByteArray before = header();
    onNextModal([](QWidget*) { typeKey(Qt::Key_Escape); }, "selboard");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(header(), before);
    // The picker belongs to the reader, so when it closes the activation could go there; the list
    // window has to be the active one again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&*window));
    listOpensWithAltDown();
}

TEST_F(ListoperWindow, ChangesTheSubjectInTheBbsSet) {
    // Selects the 7-bit set, where [ is Ä, { is ä and | is ö. Set before open(), which copies it
    // into the session.
    charset = {true, false, false};
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Vanha [iti"), "Teksti\r\n");
    open();
    const QByteArray before = header();
    choose(0);

    const QString prompt = "Muuta aihetta.";
    // Cancelling and confirming an empty subject both leave the header as it was. The proposed
    // text is already decoded: "Vanha [iti" on disk shows as "Vanha Äiti".
    answerInputBox("Aiheen muutos", prompt, "Vanha Äiti", std::nullopt);
    operate("optionSubject");
    EXPECT_EQ(header(), before);
    answerInputBox("Aiheen muutos", prompt, "Vanha Äiti", QString());
    operate("optionSubject");
    EXPECT_EQ(header(), before);

    choose(0);
    answerInputBox("Aiheen muutos", prompt, "Vanha Äiti", "Pöytä ja tuoli");
    operate("optionSubject");
    // The typed letters go back into the 7-bit set: ö is stored as | and ä as {. The addressee is
    // not touched.
    EXPECT_EQ(record(0).subject, "P|yt{ ja tuoli");
    EXPECT_EQ(record(0).addressee, "All");
    EXPECT_EQ(list()->itemText(0), " 1) Uusi-> All -> YLEINEN ( 3)  -> Pöytä ja tuoli ");

    // A subject longer than its field is cut to it.
    choose(0);
    answerInputBox("Aiheen muutos", prompt, "Pöytä ja tuoli", QString(90, 'x'));
    operate("optionSubject");
    // 90 letters are typed and only as many as the field holds are kept. The record's length does
    // not change, so records behind it would stay in place.
    EXPECT_EQ(record(0).subject, QByteArray(MaxReplySubjectLength, 'x'));
    EXPECT_EQ(header().size(), ReplyRecordSize);
    EXPECT_EQ(header().at(114), '\0');
}

TEST_F(ListoperWindow, MovesAMessageToAWritableArea) {
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Aihe"), "Teksti\r\n");
    // An order to delete message 55, not a message of its own, and saved without a text.
    save(message(ReplyRecord::DeleteOrder, 3, 55, "Pekka", {}), {});
    open();
    const QByteArray before = header();
    choose(0);

    // Leaving the picker by its exit button changes nothing.
    onNextModal([](QWidget* w) { clickOn(child<QPushButton>(w, "buttonExit")); }, "selboard");
    operate("optionArea");
    EXPECT_EQ(header(), before);

    // Prepares the choice of one row in the picker. Rows follow the order given to setAreas(), so
    // 3 is the read-only TIEDOTTEET and 1 is POSTI.
    const auto pick = [](int row) {
        onNextModal(
            [row](QWidget* w) {
                child<QComboBox>(w, "areaList")->setCurrentIndex(row);
                clickOn(child<QPushButton>(w, "buttonOk"));
            },
            "selboard");
    };
    // An area of type 6 takes no messages, so the move is refused under the area's own name as the
    // title.
    pick(3);
    desktop.expectMessage("Sinulla ei ole kirjoitusoikeuksia tälle alueelle.");
    operate("optionArea");
    EXPECT_EQ(desktop.calls().last().title, "TIEDOTTEET");
    EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Stop);
    EXPECT_EQ(header(), before);

    pick(1);
    operate("optionArea");
    EXPECT_EQ(record(0).area, 4);
    // The area is stored in two bytes after the kind, low byte first, so 4 is 04 00. The length is
    // given because the text contains a zero byte.
    EXPECT_EQ(header().mid(1, 2), QByteArray("\x04\x00", 2));
    // The row gains "->Julkinen viesti" because POSTI, unlike the old area, takes both kinds.
    EXPECT_EQ(list()->itemText(0), " 1) Uusi-> All -> POSTI ( 4)  -> Aihe  ->Julkinen viesti");

    // An order stays about the message it names.
    choose(1);
    const QByteArray moved = header();
    pick(1);
    desktop.answerMessage(MsgAnswer::Ok);
    operate("optionArea");
    EXPECT_TRUE(desktop.messages().last().startsWith("Siirto- tai poistokäskyn aluetta"));
    EXPECT_EQ(header(), moved);
}

TEST_F(ListoperWindow, ChangesTheAliasOnlyInAnAliasArea) {
    save(message(ReplyRecord::AliasMessage, 5, 0, "All", "Aihe", "Kettu"), "Teksti\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Aihe"), "Teksti\r\n");
    open();
    const QByteArray before = header();

    // Area 3 is public only, so the alias is refused before an input box comes up.
    choose(1);
    desktop.expectMessage("Tämä alue ei ole Aliasten käyttöön tarkoitettu.");
    operate("optionAlias");
    EXPECT_EQ(desktop.calls().last().title, "Varoitus!");
    EXPECT_EQ(header(), before);

    const QString prompt =
        "Kirjoita uusi aliasnimesi. Jos painat vain enteriä, aliasnimesi EI muutu.";
    choose(0);
    answerInputBox("Aliasnimen muuttaminen", prompt, "Kettu", std::nullopt);
    operate("optionAlias");
    EXPECT_EQ(header(), before);

    answerInputBox("Aliasnimen muuttaminen", prompt, "Kettu", "MUSTA KISSA");
    operate("optionAlias");
    // A name typed in capitals is stored with only the first letter of each word large. Kind and
    // subject stay as they were.
    EXPECT_EQ(record(0).alias, "Musta Kissa");
    EXPECT_EQ(record(0).kind, ReplyRecord::AliasMessage);
    EXPECT_EQ(record(0).subject, "Aihe");
}

TEST_F(ListoperWindow, SwitchesPrivateAndPublicWhereTheAreaTakesBoth) {
    save(message(ReplyRecord::PrivateMessage, 4, 0, "Pekka", "Yksi"), "a\r\n");
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Kaksi"), "b\r\n");
    // Area 99 is missing from Areas, so the window cannot tell what it takes and refuses the
    // switch.
    save(message(ReplyRecord::PublicMessage, 99, 0, "All", "Kolme"), "c\r\n");
    open();
    const QByteArray before = header();

    choose(1);
    // The message is in area 3, which takes public messages only.
    desktop.expectMessage("Alueelle ei voida kirjoittaa sekä yksityisiä että julkisia viestejä!");
    operate("optionPrivatePublic");
    EXPECT_EQ(desktop.calls().last().title, "Alue soveltumaton");
    choose(2);
    desktop.expectMessage("Tarvittavaa aluetta ei löydy!");
    operate("optionPrivatePublic");
    EXPECT_EQ(header(), before);

    choose(0);
    desktop.expectMessage("Viesti muutettu julkiseksi");
    operate("optionPrivatePublic");
    EXPECT_EQ(desktop.calls().last().title, "Viestiä muutettu");
    EXPECT_EQ(desktop.calls().last().icon, MsgIcon::Information);
    // The kind is the first byte of the record.
    EXPECT_EQ(quint8(header().at(0)), ReplyRecord::PublicMessage);
    EXPECT_TRUE(list()->itemText(0).endsWith(" ->Julkinen viesti"));

    choose(0);
    desktop.expectMessage("Viesti muutettu yksityiseksi");
    operate("optionPrivatePublic");
    // Switching back gives the original header byte for byte, so the operation alters nothing but
    // the kind.
    EXPECT_EQ(header(), before);
}

TEST_F(ListoperWindow, OpensAStoredTextInTheEditor) {
    save(message(ReplyRecord::PublicMessage, 3, 0, "All", "Aihe"), "Rivi yksi\r\nRivi kaksi\r\n");
    save(message(ReplyRecord::PublicMessage, 4, 0, "Pekka", "Toinen"), "x\r\n");
    QFile::remove(files().textPath(1));
    // The handler writes here by reference. The value stays empty until a text is really handed
    // over, which tells a refused edit from a made one.
    std::optional<HandOver> asked;
    open();
    window->setEditHandler([&](const HandOver& request) { asked = request; });
    auto text = child<QRadioButton>(&*window, "optionText");
    // Setting a handler is what enables the option.
    EXPECT_TRUE(text->isEnabled());

    choose(1);
    desktop.expectMessage("Operaatiota vastaavaa tekstitiedostoa ei ole.");
    operate("optionText");
    // The record exists but its text file is gone, so the window reports it and the handler is not
    // called.
    EXPECT_FALSE(asked);

    choose(0);
    operate("optionText");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->WriteTo, "All");
    EXPECT_EQ(asked->WriteSubject, "Aihe");
    EXPECT_EQ(asked->WriteAreaName, "YLEINEN ( 3) ");
    // Slot, file name and EditExisting together let the editor write back to the same text instead
    // of adding a message. The text is handed over as stored, with its CR LF line ends.
    EXPECT_EQ(asked->EditSlot, 0);
    EXPECT_EQ(asked->EditFile, "MSG0100.TXT");
    EXPECT_EQ(asked->EditText, "Rivi yksi\r\nRivi kaksi\r\n");
    EXPECT_TRUE(asked->EditExisting);
}

// The editor saves into the reply files of the open session and the outgoing
// list reads the same ones: a message written is listed at once, whatever
// the program-wide state names.
TEST_F(ListoperWindow, AMessageSavedInTheEditorIsListedAtOnce) {
    QTemporaryDir programDir;
    // The program's directory differs from the session's, so a file saved by the program-wide
    // state would land in the wrong place and be found below.
    state.BaseDir = programDir.path();
    open();
    EXPECT_EQ(list()->count(), 0);

    HandOver input;
    input.WriteTo = QStringLiteral("Kaikki");
    input.WriteSubject = QStringLiteral("Kokous");
    input.WriteAreaName = QStringLiteral("YLEINEN");
    input.WriteAreaNumber = 3;
    // A default context has no callbacks; a new message saves and closes without them.
    EditBox editor(input, state, *session, desktop, EditorContext());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    auto text = child<QPlainTextEdit>(&editor, "Text1");
    for (const QChar c : QString::fromUtf8("Tervehdys kaikille."))
        QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
    typeKey(Qt::Key_F9);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());

    // The list window was opened before the save and reads the files again only when it is
    // refreshed.
    window->refreshList();
    ASSERT_EQ(list()->count(), 1);
    EXPECT_TRUE(list()->itemText(0).contains("Kokous")) << list()->itemText(0).toStdString();
    EXPECT_TRUE(QFile::exists(files().headerPath()));
    // Nothing may have been written to the program's directory.
    EXPECT_EQ(QDir(programDir.path()).entryList({"HEADER*", "MSG*"}, QDir::Files), QStringList());
    choose(0);
    EXPECT_EQ(preview(), "Tervehdys kaikille.\n");
}

TEST_F(ListoperWindow, ShowsTheVotesAfterTheMessagesAndOnlyRemovesThem) {
    save(message(ReplyRecord::PublicMessage, 3, 12, "Pekka", "Eka"), "Yksi\r\n");
    // The votes lie in the same directory as the messages and are kept under the same "01".
    const BallotFile ballots(dir.path(), "01");
    Ballot poll;
    poll.id = "<v1@palvex>";
    poll.conference = 4;
    // 0x5 is binary 101: bit 0 stands for answer 1 and bit 2 for answer 3, hence "vastaus 1, 3" in
    // the list.
    poll.answers = 0x5;
    poll.target = "<poll@bbs>";
    poll.subject = "Paras kahvila?";
    Ballot up = poll;
    up.id = "<v2@palvex>";
    up.kind = Ballot::Kind::Up;
    up.conference = 3;
    up.target = "<msg@bbs>";
    up.subject = "Kokous";
    ASSERT_TRUE(ballots.cast(poll).ok());
    ASSERT_TRUE(ballots.cast(up).ok());
    open();
    // One message and two votes. Votes follow the messages and share their numbering, so row 2 is
    // the second vote.
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->itemText(1), " 2) Ääni-> vastaus 1, 3 -> POSTI ( 4)  -> Paras kahvila?");
    EXPECT_EQ(list()->itemText(2), " 3) Ääni-> ylös -> YLEINEN ( 3)  -> Kokous");
    choose(2);
    EXPECT_TRUE(preview().startsWith("Ääni (ylös) viestiin \"Kokous\" <msg@bbs>"));

    // Any other operation only says what can be done.
    const QByteArray header = this->header();
    desktop.expectMessage("Äänen voi vain poistaa: valitse \"Poista\".");
    operate("optionSubject");
    EXPECT_EQ(ballots.ballots().value.size(), 2);

    desktop.expectMessage("Haluatko varmasti poistaa tämän äänen.", MsgAnswer::Cancel);
    operate("optionDelete");
    EXPECT_EQ(ballots.ballots().value.size(), 2);
    desktop.expectMessage("Haluatko varmasti poistaa tämän äänen.", MsgAnswer::Ok);
    operate("optionDelete");
    ASSERT_EQ(ballots.ballots().value.size(), 1);
    // The vote chosen in row 2 is the one removed. The poll before it is still equal in its
    // fields, and the message header has not changed.
    EXPECT_EQ(ballots.ballots().value[0], poll);
    EXPECT_EQ(this->header(), header) << "the messages stay as they were";
    ASSERT_EQ(list()->count(), 2);
    // The reply to message 12 is still the first row.
    EXPECT_EQ(list()->itemText(0).left(9), " 1) Vast-");
}

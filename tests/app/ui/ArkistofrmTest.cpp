/*
 * Drives the archive window with mouse and keyboard against real files in a temporary directory.
 * An archived packet is a group of files in ARKISTO that share a slot number as their extension;
 * the tests write such groups or let the program make them, pick an entry, use a command and then
 * compare labels, files and settings. Questions and messages go to the scripted desktop, so the
 * expected ones are queued, in order, before the click that brings them. The helpers look the
 * window up anew at each call, because it is made on opening and deleted on closing.
 */
#include "app/ui/Arkistofrm.h"
#include "app/ui/Mainform.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionList.h"
#include "platform/Files.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

const QString NoSelection =
    QString::fromUtf8("Arkistotiedostoa ei ole valittu. Valitse viestipaketti alasvetovalikosta.");

struct ArkistofrmFixture : ::testing::Test {
    QTemporaryDir work;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> main;
    // Taken when the fixture is built, before SetUp changes the current directory.
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        // The state names no working directory, so the temporary one is made current and given its
        // settings file before startUp() runs.
        QDir::setCurrent(work.path());
        writeFile(path("PALVEX.INI"), "[USER]\r\nname=Matti Meikalainen\r\n");
        state.ProgramDir = QStringLiteral(PALVEX_PROGRAM_DIR);
        main = std::make_unique<Mainform>(state, desktop);
        ASSERT_TRUE(main->startUp());
        // The archive files of the tests are written straight into this directory, so it has to
        // exist first.
        QDir(work.path()).mkdir("ARKISTO");
    }
    void TearDown() override {
        // Archive and reader windows are top-level widgets, so they are closed and deleted before
        // the main window goes. Sending the deferred deletions by hand does what a running event
        // loop would do.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Readmsg*>(w) || qobject_cast<Arkistofrm*>(w))
                w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        // The current directory is left before the temporary one is removed along with the
        // fixture.
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    QString archived(const QString& name) const { return path("ARKISTO/" + name); }
    QStringList archiveFiles() const {
        return QDir(path("ARKISTO")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // An archived session: its area file, messages and an index of count records.
    void writeArchived(const QString& id, const QString& slot, const QString& bbs,
                       const QByteArray& messages, int count) {
        // Writes the four files that make up a slot; later file counts, such as 4 for one packet,
        // rest on this. The note is a fifth file, written by the tests that need one.
        OmenPacket p;
        p.bbsName = bbs;
        writeFile(archived("system" + id + "." + slot), p.systemFile());
        writeFile(archived("newmsg" + id + "." + slot), messages);
        // An index record is 11 bytes, and the window gets its message count from the file size:
        // 33 bytes show as 3 messages.
        writeFile(archived("index" + id + "." + slot), QByteArray(11 * count, '0'));
        writeFile(archived("info" + id + "." + slot), "ORIGIN:TESTBBS\r\n");
    }
    void showMain() {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    Arkistofrm* window() const {
        // Gives null once the window has been closed and deleted, which the tests use as proof of
        // the closing.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* archive = qobject_cast<Arkistofrm*>(w))
                return archive;
        }
        return nullptr;
    }
    // "Ar&kisto" > "&Avaa arkisto" by its access letters.
    Arkistofrm* openByKeyboard() {
        // The main window must be active first, or the typed keys would not reach its menu.
        showMain();
        typeKey(Qt::Key_T, Qt::AltModifier);
        typeKey(Qt::Key_K);
        typeKey(Qt::Key_A);
        return shown();
    }
    Arkistofrm* shown() {
        // A missing window is recorded as a failure and returned as null, since an ASSERT cannot
        // leave a function that returns a value. Callers stop the test with an ASSERT of their
        // own.
        Arkistofrm* w = window();
        if (w)
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        else
            ADD_FAILURE() << "the archive window did not open";
        return w;
    }
    QComboBox* list() const { return child<QComboBox>(window(), "Combo1"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(window(), name); }
    QString text(const char* label) const { return child<QLabel>(window(), label)->text(); }
    QString box(const char* name) const {
        return child<QPlainTextEdit>(window(), name)->toPlainText();
    }
    void select(int row) {
        // Goes through the drop-down as a user does. Choosing the current row again is meaningful
        // too: it loads the entry anew from its files.
        clickArrow(list());
        ASSERT_TRUE(isDropped(list()));
        clickEntry(list(), row);
        ASSERT_EQ(list()->currentIndex(), row);
    }
    // A button's access letter: the button clicks itself a moment later.
    void pressAccessKey(Qt::Key key) {
        typeKey(key, Qt::AltModifier);
        // Long enough for the delayed click to be carried out before the caller looks at the
        // result.
        QTest::qWait(250);
    }
    void closeWindow() {
        clickOn(button("ExitButton"));
        // Closing leaves the deletion pending; without this line window() could still find the old
        // window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(ArkistofrmFixture, TheWindowTakesThePlaceOfTheMainWindowAndListsEverySlot) {
    Arkistofrm* w = openByKeyboard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Arkistoidut viestipaketit");
    EXPECT_FALSE(main->isVisible());
    // ARKISTO exists but is empty, which shows in the placeholder and in the note box.
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(list()->placeholderText(), QString::fromUtf8("ARKISTO ON TYHJÄ"));
    EXPECT_EQ(box("NoteText"), QString::fromUtf8("HUOMAUTUSKENTTÄ ON TYHJÄ."));
    closeWindow();
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(main->isVisible());

    for (const char* slot : {"000", "300", "999"})
        writeArchived("05", slot, "Kotiboksi", "viestit", 1);
    // Opened with the mouse this time, through the menu and its submenu.
    showMain();
    QMenuBar* bar = main->menuBar();
    clickOn(bar, bar->actionGeometry(bar->actions().at(0)).center());
    auto* files = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(files, nullptr);
    QAction* archiveMenu = main->command("arkisto");
    ASSERT_NE(archiveMenu, nullptr);
    clickOn(files, files->actionGeometry(archiveMenu).center());
    QMenu* submenu = archiveMenu->menu();
    // The submenu may open with a delay after the click, and its entries cannot be clicked before
    // that.
    ASSERT_TRUE(QTest::qWaitFor([submenu] { return submenu->isVisible(); }));
    clickOn(submenu, submenu->actionGeometry(main->command("arkavaa")).center());
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(list()->placeholderText(), "Valitse viestipaketti");
    QStringList entries;
    for (int i = 0; i < list()->count(); ++i)
        entries << list()->itemText(i);
    // Gaps between the slots do not matter: 000, 300 and 999 are listed in order, each by the name
    // of its message file.
    EXPECT_EQ(entries, QStringList({"newmsg05.000", "newmsg05.300", "newmsg05.999"}));
    select(1);
    // The 7 bytes of "viestit" are less than one kilobyte and show as 0.
    EXPECT_EQ(text("BbsLabel"), "Kotiboksi (0 Kb)");
}

TEST_F(ArkistofrmFixture, AnEntryShowsItsDetailsAndAtMost30000BytesOfItsMessages) {
    QByteArray big;
    // Lines of 100 bytes add up to exactly 40000. Byte 29999 would be the line end of the 300th
    // line; as a "Z" it marks the last byte that may be shown, so a limit off by one is noticed.
    while (big.size() < 40000)
        big += QByteArray(99, 'A') + '\n';
    big[29999] = 'Z';
    writeArchived("05", "001", QString::fromUtf8("Pitkän nimen Sähköpoostijärjestelmä"), big, 3);
    writeArchived("07", "002", "Pieni", "\x01#1 Yleinen:\r\nLyhyt\r\n", 1);
    writeFile(archived("huom07.002"), "Muistiinpano\r\n");
    // The two settings are equal on purpose, to reach the case where text and background would
    // have one colour.
    ASSERT_TRUE(settingsFile(work.path()).write("Pieni", SettingsNames::ForeColor, "255"));
    ASSERT_TRUE(settingsFile(work.path()).write("Pieni", SettingsNames::BackColor, "255"));
    // Fetched after midnight and in the afternoon: the hour as the program
    // shows times, without a leading zero.
    setModified(archived("newmsg05.001"), QDateTime(QDate(2026, 3, 7), QTime(0, 12, 30)));
    setModified(archived("newmsg07.002"), QDateTime(QDate(2026, 12, 22), QTime(15, 49, 21)));

    ASSERT_NE(openByKeyboard(), nullptr);
    select(0);
    // The name is cut to 20 characters, and 40000 bytes divided by 1024 give 39 whole kilobytes.
    EXPECT_EQ(text("BbsLabel"), QString::fromUtf8("Pitkän nimen Sähköpo (39 Kb)"));
    EXPECT_EQ(text("DateLabel"), QString::fromUtf8("7.3.2026 0:12:30\n 3 viestiä"));
    const QString raw = box("RawText");
    EXPECT_EQ(raw.size(), 30000);
    EXPECT_TRUE(raw.endsWith('Z'));
    QLabel* warning = child<QLabel>(window(), "WarningLabel");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), QString::fromUtf8("Viestipaketti liian suuri teksti-ikkunalle! "
                                                 "Nähtävillä n. 30Kb viestipaketista."));
    // No note file exists for this slot, so the box holds a placeholder built from the shortened
    // name.
    EXPECT_EQ(box("NoteText"),
              QString::fromUtf8("Pitkän nimen Sähköpo:lle ei ole kirjoitettu lisätietoja."));
    // The BBS's own colours: green on black unless set otherwise.
    const QPalette rawColours = child<QPlainTextEdit>(window(), "RawText")->palette();
    EXPECT_EQ(rawColours.color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(rawColours.color(QPalette::Base), QColor(0, 0, 0));

    select(1);
    EXPECT_EQ(text("DateLabel"), QString::fromUtf8("22.12.2026 15:49:21\n 1 viestiä"));
    EXPECT_TRUE(box("RawText").startsWith(QString::fromLatin1("\x01#1 Yleinen:")));
    EXPECT_TRUE(box("RawText").contains("Lyhyt"));
    // The warning of the large packet must not stay on when a small one is chosen.
    EXPECT_FALSE(warning->isVisible());
    EXPECT_EQ(box("NoteText"), "Muistiinpano"); // without the line end saving adds
    // Equal colours would hide the text: light grey and the window text colour.
    const QPalette grey = child<QPlainTextEdit>(window(), "NoteText")->palette();
    EXPECT_EQ(grey.color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(grey.color(QPalette::Text), QApplication::palette().color(QPalette::WindowText));
}

// The name is the packet's bytes; the window reads it through the set stored
// for the BBS, as the reader's caption does.
TEST_F(ArkistofrmFixture, TheBbsNameShowsThroughTheBbsSet) {
    // The same letter "Ä" in three character sets: byte 8E under "8", the bracket under "7" and
    // byte C4 under "9". Each row must therefore end up with the same visible name.
    const struct {
        QByteArray name;
        const char* charset;
    } cases[] = {
        {"Kellarin \x8Enilinja", "8"},
        {"Kellarin [nilinja", "7"},
        {"Kellarin \xC4nilinja", "9"},
    };
    int slot = 0;
    for (const auto& c : cases) {
        // Latin-1 turns each byte into one character of the same value, so the stored name still
        // carries the packet's bytes.
        const QString name = QString::fromLatin1(c.name);
        // Each case gets a slot of its own, so the row number in the list equals the case number.
        writeArchived("05", archiveSlotText(slot++), name, "viestit", 1);
        // The settings section goes by the undecoded name. Writing it under the readable name
        // would leave the window without a character set.
        ASSERT_TRUE(settingsFile(work.path()).write(name, SettingsNames::Charset, c.charset));
    }
    ASSERT_NE(openByKeyboard(), nullptr);
    for (int row = 0; row < slot; ++row) {
        select(row);
        EXPECT_EQ(text("BbsLabel"), QString::fromUtf8("Kellarin Änilinja (0 Kb)")) << row;
        EXPECT_EQ(box("NoteText"),
                  QString::fromUtf8("Kellarin Änilinja:lle ei ole kirjoitettu lisätietoja."))
            << row;
    }
}

TEST_F(ArkistofrmFixture, TheNoteCommands) {
    writeArchived("05", "000", "Kotiboksi", "viestit", 1);
    ASSERT_NE(openByKeyboard(), nullptr);
    select(0);

    // An empty note asks first; Cancel writes nothing, OK an empty line.
    clickOn(button("ClearNoteButton"));
    // Clearing empties the box alone; the file changes with the save button.
    EXPECT_EQ(box("NoteText"), "");
    const QString question =
        QString::fromUtf8("Viitekenttä on tyhjä. Haluatko tallettaa siitä huolimatta?");
    desktop.expectMessage(question, MsgAnswer::Cancel);
    clickOn(button("SaveNoteButton"));
    EXPECT_FALSE(QFile::exists(archived("huom05.000")));
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].title, QString::fromUtf8("Huomautus-kentän talletus"));
    EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::OkCancel);
    desktop.expectMessage(question, MsgAnswer::Ok);
    clickOn(button("SaveNoteButton"));
    // The empty line matters: the note file now exists, so the next selection shows an empty box
    // and not the placeholder.
    EXPECT_EQ(readFile(archived("huom05.000")), "\r\n");

    select(0);
    EXPECT_EQ(box("NoteText"), "");

    // "&Muokkaa" takes the placeholder away and puts the keyboard into the box.
    ASSERT_TRUE(QFile::remove(archived("huom05.000")));
    select(0);
    EXPECT_EQ(box("NoteText"), "Kotiboksi:lle ei ole kirjoitettu lisätietoja.");
    pressAccessKey(Qt::Key_M);
    EXPECT_EQ(box("NoteText"), "");
    EXPECT_TRUE(child<QPlainTextEdit>(window(), "NoteText")->hasFocus());
    for (Qt::Key key : {Qt::Key_K, Qt::Key_E, Qt::Key_S, Qt::Key_A, Qt::Key_Return, Qt::Key_X})
        typeKey(key);
    pressAccessKey(Qt::Key_T);
    // Line ends are written as CR LF, and one is added after the last line. Reading turns them
    // back and drops the added one, so the next check sees "kesa", a line break and "x".
    EXPECT_EQ(readFile(archived("huom05.000")), "kesa\r\nx\r\n");
    select(0);
    EXPECT_EQ(box("NoteText"), "kesa\nx");
}

TEST_F(ArkistofrmFixture, EveryCommandWithoutASelectionSaysSo) {
    writeArchived("05", "000", "Kotiboksi", "viestit", 1);
    ASSERT_NE(openByKeyboard(), nullptr);
    const struct {
        const char* button;
        const char* title;
    } cases[] = {{"MoveButton", "Arkistoidun paketin siirto"},
                 {"CopyButton", "Arkistoidun viestipaketin kopiointi"},
                 {"DeleteButton", "Arkistoidun paketin tuhoaminen"},
                 {"SaveNoteButton", "Arkistomuistiinpanot"}};
    for (const auto& c : cases) {
        // Forgets the calls of the previous button, so the count of 1 below belongs to this one.
        desktop.clear();
        desktop.expectMessage(NoSelection);
        clickOn(button(c.button));
        ASSERT_EQ(desktop.calls().size(), 1) << c.button;
        EXPECT_EQ(desktop.calls()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Stop);
    }
    // The four files of the slot are still there, so the delete and move commands did nothing
    // beyond the message.
    EXPECT_EQ(archiveFiles().size(), 4);
}

TEST_F(ArkistofrmFixture, DeletingSlot002RemovesEveryFileOfTheSlotWhateverTheId) {
    writeArchived("05", "001", "Eka", "viestit", 1);
    writeArchived("05", "002", "Toka", "viestit", 1);
    writeFile(archived("huom05.002"), "x\r\n");
    writeFile(archived("index09.002"), "x"); // another session's left-over in the slot
    writeArchived("07", "003", "Kolmas", "viestit", 1);
    ASSERT_NE(openByKeyboard(), nullptr);
    select(1);
    desktop.expectMessage("Haluatko varmasti tuhota arkiston -> newmsg05.002", MsgAnswer::Cancel);
    clickOn(button("DeleteButton"));
    // Four files for each of the three packets, the note and the left-over make 14; Cancel has
    // removed none.
    EXPECT_EQ(archiveFiles().size(), 14);

    desktop.expectMessage("Haluatko varmasti tuhota arkiston -> newmsg05.002", MsgAnswer::Ok);
    desktop.expectMessage("Toka (0 Kb) poistettu arkistosta!");
    clickOn(button("DeleteButton"));
    // Six files went: the four of the packet, its note and index09.002. The eight left belong to
    // slots 001 and 003.
    EXPECT_EQ(archiveFiles(),
              QStringList({"index05.001", "index07.003", "info05.001", "info07.003", "newmsg05.001",
                           "newmsg07.003", "system05.001", "system07.003"}));
    EXPECT_EQ(list()->count(), 2);
    // After the deletion no entry is chosen, so a second click on the button could not hit the
    // packet that moved up into the row.
    EXPECT_EQ(list()->currentIndex(), -1);
    EXPECT_EQ(text("BbsLabel"), "");
}

TEST_F(ArkistofrmFixture, AnArchivedSessionMovedBackOpensWithItsReadMarks) {
    // Follows one session through the whole round: read, archived, removed, moved back and read
    // again. The index has to survive it byte for byte, as the read marks live there.
    OmenPacket p;
    p.sessionId = "05";
    p.bbsName = "Kotiboksi";
    p.area(1, "Yleinen")
        .message(1, 1, "Ville", "Matti Meikalainen", "Subj: Hei", "Terve!")
        .message(2, 1, "Liisa", "Kaikki", "Subj: Moi", "Moikka.")
        .message(3, 1, "Pekka", "Kaikki", "Subj: Huomenta", "Huomenta.");
    p.write(work.path());
    ASSERT_TRUE(settingsFile(work.path()).write("Kotiboksi", SettingsNames::Charset, "9"));
    // The session has been read: message 3 is marked, and the reader was left there.
    SessionIndexLoad read = openSessionIndex(work.path(), "05", "Kotiboksi",
                                             charsetFlagsFromCode("9"), "Matti Meikalainen", {});
    ASSERT_FALSE(read.failed);
    // Gives message 3 a status that a newly built index would not have, so its return proves that
    // the old index is in use.
    ASSERT_TRUE(OpenSession(work.path(), "05", read.index).setStatus(3, StatusReplied).ok());
    ASSERT_TRUE(settingsFile(work.path()).write("Kotiboksi", SettingsNames::LastRead, "3"));
    // Kept as the measure for the restored file.
    const QByteArray index = readFile(path("INDEX05.ZUV"));

    // "&Kopioi istunto arkistoon" from the menu, then the session goes.
    showMain();
    // The picker opens from the menu command further down, so its answer is prepared first.
    onNextModal(
        [](QWidget* picker) {
            child<QComboBox>(picker, "Combo1")->setCurrentIndex(0);
            clickOn(child<QPushButton>(picker, "Command1"));
        },
        "Sessions");
    // The text asked for while archiving becomes the note of the archived packet.
    desktop.answerInput(QString::fromUtf8("Kesäkuun posti"));
    desktop.expectMessage("Viestipaketti siirretty arkistoon.");
    typeKey(Qt::Key_T, Qt::AltModifier);
    typeKey(Qt::Key_K);
    typeKey(Qt::Key_K);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(archived("newmsg05.000")); }));
    // The archiving command leaves the session's files in place. They are removed here so that the
    // files found later can come from the archive alone.
    for (const char* name :
         {"INDEX05.ZUV", "NEWMSG05.TXT", "SYSTEM05.BBS", "INFO05.BBS", "AREANO05.PVX"})
        ASSERT_TRUE(QFile::remove(path(name)));
    // Empties the stamp kept for the index, so the value from before the archiving cannot make the
    // restored one acceptable.
    ASSERT_TRUE(settingsFile(work.path()).write("Kotiboksi", SettingsNames::IndexStamp, ""));

    ASSERT_NE(openByKeyboard(), nullptr);
    select(0);
    EXPECT_EQ(box("NoteText"), QString::fromUtf8("Kesäkuun posti"));
    desktop.expectMessage("Haluatko varmasti siirtää arkiston nimeltä newmsg05.000 Palvex:iin?");
    desktop.expectMessage("Viestipaketti siirretty luettavaksi.");
    pressAccessKey(Qt::Key_L);
    // The question is followed by the closing report, so it is the last call but one.
    EXPECT_EQ(desktop.calls()[desktop.calls().size() - 2].title,
              "Arkistopaketin siirto luettavaksi");
    // Moving takes the note along with the packet's files, and the archive is empty again.
    EXPECT_TRUE(archiveFiles().isEmpty());
    EXPECT_EQ(list()->placeholderText(), QString::fromUtf8("ARKISTO ON TYHJÄ"));
    EXPECT_EQ(readFile(path("INDEX05.ZUV")), index);
    const IniFile ini = settingsFile(work.path());
    // The reading position was 3 before the archiving; a restored packet starts from message 1,
    // while its marks stay.
    EXPECT_EQ(ini.read("Kotiboksi", "LastRead"), "1");
    closeWindow();
    ASSERT_TRUE(main->isVisible());

    // Read again: the restored index is used with its marks, from message 1 on.
    desktop.clear();
    onNextModal(
        [](QWidget* picker) {
            child<QComboBox>(picker, "Combo1")->setCurrentIndex(0);
            clickOn(child<QPushButton>(picker, "Command1"));
        },
        "Sessions");
    showMain();
    typeKey(Qt::Key_L, Qt::ControlModifier);
    Readmsg* reader = nullptr;
    // The assignment inside the condition keeps the pointer for the lines below once the reader
    // has appeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reader = main->findChild<Readmsg*>()); }));
    EXPECT_EQ(reader->model().message().MessageNumber, 1);
    // A restore would replace the files the reader has open.
    EXPECT_FALSE(main->command("arkavaa")->isEnabled());
    EXPECT_FALSE(main->command("arkkopioi")->isEnabled());
    const QByteArray reopened = readFile(path("INDEX05.ZUV"));
    // Three records of 11 bytes. The status is byte 8 of a record, and the third record starts at
    // 22, so the status of message 3 is byte 30.
    ASSERT_EQ(reopened.size(), 33);
    EXPECT_EQ(quint8(reopened[8 + 22]), StatusReplied);
    // Opening the reader on message 1 has marked it read, so this byte may differ from the
    // archived index.
    EXPECT_EQ(quint8(reopened[8]) & StatusRead, StatusRead);
    EXPECT_TRUE(desktop.messages().isEmpty());
}

TEST_F(ArkistofrmFixture, RestoringOverASessionInUseAsksFirst) {
    writeArchived("05", "000", "Arkistoitu", "arkiston viestit", 1);
    // The session in the working directory has the same id, 05, as the archived one but another
    // BBS, so a restore would replace its files.
    OmenPacket present;
    present.sessionId = "05";
    present.bbsName = QString::fromLatin1("Kellarin \x8Enilinja"); // a PC-set name
    present.area(1, "Yleinen").message(1, 1, "Ville", "Matti", "Subj: Hei", "Terve!");
    present.write(work.path());
    // With this set the question can show byte 8E as "Ä".
    ASSERT_TRUE(
        settingsFile(work.path()).write(present.bbsName, SettingsNames::Charset, QString("8")));
    // Messages and settings are saved here to show that answering No changes neither of them.
    const QByteArray presentMessages = readFile(path("NEWMSG05.TXT"));
    const QByteArray settings = readFile(path("PALVEX.INI"));

    ASSERT_NE(openByKeyboard(), nullptr);
    select(0);
    const QString replace = QString::fromUtf8(
        "Työhakemistossa on jo istunto 05 (Kellarin Änilinja). Sen viestit, hakemisto, aluetiedot "
        "ja "
        "infotiedosto korvataan arkistoidun viestipaketin tiedostoilla.\nKorvataanko istunnon "
        "tiedostot?");
    desktop.expectMessage("Haluatko varmasti kopioida arkiston nimeltä newmsg05.000 Palvex:iin?");
    // The second question comes after the first has been accepted, so the two are queued in that
    // order.
    desktop.expectMessage(replace, MsgAnswer::No);
    clickOn(button("CopyButton"));
    EXPECT_EQ(desktop.calls().last().buttons, MsgButtons::YesNo);
    // No is the default, so a hasty Return does not replace the session.
    EXPECT_EQ(desktop.calls().last().defaultAnswer, MsgAnswer::No);
    EXPECT_EQ(readFile(path("NEWMSG05.TXT")), presentMessages);
    EXPECT_EQ(readFile(path("PALVEX.INI")), settings);

    desktop.expectMessage("Haluatko varmasti kopioida arkiston nimeltä newmsg05.000 Palvex:iin?");
    desktop.expectMessage(replace, MsgAnswer::Yes);
    desktop.expectMessage(QString::fromUtf8("Viestipaketti kopioitu luettavaksi. Arkistokappale "
                                            "säilytetty ennallaan."));
    clickOn(button("CopyButton"));
    EXPECT_EQ(readFile(path("NEWMSG05.TXT")), "arkiston viestit");
    // The area file is replaced along with the messages; otherwise the old BBS name would stand
    // over the new texts.
    EXPECT_EQ(readBbsName(path("SYSTEM05.BBS")), "Arkistoitu");
    EXPECT_EQ(archiveFiles().size(), 4); // the archive copy stays
    // The stamp is stored under the restored BBS's name and equals that of the archived message
    // file.
    EXPECT_EQ(settingsFile(work.path()).read("Arkistoitu", "IndDat"),
              fileStamp(archived("newmsg05.000")));
}

TEST_F(ArkistofrmFixture, TheStatusLineTellsWhatIsUnderTheMouse) {
    // More than 30000 bytes, so that the warning label is visible and the mouse can be moved over
    // it.
    writeArchived("05", "000", "Kotiboksi", QByteArray(31000, 'x'), 1);
    Arkistofrm* w = openByKeyboard();
    ASSERT_NE(w, nullptr);
    select(0); // the warning is shown
    const struct {
        const char* control;
        const char* text;
    } cases[] = {
        {"MoveButton", "Komento siirtää viestipaketin takaisin luettavaksi tai muokattavaksi"},
        {"ExitButton", "Siirrytään pois arkistosta päävalikkoon"},
        {"SaveNoteButton", "Tallennetaan viestikentässä näkyvä teksti kiintolevylle"},
        {"EditNoteButton", "Muokkaa aikaisemmin kirjoitettuja viitetietoja tai kirjoita lisää"},
        {"ClearNoteButton",
         "Tyhjennä viitetietokenttä. Muista tallentaa tiedot ennen poistumistasi"},
        {"DeleteButton", "Komento tuhoaa alasvetovalikossa näkyvän viestipaketin"},
        {"WarningLabel", "Teksti-ikkunaan ei voi ladata tietoa toistaiseksi kuin n. 30Kb"},
        {"BbsLabel", "Sähköpostijärjestelmän nimi"},
        {"DateLabel", "Viestipaketin purkupäivä ja kellonaika sekä viestien lukumäärä"},
        {"NoteText",
         "Käyttäjän kirjoittama viitetieto alasvetovalikossa näkyvälle viestipaketille"},
        {"RawText", "Viestipaketin raakasisältö ohjausmerkkeineen"},
    };
    QLabel* status = child<QLabel>(w, "StatusLine");
    for (const auto& c : cases) {
        auto* control = child<QWidget>(w, c.control);
        // The position is mapped to the top-level window and the move goes to its window handle,
        // so Qt finds the control under the mouse as it does for a real pointer.
        QTest::mouseMove(w->windowHandle(), control->mapTo(w, control->rect().center()));
        EXPECT_EQ(status->text(), QString::fromUtf8(c.text)) << c.control;
    }
    // The panels, at their edge beside their contents, and the window itself.
    const struct {
        const char* panel;
        const char* text;
    } panels[] = {
        {"ArchiveNamePanel",
         "Viestipaketti on tallennettu alasvetovalikosta näkyvällä nimellä kiintolevylle"},
        {"BbsPanel", "Sähköpostijärjestelmän nimi"},
        {"NotePanel", "Käyttäjä voi kirjoittaa omat viitetietonsa jokaiselle viestipaketille"},
    };
    for (const auto& c : panels) {
        // The corner lies outside the panels and brings up the window's own text, so the panel's
        // text below cannot be left over from the round before.
        QTest::mouseMove(w->windowHandle(), QPoint(1, 1));
        EXPECT_EQ(status->text(), QString::fromUtf8("Arkisto vanhojen viestipakettien säilytystä "
                                                    "ja uudelleen käyttöä varten"));
        auto* panel = child<QWidget>(w, c.panel);
        // Three pixels in from the lower left corner the panel itself is hit and not a control
        // inside it.
        QTest::mouseMove(w->windowHandle(), panel->mapTo(w, QPoint(3, panel->height() - 3)));
        EXPECT_EQ(status->text(), QString::fromUtf8(c.text)) << c.panel;
    }
}

/*
 * Starts the main window in a temporary working directory, works it with keys and mouse, and
 * checks the settings file, the shared ProgramState and the calls recorded by a scripted desktop
 * that takes the place of message boxes, file dialogs and started programs. Tests that need
 * settings write palvex.ini before start(), because start-up reads it and asks for a name when
 * none is known. The window must be shown and active before keys are typed, and an answer must be
 * scripted before the key that calls for it. The tests go from first start and recovery of
 * interrupted writes through the menus to closing, failed writes, import of an old configuration
 * and the hover panels.
 */
#include "app/ui/Mainform.h"
#include "app/ElapsedClock.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/ReplyFiles.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"
#include "platform/ui/WindowPlacement.h"
#include "support/ReplyRecordBuilder.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace palvex;
using namespace palvex::test;
using palvex::test::ScriptedDesktop;

namespace {

// A main window started in a working directory of its own.
struct MainformFixture : ::testing::Test {
    QTemporaryDir work;
    ProgramState state;
    ScriptedDesktop desktop;
    // Declared after state and desktop, which it is built on, so it would be destroyed before them
    // even without the reset in TearDown.
    std::unique_ptr<Mainform> window;
    QString previousDir = QDir::currentPath();

    void SetUp() override { QDir::setCurrent(work.path()); }
    // The window goes while its working directory still exists; then the process leaves that
    // directory before QTemporaryDir removes it.
    void TearDown() override {
        window.reset();
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    // Goes by the temporary directory and not by state.BaseDir, so the file can be read whether or
    // not start-up has run.
    IniFile ini() const { return settingsFile(work.path()); }
    // May be called again in one test: the new window is built, the former one is destroyed, and
    // start-up then reads the settings as they stand. False means that start-up was given up, as
    // when the import of an old configuration is cancelled.
    bool start() {
        window = std::make_unique<Mainform>(state, desktop);
        return window->startUp();
    }
    // The window on screen with the keyboard, as the user finds it.
    void showActive() {
        window->show();
        window->activateWindow();
        // A failed ASSERT returns from this helper only; the test goes on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A menu command chosen with its access letters.
    void choose(Qt::Key menu, Qt::Key command) {
        // Alt and the letter open the menu, and the plain letter then picks from it. A command in
        // a submenu needs one letter more, so this helper does not reach it.
        typeKey(menu, Qt::AltModifier);
        typeKey(command);
    }
    // The time of the last run as the settings hold it: days since 30.12.1899
    // and the part of the day gone, with a dot whatever the locale. Invalid
    // when there is none or it is no such number.
    QDateTime lastRun() const {
        bool ok = false;
        const double serial = ini().read("USER", "LastRun").toDouble(&ok);
        if (!ok)
            return {};
        // The whole part counts days and the rest is the share of a day in milliseconds. 46378.5
        // gives 46378 days, which is 22.12.2026, and 0.5 * 86400000 = 43200000 ms, which is 12:00.
        // Rounding takes up the small error of the binary fraction.
        const double days = std::floor(serial);
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0))
            .addMSecs(std::llround((serial - days) * 86400000.0));
    }
    // The window closes as f closes it; the last run is stored as the time
    // it closed, to the second.
    void expectLastRunStoredBy(const std::function<void()>& f) {
        // The stored time is exact to the second only, hence a second of slack on both sides. A
        // close at 12:00:00.7 may be stored as 12:00:00, which lies before an exact starting time
        // of 12:00:00.6.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        f();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        EXPECT_FALSE(window->isVisible());
        const QDateTime stored = lastRun();
        EXPECT_TRUE(stored.isValid() && before <= stored && stored <= after)
            << ini().read("USER", "LastRun").toStdString() << ": "
            << stored.toString(Qt::ISODate).toStdString() << " not within "
            << before.toString(Qt::ISODate).toStdString() << " - "
            << after.toString(Qt::ISODate).toStdString();
    }
};

// Offscreen windows are drawn at 96 dots an inch: 15 twips a pixel.
constexpr double TestDpi = 96.0;

} // namespace

TEST_F(MainformFixture, FirstStartWritesTheSettingsAndAsksTheName) {
    // With no settings file there is no name, so start-up asks for it; the answer has to be
    // waiting before start().
    desktop.answerInput(QString::fromUtf8("ÅKE ÖHMAN"));
    ASSERT_TRUE(start());
    EXPECT_EQ(ini().read("USER", "Upload"), QDir::toNativeSeparators(work.path()));
    EXPECT_EQ(ini().read("USER", "Download"), QDir::toNativeSeparators(work.path()));
    EXPECT_EQ(ini().read("USER", "Name"), QString::fromUtf8("ÅKE ÖHMAN"));
    // The file keeps the name as it was typed, while the copy in memory and the panel get capitals
    // at the start of each word only. Å and Ö have to be recased as well.
    EXPECT_EQ(state.User.name, QString::fromUtf8("Åke Öhman"));
    EXPECT_EQ(window->findChild<QLabel*>("Panel3D4")->text(), QString::fromUtf8("Åke Öhman"));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Windows Omen & QWK -etälukija v.3.07.00"));
    EXPECT_EQ(state.BaseDir, QDir::currentPath());
}

TEST_F(MainformFixture, KnownNameIsNotAskedAndPositionIsRestored) {
    // Keys in mixed case and a blank before a number are accepted: the values are found under Top,
    // Left and Name all the same.
    writeFile(path("palvex.ini"),
              "[USER]\r\nname=Matti\r\ntop= 1215\r\nLeft=720\r\nautoark=-1\r\n");
    ASSERT_TRUE(start());
    EXPECT_TRUE(desktop.calls().isEmpty());
    // The pixel figures below hold at this resolution only, so another one ends the test here.
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), TestDpi);
    // The settings hold twips: Left 720 / 15 = 48 across and Top 1215 / 15 = 81 down.
    EXPECT_EQ(window->pos(), QPoint(48, 81));
    EXPECT_EQ(state.AutoArchive, -1);
    // Left where it was put, the window stores the same place on exit.
    showActive();
    typeKey(Qt::Key_P, Qt::ControlModifier); // "&Poistu ohjelmasta"
    // Converted back on exit, 81 * 15 = 1215 and 48 * 15 = 720, so a window that is not moved does
    // not drift from run to run.
    EXPECT_EQ(ini().read("USER", "Top"), "1215");
    EXPECT_EQ(ini().read("USER", "Left"), "720");
}

TEST_F(MainformFixture, StartCompletesACommitAKillCutShortAndRemovesWhatNeverCounted) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    // A reply saved, and the next save killed with its journal in place.
    const ReplyFiles replies(work.path(), "12");
    const ReplyRecord reply = replyRecord(ReplyRecord::PublicMessage, 3, 812, "Kalle", "Re: Hei");
    // The first reply gets number 0, and its text goes to MSG1200.TXT: the packet's 12 followed by
    // the two-digit number.
    ASSERT_EQ(replies.save(reply, "ensimm\xe4inen\r\n", -1, true).value, 0);
    {
        // The simulated kill lasts for this block only, so that start-up can write normally
        // afterwards. Checking struck() makes sure the save failed because of it and not for some
        // other reason.
        SimulatedKill kill(2);
        EXPECT_FALSE(replies.save(reply, "toinen\r\n", -1, true).ok());
        ASSERT_TRUE(kill.struck());
    }
    // Shows that the interrupted save did leave its new header waiting under the temporary name;
    // otherwise start-up would have nothing to complete.
    ASSERT_TRUE(QFile::exists(path("HEADER12.BBS.~uusi")));
    // A conversion and an archiving killed before they counted.
    writeFile(path("NEWMSG12.TXT"), "viestit");
    // No journal vouches for this half-written file, so it must be deleted and must not replace
    // the complete NEWMSG12.TXT beside it.
    writeFile(path("NEWMSG12.TXT.~uusi"), "puolet");
    ASSERT_TRUE(QDir(work.path()).mkdir("ARKISTO"));
    writeFile(path("ARKISTO/newmsg12.000.~uusi"), "puolet");

    ASSERT_TRUE(start());
    EXPECT_TRUE(desktop.calls().isEmpty());
    // Both saves used the same record, so the completed header file is that record twice. One copy
    // would mean that the second save was lost.
    EXPECT_EQ(readFile(path("HEADER12.BBS")), encodeReplyRecord(reply) + encodeReplyRecord(reply));
    EXPECT_EQ(readFile(path("MSG1200.TXT")), "ensimm\xe4inen\r\n");
    EXPECT_EQ(readFile(path("MSG1201.TXT")), "toinen\r\n");
    EXPECT_EQ(readFile(path("NEWMSG12.TXT")), "viestit");
    // The journal's name begins with a dot, which makes it a hidden file on Unix; without the
    // Hidden flag a leftover journal would not be listed.
    const QStringList left = QDir(work.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.filter(".~uusi").isEmpty() && !left.contains(".palvex-kirjaus"))
        << left.join(' ').toStdString();
    EXPECT_TRUE(QDir(path("ARKISTO")).isEmpty(QDir::Files | QDir::Hidden));
}

TEST_F(MainformFixture, EachMenuCommandIsReachedByItsLettersAndShortcutAndDoesItsWork) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    showActive();
    // The terminal and help commands start nothing here; their command lines are still recorded
    // and compared.
    desktop.setRunPrograms(false);
    // The process may stand in any directory: no command moves it, and the
    // commands find their files in the working directory all the same.
    QTemporaryDir elsewhere;
    // The directory is compared as text later on. currentPath() may return the path with symbolic
    // links resolved, so the expected one is resolved too.
    const QString current = QDir(elsewhere.path()).canonicalPath();
    // What the user reads on the way: the menus opened and the command chosen.
    QStringList seen;
    // Actions that open a submenu and separators are left out, so a chosen command adds exactly
    // its own caption to seen.
    for (QAction* command : window->findChildren<QAction*>())
        if (!command->menu() && !command->isSeparator())
            QObject::connect(command, &QAction::triggered, window.get(),
                             [&seen, command] { seen << command->text(); });
    const QString noSession = QString::fromUtf8(
        "Viestipaketteja ei ole yhtään avoimena. Valitse kohdasta Tiedostot ja Avaa uusi "
        "paketti purkaaksesi viestit. Yritä sen jälkeen uudelleen Lue viestit -kohdasta.");
    // The kind of result a command has. It selects both what is scripted before the keys and what
    // is checked after them, so a new kind needs a case in each switch below.
    enum Effect { Message, OpenFile, Input, Program, Modal, Window };
    struct Command {
        Qt::Key menu;
        // One letter for a command directly in the menu, two when the first opens a submenu.
        std::vector<Qt::Key> letters;
        Qt::Key ctrl; // with Ctrl, or Qt::Key_unknown
        // The menu titles and the command's text joined with slashes, access marks included. It is
        // compared with what was collected in seen, so it pins the letters as well as the wording.
        const char* caption;
        Effect effect;
        QString detail; // message, dialog title, command line, modal or window title
    };
    // No packet is open during the whole test, so commands that need one are expected to answer
    // with a message instead of doing their work.
    const Command commands[] = {
        {Qt::Key_T, {Qt::Key_L}, Qt::Key_L, "&Tiedostot/&Lue viestit", Message, noSession},
        {Qt::Key_T,
         {Qt::Key_A},
         Qt::Key_A,
         "&Tiedostot/&Avaa uusi paketti",
         OpenFile,
         "Avaa uusi istunto"},
        {Qt::Key_T,
         {Qt::Key_H},
         Qt::Key_H,
         "&Tiedostot/&Hae ja lähetä posti",
         Message,
         QString::fromUtf8("Postia voi hakea ja lähettää vain QWK-BBS:lle, ja QWK-pakettia ei ole "
                           "vielä avattu yhdeltäkään BBS:ltä. Hae ensimmäinen paketti "
                           "pääteohjelmalla ja avaa se kohdasta Avaa uusi paketti.")},
        {Qt::Key_T, {Qt::Key_I}, Qt::Key_I, "&Tiedostot/Lopeta &istunto", Modal, "Sessions"},
        {Qt::Key_T,
         {Qt::Key_T},
         Qt::Key_T,
         "&Tiedostot/&Tuhoa istunto",
         Message,
         "Viestipaketteja ei ole yhtään avoimena. Ei ole tuhottavaa."},
        {Qt::Key_T,
         {Qt::Key_K, Qt::Key_A},
         Qt::Key_unknown,
         "&Tiedostot/Ar&kisto/&Avaa arkisto",
         Window,
         "Arkistoidut viestipaketit"},
        {Qt::Key_T,
         {Qt::Key_K, Qt::Key_K},
         Qt::Key_unknown,
         "&Tiedostot/Ar&kisto/&Kopioi istunto arkistoon",
         Message,
         noSession},
        {Qt::Key_P, {Qt::Key_S}, Qt::Key_unknown, "&Pääteohjelma/&Soita", Program, "terminal.exe"},
        {Qt::Key_A,
         {Qt::Key_L},
         Qt::Key_unknown,
         "&Alustukset/&Lähtevät viestit",
         Window,
         "Lähtevät viestit"},
        {Qt::Key_A,
         {Qt::Key_T},
         Qt::Key_unknown,
         "&Alustukset/&Tulevat viestit",
         Window,
         "Tulevat viestit"},
        {Qt::Key_A,
         {Qt::Key_P},
         Qt::Key_unknown,
         "&Alustukset/&Purkaja",
         OpenFile,
         "Select Unpacker for Palvex"},
        {Qt::Key_A,
         {Qt::Key_A},
         Qt::Key_unknown,
         "&Alustukset/P&akkaaja",
         OpenFile,
         "Select Packer for Palvex"},
        {Qt::Key_A,
         {Qt::Key_C},
         Qt::Key_unknown,
         "&Alustukset/AS&CII-määritykset",
         Message,
         noSession},
        {Qt::Key_A,
         {Qt::Key_K},
         Qt::Key_unknown,
         "&Alustukset/&Käyttäjän nimi",
         Input,
         "Käyttäjän nimi"},
        {Qt::Key_A, {Qt::Key_O}, Qt::Key_unknown, "&Alustukset/&Oletusarvot", Modal, "oletusar"},
        {Qt::Key_O, {Qt::Key_A}, Qt::Key_unknown, "&Ohjelma/&Apua", Program, "Winhelp.exe zuv.hlp"},
        {Qt::Key_O,
         {Qt::Key_P},
         Qt::Key_unknown,
         "&Ohjelma/&Palvex",
         Window,
         "Windows Omen & QWK -etälukija v.3.07.00"},
    };
    for (const Command& c : commands) {
        const QString caption = QString::fromUtf8(c.caption);
        for (const bool byShortcut : {false, true}) {
            if (byShortcut && c.ctrl == Qt::Key_unknown)
                continue;
            SCOPED_TRACE((caption + (byShortcut ? " (Ctrl)" : "")).toStdString());
            desktop.clear();
            seen.clear();
            // Counted from here, so the check asks for one more call whether or not clear()
            // empties this list.
            const qsizetype programsBefore = desktop.programCalls().size();
            // Set again for each round, so that a command that moves the process fails its own
            // round and not the ones after it.
            QDir::setCurrent(current);
            bool modalCame = false;
            switch (c.effect) {
            case Message:
                desktop.expectMessage(c.detail);
                break;
            case OpenFile:
                // An empty file name here, and no value for the input box below, mean that the
                // user cancelled. The command then leaves the settings as they were for the next
                // round.
                desktop.answerFile(QString());
                break;
            case Input:
                desktop.answerInput(std::nullopt);
                break;
            case Modal:
                // A modal dialog may run its own event loop inside the key press, so the code that
                // closes it must be in place before the key is typed.
                onNextModal(
                    [&modalCame](QWidget* w) {
                        modalCame = true;
                        static_cast<QDialog*>(w)->reject();
                    },
                    c.detail);
                break;
            default:
                break;
            }
            if (byShortcut) {
                typeKey(c.ctrl, Qt::ControlModifier);
            } else {
                typeKey(c.menu, Qt::AltModifier);
                for (const Qt::Key letter : c.letters) {
                    // The title is read before the letter is typed, since the letter may close
                    // this menu or open another. For K and A in the first menu this collects
                    // "&Tiedostot" and "Ar&kisto", and the chosen command then adds "&Avaa
                    // arkisto".
                    if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                        seen << open->title();
                    typeKey(letter);
                }
            }
            QApplication::processEvents();
            switch (c.effect) {
            case Message:
                // The text was already given to expectMessage, so what remains to check is that
                // this was the one and only call.
                ASSERT_EQ(desktop.calls().size(), 1);
                EXPECT_EQ(desktop.calls()[0].kind, "message");
                break;
            case OpenFile:
            case Input:
                ASSERT_EQ(desktop.calls().size(), 1);
                EXPECT_EQ(desktop.calls()[0].kind, c.effect == Input ? "input" : "open");
                // The recorded call carries an input box's caption in title and a file dialog's in
                // text.
                EXPECT_EQ(c.effect == Input ? desktop.calls()[0].title : desktop.calls()[0].text,
                          c.detail);
                break;
            case Program:
                ASSERT_EQ(desktop.programCalls().size(), programsBefore + 1);
                EXPECT_EQ(desktop.programCalls().last().commandLine, c.detail);
                break;
            case Modal:
                // The dialog may come up only after the key has been handled, so this waits for it
                // instead of testing the flag once.
                EXPECT_TRUE(QTest::qWaitFor([&] { return modalCame; }));
                break;
            case Window: {
                QWidget* shown = nullptr;
                // The main window has to be left out: the box opened by "&Ohjelma/&Palvex" has the
                // very same title, and without the test the search could find and close the main
                // window.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != window.get() && w->isVisible() && w->windowTitle() == c.detail)
                        shown = w;
                ASSERT_NE(shown, nullptr);
                shown->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            }
            }
            EXPECT_EQ(QDir::currentPath(), current);
            if (!byShortcut) {
                EXPECT_EQ(seen.join('/').toStdString(), caption.toStdString());
            } else {
                // A shortcut opens no menu, so only the last part is expected: "&Tiedostot/&Lue
                // viestit" leaves "&Lue viestit".
                EXPECT_EQ(seen.join('/').toStdString(), caption.section('/', -1).toStdString());
            }
            // A command may have taken the focus to another window; the next round's keys need the
            // main window active again.
            showActive();
        }
    }
    // And the last command ends the program.
    typeKey(Qt::Key_T, Qt::AltModifier);
    // Exit has to come last because it closes the window the other commands need.
    typeKey(Qt::Key_P);
    EXPECT_EQ(seen.last(), "&Poistu ohjelmasta");
    EXPECT_FALSE(window->isVisible());
    // The settings had no Top at the start, so a value here shows that leaving by the menu stored
    // the position.
    EXPECT_FALSE(ini().read("USER", "Top").isEmpty());
}

TEST_F(MainformFixture, ExitByMenuSavesThePositionTheCloseBoxDoesNot) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\nTop=100\r\nLeft=200\r\n");
    ASSERT_TRUE(start());
    window->move(50, 60);
    window->show();
    // Closing the window directly stores the time of the run but leaves the old position, although
    // the window was moved.
    expectLastRunStoredBy([this] { window->close(); });
    EXPECT_EQ(ini().read("USER", "Top"), "100");
    EXPECT_EQ(ini().read("USER", "Left"), "200");

    ASSERT_TRUE(start());
    showActive();
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), TestDpi);
    window->move(50, 60);
    // Lets the move take effect before the exit command reads the position.
    QApplication::processEvents();
    expectLastRunStoredBy([] { typeKey(Qt::Key_P, Qt::ControlModifier); }); // "&Poistu ohjelmasta"
    // In twips at 15 a pixel: 60 * 15 = 900 for Top and 50 * 15 = 750 for Left.
    EXPECT_EQ(ini().read("USER", "Top"), "900");
    EXPECT_EQ(ini().read("USER", "Left"), "750");
}

TEST_F(MainformFixture, EscClosesTheWindowAndWritesLastRun) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    window->show();
    expectLastRunStoredBy([this] { QTest::keyClick(window.get(), Qt::Key_Escape); });
}

TEST_F(MainformFixture, EscClosesTheWindowAfterMenusWereLeftWithEsc) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar* bar = window->menuBar();
    // Repeated, so that anything a menu leaves behind, such as focus or an active menu bar, has
    // the chance to build up and spoil a later round.
    for (int round = 0; round < 3; ++round) {
        // A menu opened by its access key, then one by the mouse; each is
        // left with Esc (closing the menu) and Esc (leaving the menu bar).
        typeKey(Qt::Key_T, Qt::AltModifier);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << round;
        typeKey(Qt::Key_Escape);
        typeKey(Qt::Key_Escape);
        clickOn(bar, bar->actionGeometry(bar->actions().at(2)).center());
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << round;
        typeKey(Qt::Key_Escape);
        typeKey(Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << round;
        // None of the Esc presses meant for the menus may reach the window and close it.
        ASSERT_TRUE(window->isVisible()) << round;
    }
    // Now a single Esc has to be enough. The key is typed without naming a widget, so it also
    // shows that the keyboard is back with the window.
    expectLastRunStoredBy([] { typeKey(Qt::Key_Escape); });
}

TEST_F(MainformFixture, ChoosingThePackerWritesItAndCancelKeepsIt) {
    // Both paths are known from the start, so a cancelled choice can be seen to keep the old
    // value.
    writeFile(path("palvex.ini"),
              "[USER]\r\nname=Matti\r\nPkZip=/old/zip\r\nPkUnZip=/old/unzip\r\n");
    ASSERT_TRUE(start());
    showActive();
    writeFile(path("unzipper"), "");
    desktop.answerFile(path("unzipper"));
    choose(Qt::Key_A, Qt::Key_P); // "&Alustukset", "&Purkaja"
    EXPECT_EQ(ini().read("USER", "PkUnZip"), QDir::toNativeSeparators(path("unzipper")));
    EXPECT_EQ(state.User.unpackerPath, QDir::toNativeSeparators(path("unzipper")));

    desktop.answerFile(QString()); // cancelled
    choose(Qt::Key_A, Qt::Key_A);  // "P&akkaaja"
    EXPECT_EQ(ini().read("USER", "PkZip"), "/old/zip");
    // The packer's path in memory ends in a blank that the file does not have, while the
    // unpacker's path above has none. Code that uses packerPath has to reckon with it.
    EXPECT_EQ(state.User.packerPath, "/old/zip ");
    // The last call is the cancelled dialog, so its title, filter and must-exist flag are those of
    // the packer command.
    const auto& open = desktop.calls().constLast();
    EXPECT_EQ(open.kind, "open");
    EXPECT_EQ(open.file.title, "Select Packer for Palvex");
    EXPECT_EQ(open.file.filter, "EXE -Files |*.EXE");
    EXPECT_TRUE(open.file.mustExist);
    EXPECT_EQ(QDir::currentPath(), work.path());
}

TEST_F(MainformFixture, SettingsThatCannotBeWrittenAreReported) {
    // Start-up must succeed with a normal file first; only then is the file replaced by a
    // directory of that name, which later writes cannot replace. The calls made so far are
    // cleared, so the counts below start at zero.
    const auto startWithUnwritableSettings = [this] {
        writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
        ASSERT_TRUE(start());
        showActive();
        // From here on the settings file cannot be replaced.
        ASSERT_TRUE(QFile::remove(path("palvex.ini")));
        ASSERT_TRUE(QDir(work.path()).mkdir("PALVEX.INI"));
        desktop.clear();
    };
    startWithUnwritableSettings();
    writeFile(path("zipper"), "");
    desktop.answerFile(path("zipper"));
    // Two errors in this order: the new path cannot be written, and then the settings cannot be
    // read again.
    desktop.expectMessage(SettingsWriteFailed);
    desktop.expectMessage("Fataali virhe PALVEX.INI -tiedostoa luettaessa!");
    choose(Qt::Key_A, Qt::Key_A); // "&Alustukset", "P&akkaaja"
    ASSERT_GE(desktop.calls().size(), 2);
    EXPECT_EQ(desktop.calls()[0].kind, "open");
    EXPECT_EQ(desktop.calls()[1].text, SettingsWriteFailed);
    EXPECT_EQ(desktop.calls()[1].icon, MsgIcon::Stop);

    desktop.clear();
    desktop.answerMessage(MsgAnswer::Ok);
    typeKey(Qt::Key_Escape); // closed without the exit command: the place is not stored
    // The window closes in spite of the failed write; the user is told what was lost but is not
    // kept in the program.
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text,
              "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Viimeisen ajokerran aikaa ei "
              "tallennettu.");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);

    // The window goes before the blocking directory is taken away, and the directory must be gone
    // before the settings can be written as a file again. rmdir removes it only if it is empty.
    window.reset();
    ASSERT_TRUE(QDir(work.path()).rmdir("PALVEX.INI"));
    startWithUnwritableSettings();
    desktop.answerMessage(MsgAnswer::Ok);
    typeKey(Qt::Key_P, Qt::ControlModifier); // "&Poistu ohjelmasta"
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(desktop.calls().size(), 1);
    // The exit command also stores the position, so its message names both losses, and it does so
    // in one box.
    EXPECT_EQ(desktop.calls()[0].text,
              "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Pääikkunan paikkaa ja viimeisen "
              "ajokerran aikaa ei tallennettu.");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);
}

TEST_F(MainformFixture, CancelledOldConfigurationImportEndsWithoutChanges) {
    // An old configuration without a palvex.ini makes start-up ask before it does anything else.
    writeFile(path("zuvost.cfg"), "1\nNimi\n3\n/up\n/down\n/zip\n/unzip\n");
    desktop.answerMessage(MsgAnswer::Cancel);
    EXPECT_FALSE(start());
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].title, "PALVEX.INI -tiedoston luominen");
    EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(desktop.calls()[0].text.endsWith(
        QString::fromUtf8("muodossa.Päivitys on tehtävä ennen ohjelman aloittamista. "
                          "Päivitysohjelma luo uuden INI-tiedoston, jos painat Enteriä tai "
                          "valitset hiirellä OK. Mikäli valitset Cancel, ohjelman ajo "
                          "keskeytetään.")));
    // The refusal leaves both sides as they were: the old file is still there and no new one was
    // begun, so the next start can ask again.
    EXPECT_TRUE(QFile::exists(path("zuvost.cfg")));
    EXPECT_FALSE(QFile::exists(path("palvex.ini")));
}

TEST_F(MainformFixture, AcceptedOldConfigurationImportComesBeforeTheFirstRunFile) {
    // Values go by their line: the name is on the second, and the upload, download, packer and
    // unpacker paths are on the last four.
    writeFile(path("zuvost.cfg"), "1\nNIMI NIMINEN\n3\n/up\n/down\n/zip\n/unzip\n");
    desktop.answerMessage(MsgAnswer::Ok);
    ASSERT_TRUE(start());
    EXPECT_FALSE(QFile::exists(path("zuvost.cfg")));
    // This is the old file's path. Had the first-run settings been written first, the working
    // directory would stand here instead.
    EXPECT_EQ(ini().read("USER", "Upload"), "/up");
    // The name comes from the old file and is recased in memory like a typed one. Only a message
    // answer was scripted, as no name has to be asked.
    EXPECT_EQ(state.User.name, "Nimi Niminen");
    EXPECT_EQ(state.User.packerPath, "/zip ");
}

TEST_F(MainformFixture, AboutBoxShowsTheLastRun) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    showActive();
    choose(Qt::Key_O, Qt::Key_P); // "&Ohjelma", "&Palvex"
    auto about = window->findChild<QDialog*>("AboutZUV");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->findChild<QLabel*>("VersionLabel")->text(), "Versio 3.07.00");
    // Starting does not write the time of the run, so a settings file without one still has none
    // while the program is open.
    EXPECT_EQ(about->findChild<QLabel*>("LastRunLabel")->text(), "Ajettu viimeksi: Ei tietoa.");
    about->close();
    // The closed box has to be deleted before the next search by name, which could otherwise
    // return this one with its old text.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // In Finnish whatever the system's locale.
    const QLocale previous;
    // A default locale that writes dates differently, so a box that followed it would not match
    // the Finnish text. The former default is put back at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Written while the program runs, so the new box has to read it when it opens. 46378 days from
    // 30.12.1899 is 22.12.2026, and half a day is 12:00.
    ASSERT_TRUE(ini().write("USER", "LastRun", "46378.5"));
    showActive();
    choose(Qt::Key_O, Qt::Key_P);
    about = window->findChild<QDialog*>("AboutZUV");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->findChild<QLabel*>("LastRunLabel")->text(),
              "Ajettu viimeksi: ti  22.12.2026   klo 12:00");
    QLocale::setDefault(previous);
}

TEST_F(MainformFixture, HoverOverTheElapsedPanelShowsItsHelp) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    window->show();
    // The window needs its native handle before mouse moves can be sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The move goes to the window's handle, so the middle of the label has to be turned into the
    // window's own coordinates first.
    const auto pointAt = [this](const char* panel) {
        auto* label = window->findChild<QLabel*>(panel);
        QTest::mouseMove(window->windowHandle(),
                         label->mapTo(window.get(), label->rect().center()));
    };
    pointAt("Panel3D6");
    EXPECT_EQ(window->findChild<QLabel*>("Panel3D2")->text(),
              QString::fromUtf8("Kulunut aika ohjelman käynnistyksestä"));
    pointAt("Panel3D7");
    // The rest of this text depends on the day the test runs, so only the fixed part about the
    // week is looked for.
    EXPECT_TRUE(window->findChild<QLabel*>("Panel3D2")->text().contains(". vko, "));
}

TEST_F(MainformFixture, TheDatePanelsHoverTextLeavesTheWindowsSize) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    // A large font makes the hover text wider than the window.
    QFont large = window->font();
    // Set before the window is shown, so the size measured below already includes the large font
    // and a later change can come only from the hover text.
    large.setPointSize(18);
    window->setFont(large);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    const QSize size = window->size();
    auto date = window->findChild<QLabel*>("Panel3D7");
    // The text depends on the time, which may turn over while the mouse moves. The text for the
    // moment before or after the move is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseMove(window->windowHandle(), date->mapTo(window.get(), date->rect().center()));
    const QDateTime after = QDateTime::currentDateTime();
    const QString shown = window->findChild<QLabel*>("Panel3D2")->text();
    EXPECT_TRUE(shown == dateHoverText(before) || shown == dateHoverText(after))
        << shown.toStdString();
    // A new label text changes the layout only when events are handled, so without this the size
    // would be compared too early and the test would pass for nothing.
    QApplication::processEvents();
    EXPECT_EQ(window->size(), size);
}

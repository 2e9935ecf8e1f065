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
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;
using palvex::test::ScriptedDesktop;

namespace {

// A main window started in a working directory of its own.
struct MainformFixture : ::testing::Test {
    QTemporaryDir work;
    ProgramState state;
    ScriptedDesktop desktop;
    std::unique_ptr<Mainform> window;
    QString previousDir = QDir::currentPath();

    void SetUp() override { QDir::setCurrent(work.path()); }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    IniFile ini() const { return settingsFile(work.path()); }
    bool start() {
        window = std::make_unique<Mainform>(state, desktop);
        return window->startUp();
    }
    // The window on screen with the keyboard, as the user finds it.
    void showActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A menu command chosen with its access letters.
    void choose(Qt::Key menu, Qt::Key command) {
        typeKey(menu, Qt::AltModifier);
        typeKey(command);
    }
};

} // namespace

TEST_F(MainformFixture, FirstStartWritesTheSettingsAndAsksTheName) {
    desktop.answerInput(QString::fromUtf8("ÅKE ÖHMAN"));
    ASSERT_TRUE(start());
    EXPECT_EQ(ini().read("USER", "Upload"), QDir::toNativeSeparators(work.path()));
    EXPECT_EQ(ini().read("USER", "Download"), QDir::toNativeSeparators(work.path()));
    EXPECT_EQ(ini().read("USER", "Name"), QString::fromUtf8("ÅKE ÖHMAN"));
    EXPECT_EQ(state.User.name, QString::fromUtf8("Åke Öhman"));
    EXPECT_EQ(window->findChild<QLabel*>("Panel3D4")->text(), QString::fromUtf8("Åke Öhman"));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Windows Omen & QWK -etälukija v.3.07.00"));
    EXPECT_EQ(state.BaseDir, QDir::currentPath());
}

TEST_F(MainformFixture, KnownNameIsNotAskedAndPositionIsRestored) {
    writeFile(path("palvex.ini"),
              "[USER]\r\nname=Matti\r\ntop= 1215\r\nLeft=720\r\nautoark=-1\r\n");
    ASSERT_TRUE(start());
    EXPECT_TRUE(desktop.calls().isEmpty());
    const double dpi = logicalDpi();
    EXPECT_EQ(window->pos(), QPoint(twipsToPixels(720, dpi), twipsToPixels(1215, dpi)));
    EXPECT_EQ(state.AutoArchive, -1);
}

TEST_F(MainformFixture, StartCompletesACommitAKillCutShortAndRemovesWhatNeverCounted) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    // A reply saved, and the next save killed with its journal in place.
    const ReplyFiles replies(work.path(), "12");
    const ReplyRecord reply = replyRecord(ReplyRecord::PublicMessage, 3, 812, "Kalle", "Re: Hei");
    ASSERT_EQ(replies.save(reply, "ensimm\xe4inen\r\n", -1, true).value, 0);
    {
        SimulatedKill kill(2);
        EXPECT_FALSE(replies.save(reply, "toinen\r\n", -1, true).ok());
        ASSERT_TRUE(kill.struck());
    }
    ASSERT_TRUE(QFile::exists(path("HEADER12.BBS.~uusi")));
    // A conversion and an archiving killed before they counted.
    writeFile(path("NEWMSG12.TXT"), "viestit");
    writeFile(path("NEWMSG12.TXT.~uusi"), "puolet");
    ASSERT_TRUE(QDir(work.path()).mkdir("ARKISTO"));
    writeFile(path("ARKISTO/newmsg12.000.~uusi"), "puolet");

    ASSERT_TRUE(start());
    EXPECT_TRUE(desktop.calls().isEmpty());
    EXPECT_EQ(readFile(path("HEADER12.BBS")), encodeReplyRecord(reply) + encodeReplyRecord(reply));
    EXPECT_EQ(readFile(path("MSG1200.TXT")), "ensimm\xe4inen\r\n");
    EXPECT_EQ(readFile(path("MSG1201.TXT")), "toinen\r\n");
    EXPECT_EQ(readFile(path("NEWMSG12.TXT")), "viestit");
    const QStringList left = QDir(work.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.filter(".~uusi").isEmpty() && !left.contains(".palvex-kirjaus"))
        << left.join(' ').toStdString();
    EXPECT_TRUE(QDir(path("ARKISTO")).isEmpty(QDir::Files | QDir::Hidden));
}

TEST_F(MainformFixture, MenuBarHoldsEveryCommandWithItsCaptionAndShortcut) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    struct Entry {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Entry entries[] = {
        {"opennewsession", "&Lue viestit", "Ctrl+L"},
        {"opennew", "&Avaa uusi paketti", "Ctrl+A"},
        {"finsession", "Lopeta &istunto", "Ctrl+I"},
        {"delsession", "&Tuhoa istunto", "Ctrl+T"},
        {"arkavaa", "&Avaa arkisto", ""},
        {"arkkopioi", "&Kopioi istunto arkistoon", ""},
        {"prgexit", "&Poistu ohjelmasta", "Ctrl+P"},
        {"call", "&Soita", ""},
        {"upconfig", "&Lähtevät viestit", ""},
        {"downcfg", "&Tulevat viestit", ""},
        {"unpackersname", "&Purkaja", ""},
        {"packersname", "P&akkaaja", ""},
        {"charsset", "AS&CII-määritykset", ""},
        {"currentvalues", "&Oletusarvot", ""},
        {"showhelp", "&Apua", ""},
        {"Version", "&Palvex", ""},
    };
    for (const Entry& e : entries) {
        QAction* action = window->command(QString::fromUtf8(e.name));
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut))) << e.name;
    }
    for (const char* name : {"väli1", "väli2", "väli5", "väli4", "väli3", "väli9"})
        EXPECT_TRUE(window->command(QString::fromUtf8(name))->isSeparator()) << name;
    const char* menus[][2] = {{"bbs", "&Tiedostot"},
                              {"arkisto", "Ar&kisto"},
                              {"terminal", "&Pääteohjelma"},
                              {"config", "&Alustukset"},
                              {"about", "&Ohjelma"}};
    for (const auto& m : menus)
        EXPECT_EQ(window->findChild<QMenu*>(QString::fromUtf8(m[0]))->title(),
                  QString::fromUtf8(m[1]));
    EXPECT_TRUE(window->command("prgexit")->isEnabled());
    EXPECT_TRUE(window->command("packersname")->isEnabled());
}

TEST_F(MainformFixture, ExitByMenuSavesThePositionTheCloseBoxDoesNot) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\nTop=100\r\nLeft=200\r\n");
    ASSERT_TRUE(start());
    window->move(50, 60);
    window->show();
    const double before = toDateSerial(QDateTime::currentDateTime());
    window->close();
    EXPECT_EQ(ini().read("USER", "Top"), "100");
    EXPECT_EQ(ini().read("USER", "Left"), "200");
    const double lastRun = parseNumber(ini().read("USER", "LastRun"));
    EXPECT_GE(lastRun, before - 1.0 / 86400);
    EXPECT_FALSE(ini().read("USER", "LastRun").contains(','));

    ASSERT_TRUE(start());
    showActive();
    window->move(50, 60);
    QApplication::processEvents();
    const QRect twips = windowGeometryTwips(window.get());
    typeKey(Qt::Key_P, Qt::ControlModifier); // "&Poistu ohjelmasta"
    EXPECT_EQ(ini().read("USER", "Top"), QString::number(twips.y()));
    EXPECT_EQ(ini().read("USER", "Left"), QString::number(twips.x()));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainformFixture, EscClosesTheWindowAndWritesLastRun) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(ini().read("USER", "LastRun").isEmpty());
}

TEST_F(MainformFixture, EscClosesTheWindowAfterMenusWereLeftWithEsc) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar* bar = window->menuBar();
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
        ASSERT_TRUE(window->isVisible()) << round;
    }
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(ini().read("USER", "LastRun").isEmpty());
}

TEST_F(MainformFixture, ChoosingThePackerWritesItAndCancelKeepsIt) {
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
    EXPECT_EQ(state.User.packerPath, "/old/zip ");
    const auto& open = desktop.calls().constLast();
    EXPECT_EQ(open.kind, "open");
    EXPECT_EQ(open.file.title, "Select Packer for Palvex");
    EXPECT_EQ(open.file.filter, "EXE -Files |*.EXE");
    EXPECT_TRUE(open.file.mustExist);
    EXPECT_EQ(QDir::currentPath(), work.path());
}

TEST_F(MainformFixture, SettingsThatCannotBeWrittenAreReported) {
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
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text,
              "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Viimeisen ajokerran aikaa ei "
              "tallennettu.");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);

    window.reset();
    ASSERT_TRUE(QDir(work.path()).rmdir("PALVEX.INI"));
    startWithUnwritableSettings();
    desktop.answerMessage(MsgAnswer::Ok);
    typeKey(Qt::Key_P, Qt::ControlModifier); // "&Poistu ohjelmasta"
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls()[0].text,
              "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Pääikkunan paikkaa ja viimeisen "
              "ajokerran aikaa ei tallennettu.");
    EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::Exclamation);
}

TEST_F(MainformFixture, CancelledOldConfigurationImportEndsWithoutChanges) {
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
    EXPECT_TRUE(QFile::exists(path("zuvost.cfg")));
    EXPECT_FALSE(QFile::exists(path("palvex.ini")));
}

TEST_F(MainformFixture, AcceptedOldConfigurationImportComesBeforeTheFirstRunFile) {
    writeFile(path("zuvost.cfg"), "1\nNIMI NIMINEN\n3\n/up\n/down\n/zip\n/unzip\n");
    desktop.answerMessage(MsgAnswer::Ok);
    ASSERT_TRUE(start());
    EXPECT_FALSE(QFile::exists(path("zuvost.cfg")));
    EXPECT_EQ(ini().read("USER", "Upload"), "/up");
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
    EXPECT_EQ(about->findChild<QLabel*>("LastRunLabel")->text(), "Ajettu viimeksi: Ei tietoa.");
    about->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // In Finnish whatever the system's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto pointAt = [this](const char* panel) {
        auto* label = window->findChild<QLabel*>(panel);
        QTest::mouseMove(window->windowHandle(),
                         label->mapTo(window.get(), label->rect().center()));
    };
    pointAt("Panel3D6");
    EXPECT_EQ(window->findChild<QLabel*>("Panel3D2")->text(),
              QString::fromUtf8("Kulunut aika ohjelman käynnistyksestä"));
    pointAt("Panel3D7");
    EXPECT_TRUE(window->findChild<QLabel*>("Panel3D2")->text().contains(". vko, "));
}

TEST_F(MainformFixture, TheDatePanelsHoverTextLeavesTheWindowsSize) {
    writeFile(path("palvex.ini"), "[USER]\r\nname=Matti\r\n");
    ASSERT_TRUE(start());
    // A large font makes the hover text wider than the window.
    QFont large = window->font();
    large.setPointSize(18);
    window->setFont(large);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    const QSize size = window->size();
    auto date = window->findChild<QLabel*>("Panel3D7");
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseMove(window->windowHandle(), date->mapTo(window.get(), date->rect().center()));
    const QDateTime after = QDateTime::currentDateTime();
    const QString shown = window->findChild<QLabel*>("Panel3D2")->text();
    EXPECT_TRUE(shown == dateHoverText(before) || shown == dateHoverText(after))
        << shown.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), size);
}

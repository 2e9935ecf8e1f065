/*
 * Drives the directory picker through its widgets, with a scripted desktop answering the message
 * boxes, and checks what reaches the settings file, the shared ProgramState and the picker's own
 * signal and result. The fixture gives each test a temporary tree: a base directory for the
 * settings and a pick directory to browse. Most tests build a Getdir directly; the last two let a
 * Mainform open it by command and so also cover which directory it starts on. Answers have to be
 * queued before the click on OK, because the whole confirmation runs inside that click.
 */
#include "app/ui/Getdir.h"
#include "app/ui/Mainform.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "support/ScriptedDesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::ScriptedDesktop;

namespace {

// Text of the second box after a successful store. It is compared whole, so a change of wording in
// the dialog has to be made here too.
const QString CheckMessage = QStringLiteral(
    "Tarkista, että asetuksesi meni oikein. Voit katsoa polun kohdasta Alustukset ja edelleen "
    "Oletusarvot. Sektiossa USER pitäisi kohdassa Upload ja Download näkyä polku, mistä "
    "terminaaliohjelmasi löytää lähtevät ja tulevat viestipakettisi.");

struct GetdirFixture : ::testing::Test {
    QTemporaryDir work;
    ProgramState state;
    ScriptedDesktop desktop;
    // Taken while the fixture is constructed, before SetUp moves the process. TearDown goes back
    // there before the temporary directory is removed, so the process does not stand in a
    // directory being deleted.
    QString previous = QDir::currentPath();

    void SetUp() override {
        state.BaseDir = path("base");
        // mkpath makes the parents too, so three entries give pick, Alpha with a child, and beta
        // without one.
        for (const char* dir : {"base", "pick/Alpha/inner", "pick/beta"})
            QDir().mkpath(path(dir));
        // BaseDir must be set and exist by now, since ini() finds the file through it. The two old
        // paths are what later tests compare with to see that a key was left alone.
        ASSERT_TRUE(ini().write(
            "USER",
            {{"Name", "Testi Käyttäjä"}, {"Upload", "/old/up"}, {"Download", "/old/down"}}));
        QDir::setCurrent(state.BaseDir);
    }
    void TearDown() override { QDir::setCurrent(previous); }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    IniFile ini() const { return settingsFile(state.BaseDir); }
    // Blanks around a name are dropped, so the tests do not depend on how the rows are indented.
    static QString itemText(QListWidgetItem* item) { return item->text().trimmed(); }
    // Returns the first row with exactly this name, or null, which the tests use to show that a
    // directory is not listed. The parents are rows as well, so a parent of the same name would be
    // found first.
    static QListWidgetItem* item(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (itemText(list->item(i)) == text)
                return list->item(i);
        return nullptr;
    }
};

} // namespace

TEST_F(GetdirFixture, OpensOnTheGivenDirectoryAndFollowsTheSelection) {
    Getdir picker(state, desktop, Getdir::Outgoing, path("pick"));
    EXPECT_EQ(picker.objectName(), "getdir");
    EXPECT_EQ(picker.windowTitle(), "Drives and Dir's");
    EXPECT_EQ(picker.findChild<QLabel*>("LAB_Drives")->text(), "Dri&ves:");
    EXPECT_EQ(picker.findChild<QLabel*>("LAB_Directories")->text(), "&Directories:");
    EXPECT_EQ(picker.findChild<QPushButton*>("BTN_Ok")->text(), "&OK");
    EXPECT_EQ(picker.findChild<QPushButton*>("BTN_Cancel")->text(), "&Ulos");
    auto current = picker.findChild<QLabel*>("LAB_CurrentDir");
    auto dirs = picker.findChild<QListWidget*>("DIR_Dirs");
    ASSERT_NE(dirs, nullptr);
    EXPECT_EQ(current->text(), QDir::toNativeSeparators(path("pick")));

    // The parents down to the directory, then its subdirectories.
    EXPECT_EQ(itemText(dirs->currentItem()), "pick");
    ASSERT_NE(item(dirs, "Alpha"), nullptr);
    ASSERT_NE(item(dirs, "beta"), nullptr);
    EXPECT_GT(dirs->row(item(dirs, "Alpha")), dirs->row(dirs->currentItem()));

    // Moving the selection changes the path and the label but not the rows: Alpha is still there
    // to be opened next.
    dirs->setCurrentItem(item(dirs, "beta"));
    EXPECT_EQ(current->text(), QDir::toNativeSeparators(path("pick/beta")));
    EXPECT_EQ(picker.path(), path("pick/beta"));

    // Opening a directory lists its own subdirectories.
    emit dirs->itemActivated(item(dirs, "Alpha"));
    EXPECT_EQ(current->text(), QDir::toNativeSeparators(path("pick/Alpha")));
    // The list was refilled for pick/Alpha: its child has come and its sibling beta has gone,
    // though both Alpha and its parents lead to it.
    EXPECT_NE(item(dirs, "inner"), nullptr);
    EXPECT_EQ(item(dirs, "beta"), nullptr);
}

TEST_F(GetdirFixture, ConfirmingStoresTheDirectoryOfTheMode) {
    struct Case {
        int mode;
        const char* key;
        const char* other;
        QString otherValue;
    };
    for (const Case& c : {Case{Getdir::Outgoing, "Upload", "Download", "/old/down"},
                          Case{Getdir::Incoming, "Download", "Upload", "/old/up"}}) {
        SCOPED_TRACE(c.key);
        // Both keys are put back for each mode. Otherwise the second round would find the first
        // round's choice under Upload instead of /old/up.
        ASSERT_TRUE(ini().write("USER", {{"Upload", "/old/up"}, {"Download", "/old/down"}}));
        desktop.clear();
        Getdir picker(state, desktop, c.mode, path("pick"));
        QSignalSpy stored(&picker, &Getdir::stored);
        picker.show();
        // Moves away from the directory the picker opened on, so that storing the opening
        // directory by mistake would show.
        picker.setDirectory(path("pick/beta"));
        // One answer for the question and one for the check message that follows the store.
        desktop.answerMessage(MsgAnswer::Ok);
        desktop.answerMessage(MsgAnswer::Ok);
        QTest::mouseClick(picker.findChild<QPushButton*>("BTN_Ok"), Qt::LeftButton);

        // The box, the file, the state and chosen() hold the path with the platform's separators,
        // while path() of the picker uses forward slashes.
        const QString chosen = QDir::toNativeSeparators(path("pick/beta"));
        ASSERT_EQ(desktop.calls().size(), 2);
        EXPECT_EQ(desktop.calls()[0].text, chosen + " valittu. Oikein?");
        EXPECT_EQ(desktop.calls()[0].title, "Hakemisto");
        EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(desktop.calls()[1].text, CheckMessage);
        // Neither box is a warning: both come without an icon.
        EXPECT_EQ(desktop.calls()[0].icon, MsgIcon::None);
        EXPECT_EQ(desktop.calls()[1].icon, MsgIcon::None);
        EXPECT_EQ(desktop.calls()[1].buttons, MsgButtons::Ok);
        EXPECT_EQ(ini().read("USER", c.key), chosen);
        EXPECT_EQ(ini().read("USER", c.other), c.otherValue);
        EXPECT_EQ(c.mode == Getdir::Outgoing ? state.User.uploadDir : state.User.downloadDir,
                  chosen);
        EXPECT_EQ(stored.count(), 1);
        EXPECT_EQ(picker.chosen(), chosen);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(QDir::currentPath(), state.BaseDir);
    }
}

TEST_F(GetdirFixture, ASettingsFileThatCannotBeWrittenIsReportedAndNothingIsChosen) {
    // A directory in the settings file's place cannot be written.
    ASSERT_TRUE(QFile::remove(ini().path()));
    // The file had to go first, because mkdir fails where a file of that name exists.
    ASSERT_TRUE(QDir().mkdir(ini().path()));
    // Set by hand, so that a value left alone can be told from one that was overwritten.
    state.User.uploadDir = "/old/up";
    Getdir picker(state, desktop, Getdir::Outgoing, path("pick"));
    QSignalSpy stored(&picker, &Getdir::stored);
    picker.show();
    picker.setDirectory(path("pick/beta"));
    desktop.clear();
    desktop.answerMessage(MsgAnswer::Ok);
    desktop.answerMessage(MsgAnswer::Ok);
    QTest::mouseClick(picker.findChild<QPushButton*>("BTN_Ok"), Qt::LeftButton);

    ASSERT_EQ(desktop.calls().size(), 2);
    // The first call is still the question; the error takes the place of the check message.
    EXPECT_EQ(desktop.calls()[1].text, "Fataali virhe kirjoitettaessa PALVEX.INI -tiedostoon.");
    EXPECT_EQ(desktop.calls()[1].icon, MsgIcon::Stop);
    EXPECT_EQ(state.User.uploadDir, "/old/up");
    EXPECT_EQ(stored.count(), 0);
    EXPECT_TRUE(picker.chosen().isEmpty());
    // The picker closes after a failed write as well, so closing alone does not tell a caller that
    // a directory was stored. The signal and a non-empty chosen() do.
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(GetdirFixture, CancelAndUlosChangeNothing) {
    {
        Getdir picker(state, desktop, Getdir::Incoming, path("pick"));
        picker.show();
        // Cancel in the question closes the picker too; it does not lead back to browsing.
        desktop.answerMessage(MsgAnswer::Cancel);
        QTest::mouseClick(picker.findChild<QPushButton*>("BTN_Ok"), Qt::LeftButton);
        EXPECT_EQ(desktop.messages().size(), 1); // the confirmation, no check message
        EXPECT_TRUE(picker.chosen().isEmpty());
        EXPECT_FALSE(picker.isVisible());
    }
    {
        Getdir picker(state, desktop, Getdir::Outgoing, path("pick"));
        picker.show();
        desktop.clear();
        QTest::mouseClick(picker.findChild<QPushButton*>("BTN_Cancel"), Qt::LeftButton);
        EXPECT_TRUE(desktop.calls().isEmpty());
        EXPECT_FALSE(picker.isVisible());
    }
    EXPECT_EQ(ini().read("USER", "Upload"), "/old/up");
    EXPECT_EQ(ini().read("USER", "Download"), "/old/down");
}

TEST_F(GetdirFixture, ADriveThatCannotBeReadIsReportedAndTheListStays) {
    Getdir picker(state, desktop, Getdir::Outgoing, path("pick"));
    EXPECT_FALSE(Getdir::drives().isEmpty());
    desktop.answerMessage(MsgAnswer::Ok);
    // A path that does not exist stands in for an unreadable drive, so the test needs no
    // particular drive on the machine.
    picker.chooseDrive(path("no-such-drive"));
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages()[0].contains(QDir::toNativeSeparators(path("no-such-drive"))));
    EXPECT_EQ(picker.path(), path("pick"));
}

TEST_F(GetdirFixture, TheMainWindowOpensThePickerOnTheDirectoryOfTheCommand) {
    // Each command gets a different existing directory, so a picker opened on the other one's path
    // would be noticed.
    ASSERT_TRUE(
        ini().write("USER", {{"Upload", path("pick/beta")}, {"Download", path("pick/Alpha")}}));
    QDir::setCurrent(state.BaseDir);
    Mainform window(state, desktop);
    ASSERT_TRUE(window.startUp());
    for (const char* command : {"upconfig", "downcfg"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(window.command(command)->isEnabled());
        window.command(command)->trigger();
        // Found as a child of the window by type alone, which is unambiguous only while a single
        // picker exists.
        auto picker = window.findChild<Getdir*>();
        ASSERT_NE(picker, nullptr);
        const bool outgoing = QLatin1String(command) == QLatin1String("upconfig");
        EXPECT_EQ(picker->windowTitle(), outgoing ? "Lähtevät viestit" : "Tulevat viestit");
        EXPECT_EQ(picker->path(), outgoing ? path("pick/beta") : path("pick/Alpha"));
        EXPECT_EQ(QDir::currentPath(), state.BaseDir);
        picker->setDirectory(path("pick"));
        desktop.expectMessage(QDir::toNativeSeparators(path("pick")) + " valittu. Oikein?");
        desktop.expectMessage(CheckMessage);
        QTest::mouseClick(picker->findChild<QPushButton*>("BTN_Ok"), Qt::LeftButton);
        // The closed picker is deleted through a deferred event, and no event loop runs here to
        // deliver it. Without this the next round could find the old picker.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The main window read the settings again.
    EXPECT_EQ(state.User.uploadDir, QDir::toNativeSeparators(path("pick")));
    EXPECT_EQ(state.User.downloadDir, QDir::toNativeSeparators(path("pick")));
}

TEST_F(GetdirFixture, WithoutItsDirectoryThePickerOpensOnTheWorkingDirectory) {
    // The two ways to have no usable directory: a path that does not exist and an empty value.
    ASSERT_TRUE(ini().write("USER", {{"Upload", path("gone")}, {"Download", ""}}));
    Mainform window(state, desktop);
    ASSERT_TRUE(window.startUp());
    // The process stands elsewhere; the picker does not follow it.
    QDir::setCurrent(path("pick/beta"));
    for (const char* command : {"upconfig", "downcfg"}) {
        SCOPED_TRACE(command);
        window.command(command)->trigger();
        auto picker = window.findChild<Getdir*>();
        ASSERT_NE(picker, nullptr);
        // The fallback is the directory the program was started in. The process now stands in
        // pick/beta, which exists, so following it would give a believable but wrong path.
        EXPECT_EQ(picker->path(), state.BaseDir);
        EXPECT_EQ(QDir::currentPath(), path("pick/beta"));
        QTest::mouseClick(picker->findChild<QPushButton*>("BTN_Cancel"), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<Getdir*>(), nullptr);
    }
}

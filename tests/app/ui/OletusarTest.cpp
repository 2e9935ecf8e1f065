#include "app/ui/Oletusar.h"
#include "app/ui/Mainform.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/ProcessRunner.h"
#include "platform/Units.h"
#include "platform/ui/QtDesktop.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

const QColor Blue(0, 0, 255), Red(255, 0, 0), Green(0, 255, 0);

struct OletusarTest : ::testing::Test {
    QTemporaryDir work;
    QTemporaryDir elsewhere; // a current directory that is not the working directory
    ProgramState state;
    ScriptedDesktop desktop;
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        QDir::setCurrent(work.path());
        state.BaseDir = work.path();
        state.User.name = QString::fromUtf8("Matti Meikäläinen");
        writeFile(path("palvex.ini"), "[USER]\r\nname=Matti Meikäläinen\r\n");
    }
    void TearDown() override { QDir::setCurrent(previousDir); }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    QString user(const QString& key) const {
        return settingsFile(work.path()).read("USER", key, "<absent>");
    }
    static QLabel* label(QWidget* dialog, const char* name) {
        return child<QLabel>(dialog, QString::fromLatin1(name));
    }
    static QRadioButton* option(QWidget* dialog, const char* name) {
        return child<QRadioButton>(dialog, QString::fromLatin1(name));
    }
    static void click(QRadioButton* button) { clickOn(button, QPoint(4, button->height() / 2)); }
};

} // namespace

// Opened from the main window by its access letters, a fresh settings file
// shows the values in force with the defaults of the dialog.
TEST_F(OletusarTest, AFreshFileShowsTheDefaultsInForce) {
    Mainform window(state, desktop);
    ASSERT_TRUE(window.startUp());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bool seen = false;
    onNextModal(
        [&](QWidget* dialog) {
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), "Oletusarvot");
            EXPECT_EQ(label(dialog, "AutoArchiveState")->text(), "Ei voimassa");
            EXPECT_EQ(label(dialog, "ManualArchiveState")->text(), "Valittu");
            QLabel* header = label(dialog, "HeaderSample");
            EXPECT_EQ(header->text(), "Arial");
            EXPECT_EQ(header->font().family(), "Arial");
            EXPECT_DOUBLE_EQ(header->font().pointSizeF(), 13);
            EXPECT_TRUE(header->font().bold());
            EXPECT_EQ(header->palette().color(QPalette::WindowText), Blue);
            QLabel* post = label(dialog, "PostSample");
            EXPECT_EQ(post->text(), QString::fromUtf8("Matti Meikäläinen"));
            EXPECT_TRUE(post->font().bold());
            EXPECT_DOUBLE_EQ(post->font().pointSizeF(), 13);
            EXPECT_EQ(post->palette().color(QPalette::WindowText), Red);
            EXPECT_EQ(label(dialog, "SoundFile")->text(),
                      QString::fromUtf8("Äänitiedostoa ei ole valittu."));
            EXPECT_EQ(label(dialog, "SoundState")->text(),
                      QString::fromUtf8("Äänitoiminto estetty."));
            // "Terminal.exe" is shown as the terminal that starts here.
            EXPECT_EQ(label(dialog, "TerminalProgram")->text(), defaultProgramFor("terminal.exe"));
            clickOn(child<QPushButton>(dialog, "buttonExit"));
        },
        "oletusar");
    typeKey(Qt::Key_A, Qt::AltModifier);
    typeKey(Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
    // Looking changes nothing.
    EXPECT_EQ(user("AutoArk"), "<absent>");
    EXPECT_EQ(user("HeaderFontSize"), "<absent>");
}

// Every command writes its choice at once and the right-hand side follows;
// after a file dialog the working directory is the working directory again.
TEST_F(OletusarTest, EachCommandWritesAtOnceAndRefreshes) {
    const QString wav = path("posti.wav");
    writeFile(wav, "RIFF");
    const QString terminal = path("minicom");
    writeFile(terminal, "#!/bin/sh\n");
    const QString nativeWav = QDir::toNativeSeparators(wav);
    const QString nativeTerminal = QDir::toNativeSeparators(terminal);

    const struct Step {
        const char* option;
        std::function<void(ScriptedDesktop&)> script;
        const char* key;
        QString written; // "<absent>": not written
        const char* label;
        QString shown;
    } steps[] = {
        {"AutoArchive", {}, "AutoArk", "-1", "AutoArchiveState", "Valittu"},
        {"ManualArchive", {}, "AutoArk", "0", "ManualArchiveState", "Valittu"},
        {"PostSoundOption", [&](ScriptedDesktop& d) { d.answerFile(wav); }, "PostSound", nativeWav,
         "SoundFile", nativeWav},
        {"PostSoundOption", [&](ScriptedDesktop& d) { d.answerFile(wav); }, "PostSound", nativeWav,
         "SoundState", QString::fromUtf8("Äänitoiminto voimassa.")},
        {"NoSoundOption",
         {},
         "PostSound",
         "",
         "SoundState",
         QString::fromUtf8("Äänitoiminto estetty.")},
        {"PostSoundOption", [&](ScriptedDesktop& d) { d.answerFile(wav); }, "PostSound", nativeWav,
         "SoundFile", nativeWav},
        // Cancelling the sound dialog switches the sound off.
        {"PostSoundOption", [&](ScriptedDesktop& d) { d.answerFile(QString()); }, "PostSound", "",
         "SoundFile", QString::fromUtf8("Äänitiedostoa ei ole valittu.")},
        {"PostColorOption", [](ScriptedDesktop& d) { d.answerColor(65280); }, "PostFontCol",
         "65280", "PostSample", QString::fromUtf8("Matti Meikäläinen")},
        // A cancelled colour leaves the colour as it was.
        {"PostColorOption", [](ScriptedDesktop& d) { d.answerColor(std::nullopt); }, "PostFontCol",
         "65280", "PostSample", QString::fromUtf8("Matti Meikäläinen")},
        {"TerminalOption", [&](ScriptedDesktop& d) { d.answerFile(terminal); }, "TerminalPrg",
         nativeTerminal, "TerminalProgram", nativeTerminal},
        // A cancelled terminal dialog changes nothing.
        {"TerminalOption", [](ScriptedDesktop& d) { d.answerFile(QString()); }, "TerminalPrg",
         nativeTerminal, "TerminalProgram", nativeTerminal},
    };

    Oletusar dialog(state, desktop);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const Step& step : steps) {
        const std::string at = std::string(step.option) + " " + step.key;
        if (step.script)
            step.script(desktop);
        QDir::setCurrent(elsewhere.path());
        state.BaseDir = work.path();
        click(option(&dialog, step.option));
        EXPECT_EQ(user(step.key), step.written) << at;
        EXPECT_EQ(label(&dialog, step.label)->text(), step.shown) << at;
        // The one-shot commands are cleared again; the archiving ones show
        // the choice in force.
        const bool archiving = QString::fromLatin1(step.option).contains("Archive");
        EXPECT_EQ(option(&dialog, step.option)->isChecked(), archiving) << at;
        // No command moves the process to another directory; the paths are
        // built from the working directory.
        EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).absolutePath()) << at;
        QDir::setCurrent(work.path());
    }
    EXPECT_EQ(label(&dialog, "PostSample")->palette().color(QPalette::WindowText), Green);
    EXPECT_EQ(state.AutoArchive, 0);

    // What the file dialogs were asked for.
    QList<FileDialogRequest> opened;
    for (const ScriptedDesktop::Call& call : desktop.calls())
        if (call.kind == "open")
            opened << call.file;
    ASSERT_EQ(opened.size(), 6);
    EXPECT_EQ(opened[0].title, QString::fromUtf8("Etsi WAV-muodossa oleva äänitiedosto"));
    EXPECT_EQ(opened[0].filter, "WAV -tiedostot|*.WAV");
    EXPECT_TRUE(opened[0].mustExist);
    // The dialogs open in the working directory.
    EXPECT_EQ(opened[0].directory, work.path());
    EXPECT_EQ(opened[4].directory, work.path());
    EXPECT_EQ(opened[4].title, "Etsi haluamasi terminaaliohjelma");
    EXPECT_TRUE(opened[4].mustExist);
    // Programs have no extension here: the dialog lists the executables.
#ifdef Q_OS_WIN
    EXPECT_EQ(QtDesktop::qtFilter(opened[4].filter), "EXE -tiedostot (*.EXE *.exe)");
#else
    EXPECT_EQ(QtDesktop::qtFilter(opened[4].filter), "EXE -tiedostot (*)");
#endif
}

TEST_F(OletusarTest, AutomaticArchivingByKeyboardReachesTheProgramState) {
    Oletusar dialog(state, desktop);
    state.BaseDir = work.path();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    option(&dialog, "AutoArchive")->setFocus();
    typeKey(Qt::Key_Space);
    EXPECT_EQ(user("AutoArk"), "-1");
    EXPECT_EQ(state.AutoArchive, -1);
    EXPECT_EQ(label(&dialog, "AutoArchiveState")->text(), "Valittu");
    EXPECT_EQ(label(&dialog, "ManualArchiveState")->text(), "Ei voimassa");
    typeKey(Qt::Key_P, Qt::AltModifier); // "&Poistu"
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
}

// A header font of 10.5 points is stored so that it reads back as 10.5.
TEST_F(OletusarTest, HeaderFontSizesReadBackExactly) {
    state.BaseDir = work.path();
    const struct {
        double size;
        const char* written;
    } cases[] = {// as read back: the reader drops the leading blank
                 {10.5, "10.5"},
                 {9.75, "9.75"},
                 {12, "12"}};
    for (const auto& c : cases) {
        Oletusar dialog(state, desktop);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        desktop.answerFont(FontChoice{"Times", c.size, true, false, 255});
        click(option(&dialog, "HeaderFontOption"));
        EXPECT_EQ(user("HeaderFontName"), "Times");
        EXPECT_EQ(user("HeaderFontSize"), c.written);
        EXPECT_EQ(user("HeaderFontCol"), "255");
        EXPECT_DOUBLE_EQ(parseNumber(user("HeaderFontSize")), c.size);
        QLabel* sample = label(&dialog, "HeaderSample");
        EXPECT_DOUBLE_EQ(sample->font().pointSizeF(), c.size);
        EXPECT_EQ(sample->text(), "Times");
        EXPECT_EQ(sample->palette().color(QPalette::WindowText), Red);
        // The bold of the header is not the font dialog's to change.
        EXPECT_EQ(user("HeaderFontBold"), "<absent>");
    }
    // The dialog opened at the font in force; a cancel keeps it.
    const ScriptedDesktop::Call first = desktop.calls().first();
    EXPECT_EQ(first.kind, "font");
    EXPECT_EQ(first.font.name, "Arial");
    EXPECT_DOUBLE_EQ(first.font.size, 13);
    EXPECT_TRUE(first.font.bold);
    EXPECT_EQ(first.font.color, 16711680u);
    Oletusar dialog(state, desktop);
    dialog.show();
    desktop.answerFont(std::nullopt);
    click(option(&dialog, "HeaderFontOption"));
    EXPECT_EQ(user("HeaderFontSize"), "12");
    EXPECT_DOUBLE_EQ(desktop.calls().last().font.size, 12);
}

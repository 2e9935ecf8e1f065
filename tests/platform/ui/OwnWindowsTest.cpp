/*
 * Starts the program's help and clipboard viewers through QtDesktop by their Windows command
 * lines, then inspects the windows through their static instance() functions. The fixture moves
 * the process into an empty temporary directory for each test and back afterwards. The tests close
 * the viewers themselves, as the fixture does not.
 */
#include "platform/ui/ClipboardWindow.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// The desktop opens the program's own help and clipboard viewers for the
// Windows program names, from a working directory without a help file.
struct OwnWindows : ::testing::Test {
    // TearDown runs before the members are destroyed, so the process has left this directory when
    // it is removed.
    QTemporaryDir work;
    // Read while the fixture is built, before SetUp changes the directory.
    QString previous = QDir::currentPath();
    QtDesktop desktop;
    void SetUp() override { QDir::setCurrent(work.path()); }
    void TearDown() override { QDir::setCurrent(previous); }
};

} // namespace

TEST_F(OwnWindows, TheHelpViewerOpensTheHelpAtItsContext) {
    // The working directory has no help file: the one beside the program serves.
    struct Case {
        int context;
        const char* heading;
    };
    // The viewer is not closed between the cases, so a later start must move an open window to its
    // new context; 0 comes last and has to lead back from 400 to the main heading.
    for (const Case& c : {Case{100, "Viestien lukeminen"}, Case{200, "Viestin kirjoittaminen"},
                          Case{400, "Lähtevät viestit"}, Case{0, "Palvex -ohje"}}) {
        SCOPED_TRACE(c.context);
        const ProgramStart run =
            desktop.startProgram(helpCommandLine(c.context), WindowState::Normal);
        ASSERT_TRUE(run.started) << run.error.toStdString();
        HelpWindow* help = HelpWindow::instance();
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->context(), c.context);
        // The browser's text cursor tells which paragraph the viewer went to.
        EXPECT_EQ(help->browser()->textCursor().block().text().trimmed(),
                  QString::fromUtf8(c.heading));
    }
    HelpWindow::instance()->close();

    // The error names the help file that is missing, not winhelp.exe.
    const ProgramStart missing =
        desktop.startProgram("winhelp.exe nosuch.hlp", WindowState::Normal);
    EXPECT_FALSE(missing.started);
    EXPECT_TRUE(missing.notFound);
    EXPECT_EQ(missing.error, "Ohjelmaa nosuch.hlp ei löytynyt.");
}

TEST_F(OwnWindows, TheClipboardViewerShowsAndFollowsTheClipboard) {
    QApplication::clipboard()->setText("lainattu rivi");
    ASSERT_TRUE(desktop.startProgram("CLIPBRD.EXE", WindowState::Normal).started);
    ClipboardWindow* window = ClipboardWindow::instance();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownText(), "lainattu rivi");
    // No new start here: the open window has to notice the change itself.
    QApplication::clipboard()->setText("toinen");
    EXPECT_EQ(window->shownText(), "toinen");

    // Waiting for an own window lasts until it is closed.
    QTimer::singleShot(50, window, &QWidget::close);
    // The timer above must be set first, because this call returns only after the window has
    // closed; events have to be handled during the wait for the timer to fire. The lower-case name
    // must open the same viewer as CLIPBRD.EXE did.
    const ProgramStart run = desktop.runAndWait("clipbrd.exe", WindowState::Maximized);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(ClipboardWindow::instance()->isVisible());
    ClipboardWindow::instance()->close();
}

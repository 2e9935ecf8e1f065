/*
 * Opens one of the program's own viewers for a command line and reports the result in the form of
 * a started program. For the help viewer the arguments are read first, then the file is found and
 * loaded, and only then is the window shown and moved to its topic. A program name that is neither
 * viewer comes back as not found.
 */
#include "OwnWindows.h"

#include "ClipboardWindow.h"
#include "HelpWindow.h"

#include <QWidget>

namespace palvex {

namespace {

void showWindow(QWidget* window, WindowState state) {
    switch (state) {
    case WindowState::Minimized:
        window->showMinimized();
        break;
    case WindowState::Maximized:
        window->showMaximized();
        break;
    case WindowState::Normal:
    case WindowState::DefaultSize:
        window->showNormal();
        break;
    }
    // The viewer may have been open already, behind other windows.
    window->raise();
    window->activateWindow();
}

} // namespace

OwnWindowStart openOwnWindow(const CommandLine& command, WindowState state,
                             const QString& workDir) {
    OwnWindowStart opened;
    QWidget* window = nullptr;
    if (command.program == OwnHelpWindow) {
        int context = 0;
        QString file = HelpFileName;
        for (qsizetype i = 0; i < command.arguments.size(); ++i) {
            const QString& arg = command.arguments[i];
            // "-n 12" gives context 12, and text that is no number gives 0, the main topic. Of
            // several other arguments the last is the file.
            if (arg.compare(QLatin1String("-n"), Qt::CaseInsensitive) == 0 &&
                i + 1 < command.arguments.size())
                context = command.arguments[++i].toInt();
            else
                file = arg;
        }
        const QString path = findHelpFile(file, workDir);
        HelpWindow* help = HelpWindow::instance();
        if (path.isEmpty() || (help->path() != path && !help->load(path))) {
            // A window made just for this call was never shown and is deleted again; one the user
            // has open stays with its old document.
            if (!help->isVisible())
                help->deleteLater();
            opened.start.notFound = path.isEmpty();
            opened.start.error = path.isEmpty() ? programNotFoundText(file)
                                                : QStringLiteral("Tiedostoa ") + file +
                                                      QStringLiteral(" ei voitu lukea.");
            return opened;
        }
        showWindow(help, state);
        help->showContext(context);
        window = help;
    } else if (command.program == OwnClipboardWindow) {
        window = ClipboardWindow::instance();
        showWindow(window, state);
    } else {
        opened.start.notFound = true;
        opened.start.error = programNotFoundText(command.program);
        return opened;
    }
    opened.start.started = true;
    // No process runs for a viewer, so the exit code is set here.
    opened.start.exitCode = 0;
    if (window->isVisible())
        opened.window = window;
    return opened;
}

} // namespace palvex

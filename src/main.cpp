/*
 * Starts the program in stages, several of which can end it: the command line answer, the work
 * directory, the claim on that directory's instance channel and the window's own start-up. The
 * event loop runs only when all of them let it go on. The order carries meaning: the packet name
 * is made absolute before the current directory changes, and BaseDir is read after it.
 */
#include "app/InstanceChannel.h"
#include "app/StartOptions.h"
#include "app/ui/LaterStarts.h"
#include "app/ui/Mainform.h"
#include "app/ui/SessionCommands.h"
#include "packet/ProgramState.h"
#include "packet/UserSettings.h"
#include "platform/ProgramFiles.h"
#include "platform/QtFinnish.h"
#include "platform/ui/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

using palvex::StartOptions;

// --version and --help print and end; a wrong command line says why.
// Returns the exit code, or -1 to go on.
int answerOnCommandLine(const StartOptions& options) {
    switch (options.action) {
    case StartOptions::Action::PrintVersion:
        std::fputs(palvex::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case StartOptions::Action::PrintHelp:
        std::fputs(palvex::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    // A wrong command line goes to stderr with exit code 2, so stdout carries only output that was
    // asked for.
    case StartOptions::Action::Error:
        std::fputs(
            ("palvex: " + options.error + "\nKatso: palvex --help\n").toLocal8Bit().constData(),
            stderr);
        return 2;
    // Run leaves the switch and reaches -1, which main() tells from an exit code by its sign.
    case StartOptions::Action::Run:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // Printing needs no display: answered before the application exists.
    QList<QByteArray> arguments;
    // Starts at 1 because argv[0] is the program itself. The arguments are passed on as raw bytes,
    // not yet decoded to text.
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const StartOptions options = palvex::parseStartOptions(arguments, QDir::homePath());
    if (const int code = answerOnCommandLine(options); code >= 0)
        return code;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Palvex"));
    QApplication::setApplicationVersion(palvex::VersionText);
    QApplication::setDesktopFileName(QStringLiteral("palvex"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("palvex")));
    palvex::installQtFinnish(&app);
    palvex::QtDesktop qtDesktop;
    palvex::Desktop& desktop = qtDesktop;

    // A packet is named relative to where the program was started. One whose
    // name cannot be read is not looked for: the user is told why.
    const QString packet = options.packet.isEmpty() || options.packetNameUnreadable
                               ? QString()
                               : QFileInfo(options.packet).absoluteFilePath();
    // Set only when packet was left empty above, so at most one of the two is non-empty.
    const QString unreadable = options.packetNameUnreadable
                                   ? palvex::unreadableFileNameText(QDir::toNativeSeparators(
                                         QFileInfo(options.packet).absoluteFilePath()))
                                   : QString();
    QString workDir = QDir::currentPath();
    if (!options.workDir.isEmpty()) {
        workDir = QFileInfo(options.workDir).absoluteFilePath();
        // mkpath() also succeeds for a directory that already exists, and setCurrent() is tried
        // only after it. A failure ends the program before any instance is claimed.
        if (!QDir().mkpath(workDir) || !QDir::setCurrent(workDir)) {
            desktop.messageBox(QStringLiteral("Työhakemistoa ") +
                                   QDir::toNativeSeparators(workDir) +
                                   QStringLiteral(" ei voitu luoda eikä ottaa käyttöön."),
                               palvex::MsgIcon::Stop);
            return 1;
        }
    }

    palvex::InstanceChannel channel(
        workDir, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    // Another instance holds this work directory, so this process never opens its window: an
    // unreadable name must be reported here or not at all. The packet is then handed over, even
    // when it is empty. Exit code 0 means the other instance took it, 1 that it did not answer.
    if (channel.claim() == palvex::InstanceChannel::Claim::Running) {
        if (!unreadable.isEmpty())
            desktop.messageBox(unreadable, palvex::MsgIcon::Stop);
        if (channel.handOver(packet))
            return 0;
        desktop.messageBox(QStringLiteral("Työhakemistossa ") + QDir::toNativeSeparators(workDir) +
                               QStringLiteral(" on jo käynnissä Palvex, mutta se ei vastannut. "
                                              "Sulje se ja yritä uudelleen."),
                           palvex::MsgIcon::Stop);
        return 1;
    }

    palvex::ProgramState state;
    // By now the current directory is the work directory, whether it was given as an option or is
    // where the program was started.
    state.BaseDir = QDir::currentPath();
    state.ProgramDir =
        palvex::programFileDir(QApplication::applicationDirPath(),
                               {palvex::packerProgramName(), palvex::unpackerProgramName()},
                               palvex::ProgramFileKind::Helper);

    // Declared after the desktop, the channel and the state, and so destroyed before them. Keep
    // that order when moving declarations.
    palvex::Mainform window(state, desktop);
    // Served from the first moment: a packet handed over while start-up
    // still asks something is answered with a message, not lost.
    palvex::serveLaterStarts(channel, window);
    // Ending here is not treated as an error: the exit code is 0 and the event loop never starts.
    if (!window.startUp())
        return 0;
    window.show();
    // The zero-length timers fire only once app.exec() runs, so the packet is opened, or the
    // message shown, after the window has been shown. The strings are captured by value; desktop
    // is captured by reference and lives until main() returns.
    if (!packet.isEmpty())
        QTimer::singleShot(0, &window,
                           [&window, packet] { window.sessions().openPacketFile(packet); });
    if (!unreadable.isEmpty())
        QTimer::singleShot(0, &window, [&desktop, unreadable] {
            desktop.messageBox(unreadable, palvex::MsgIcon::Stop);
        });
    return app.exec();
}

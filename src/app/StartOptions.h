#pragma once

#include <QString>
#include <QStringList>

namespace palvex {

// What the command line asks for:
//   palvex [--workdir DIR] [PAKETTI]
//   palvex --version | --help
struct StartOptions {
    enum class Action { Run, PrintVersion, PrintHelp, Error };
    Action action = Action::Run;
    QString workDir; // empty: the current directory
    QString packet;  // a packet to open at start; empty: none
    QString error;   // Action::Error: what was wrong, in Finnish
};

// Reads the arguments after the program name, passing over the options
// that QApplication takes for itself (-platform, -style, ...). A leading "~" of the working
// directory stands for the home directory, as a shell would have it: the
// desktop starts programs without one.
StartOptions parseStartOptions(const QStringList& arguments, const QString& homeDir);

// The texts that --version and --help print.
QString versionText();
QString helpText();

} // namespace palvex

#pragma once

#include "platform/FileResult.h"

#include <QString>
#include <QStringList>

namespace palvex {

// What the command line asks for:
//   palvex [--workdir DIR] [PAKETTI]
//   palvex --version | --help
// error: what was wrong (Action::Error), in Finnish.
struct [[nodiscard]] StartOptions : FileResult {
    enum class Action { Run, PrintVersion, PrintHelp, Error };
    Action action = Action::Run;
    QString workDir; // empty: the current directory
    QString packet;  // a packet to open at start; empty: none
    // The packet's name holds bytes that are no text here: packet shows the
    // name as well as it can, and no file can be opened by it.
    bool packetNameUnreadable = false;
};

// The message for a file whose name holds bytes that cannot be read as text.
QString unreadableFileNameText(const QString& shownName);

// Reads the arguments after the program name, passing over the options
// that QApplication takes for itself (-platform, -style, ...). A leading "~" of the working
// directory stands for the home directory, as a shell would have it: the
// desktop starts programs without one.
StartOptions parseStartOptions(const QStringList& arguments, const QString& homeDir);
// The same from the bytes that the system gives the program. A name whose
// bytes do not come back from QFile::encodeName after QFile::decodeName
// names no file that this program can open: such a packet is marked
// unreadable, and such a working directory is an error.
StartOptions parseStartOptions(const QList<QByteArray>& arguments, const QString& homeDir);

// The texts that --version and --help print.
QString versionText();
QString helpText();

} // namespace palvex

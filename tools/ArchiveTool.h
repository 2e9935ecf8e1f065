#pragma once

#include <QString>
#include <QStringList>

namespace palvex::tools {

// The command-line arguments as text.
QStringList argumentsOf(int argc, char** argv);

// Prints the one-line message of a failure and gives the exit code 1.
int fail(const QString& program, const QString& message);

// The parts of an archive entry's path ("/" and "\" both separate them),
// or nothing when the name is absolute, names a drive or climbs out with
// "..": such an entry would be written outside the target directory.
struct EntryPath {
    bool safe = false;
    QStringList parts; // without "." and empty parts; empty: nothing to write
    bool isDirectory = false;
};
EntryPath entryPath(const QString& name);

// libzip's text for one of its error codes.
QString zipErrorText(int code);

// The archive name with ".ZIP" added when its file name has no extension.
QString withZipExtension(const QString& archive);

} // namespace palvex::tools

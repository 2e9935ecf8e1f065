#pragma once

#include <QString>
#include <QStringList>

namespace palvex::tools {

// The command-line arguments as text.
QStringList argumentsOf(int argc, char** argv);

// Prints the one-line message of a failure and gives the exit code 1.
int fail(const QString& program, const QString& message);

// The parts of an archive entry's path ("/" and "\" both separate them),
// or nothing when the name is absolute, names a drive, climbs out with
// "..", or has a part beginning with ":" (Qt takes such a path for one of
// its resources, outside any directory): such an entry would be written
// outside the target directory. A part longer than MaxNamePartBytes is
// refused too, so that it is found before anything is written rather than
// when its file cannot be made.
constexpr int MaxNamePartBytes = 255; // the name limit of the usual file systems
struct EntryPath {
    bool safe = false;
    QStringList parts; // without "." and empty parts; empty: nothing to write
    bool isDirectory = false;
    bool tooLong = false; // refused for a part longer than MaxNamePartBytes
};
EntryPath entryPath(const QString& name);

// dir and the parts joined by "/" as plain text, without Qt's rules for
// resource paths; empty when the result does not lie inside root (dir is
// root or below it, both absolute and clean).
QString joinInside(const QString& root, const QString& dir, const QStringList& parts);
bool isInside(const QString& path, const QString& root);

// libzip's text for one of its error codes.
QString zipErrorText(int code);

// The archive name with ".ZIP" added when its file name has no extension.
QString withZipExtension(const QString& archive);

} // namespace palvex::tools

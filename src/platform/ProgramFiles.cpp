/*
 * Searches the executable's directory, then the installed one, for the program's own files; both
 * searches take their order from one list, so a build tree's copy wins over an installed one.
 */
#include "ProgramFiles.h"

#include "Files.h"
#include "platform/InstallDirs.h"

#include <QDir>

#include <algorithm>

namespace palvex {

QStringList programFileDirs(const QString& executableDir, ProgramFileKind kind) {
    const QString installed =
        kind == ProgramFileKind::Helper ? InstalledHelperDir : InstalledDataDir;
    return {QDir::cleanPath(executableDir),
            QDir::cleanPath(QDir(executableDir).filePath(installed))};
}

QString findProgramFile(const QString& executableDir, const QString& name, ProgramFileKind kind) {
    for (const QString& dir : programFileDirs(executableDir, kind)) {
        if (fileExistsIn(dir, name))
            return findPath(dir, name);
    }
    return QString();
}

QString programFileDir(const QString& executableDir, const QStringList& names,
                       ProgramFileKind kind) {
    for (const QString& dir : programFileDirs(executableDir, kind)) {
        // All names must be in the same directory: one helper here and one there matches neither.
        // An empty list matches the first directory.
        if (std::all_of(names.begin(), names.end(),
                        [&dir](const QString& name) { return fileExistsIn(dir, name); }))
            return dir;
    }
    return QDir::cleanPath(executableDir);
}

} // namespace palvex

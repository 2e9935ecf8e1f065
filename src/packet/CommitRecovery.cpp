/*
 * Collects the base directory and whichever of its archive and QWK subdirectories exist, then has
 * recoverInterruptedCommits treat them in a single call, whose result is returned.
 */
#include "CommitRecovery.h"

#include "SessionFileNames.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QStringList>

namespace palvex {

FileResult recoverWorkingDirectory(const QString& baseDir) {
    QStringList dirs{baseDir};
    for (const QString& sub : {ArchiveDirectoryName, QwkDirectoryName}) {
        const QString dir = findPath(baseDir, sub);
        if (directoryExists(dir))
            dirs << dir;
    }
    return recoverInterruptedCommits(dirs);
}

} // namespace palvex

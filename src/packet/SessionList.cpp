/*
 * Builds the rows of the session picker: each file name that findFiles returns gives one
 * SessionEntry, its BBS name read from the file's header and its id cut from the file name. A file
 * that cannot be read still gets a row, with an empty BBS name.
 */
#include "SessionList.h"

#include "SessionFileNames.h"
#include "SystemFile.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace palvex {

QString readBbsName(const QString& systemFilePath) {
    QFile file(systemFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray header = file.read(SystemHeaderSize);
    if (header.isEmpty())
        return QString();
    // A length byte beyond the name field or the file counts as what is there.
    const int length = std::min<int>(quint8(header[0]), MaxBbsNameLength);
    return QString::fromLatin1(header.mid(1, length));
}

QString sessionIdOf(const QString& fileName) {
    qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = fileName.size();
    // For "SYSTEM01.BBS" the dot is at 8, so from is 6 and the id "01"; the max keeps "A.BBS" from
    // starting at -1.
    const qsizetype from = std::max<qsizetype>(0, dot - 2);
    return fileName.mid(from, dot - from);
}

QList<SessionEntry> listSessions(const QString& baseDir) {
    QList<SessionEntry> sessions;
    const QDir dir(baseDir);
    for (const QString& name : findFiles(baseDir, SystemFilePattern))
        sessions.append({readBbsName(dir.filePath(name)), name, sessionIdOf(name)});
    return sessions;
}

} // namespace palvex

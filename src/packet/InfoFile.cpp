/*
 * Finds lines in a session's INFO file by a key; infoLine reads the file anew at each call, while
 * infoLineOf searches bytes the caller already holds.
 */
#include "InfoFile.h"

#include "SessionFiles.h"
#include "TextBytes.h"

#include <QFile>

namespace palvex {

QByteArray readInfoFile(const QString& baseDir, const QString& sessionId) {
    QFile file(infoFilePath(baseDir, sessionId));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray infoLineOf(const QByteArray& infoFile, const QByteArray& key) {
    if (key.isEmpty())
        return QByteArray();
    const QByteArray wanted = latin1Upper(key);
    qsizetype from = 0;
    while (from < infoFile.size()) {
        qsizetype end = infoFile.indexOf('\n', from);
        if (end < 0)
            end = infoFile.size();
        QByteArray line = infoFile.mid(from, end - from);
        // Steps past the line end. For a last line without one, from becomes size + 1 and the loop
        // ends.
        from = end + 1;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Only the comparison uses upper case; the line is returned in its own letters.
        if (latin1Upper(line).contains(wanted))
            return line;
    }
    return QByteArray();
}

QByteArray infoLine(const QString& baseDir, const QString& sessionId, const QByteArray& key) {
    if (key.isEmpty())
        return QByteArray();
    return infoLineOf(readInfoFile(baseDir, sessionId), key);
}

} // namespace palvex

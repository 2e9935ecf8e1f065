#include "InfoFile.h"

#include "SessionFiles.h"
#include "TextBytes.h"

#include <QFile>

namespace palvex {

QByteArray infoLine(const QString& baseDir, const QString& sessionId, const QByteArray& key) {
    QFile file(infoFilePath(baseDir, sessionId));
    if (key.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray wanted = latin1Upper(key);
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (latin1Upper(line).contains(wanted))
            return line;
    }
    return QByteArray();
}

} // namespace palvex

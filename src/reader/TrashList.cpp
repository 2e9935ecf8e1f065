/*
 * Turns a session's list of unwanted writers into names and back: reading drops line ends and
 * empty lines, writing ends each name with CR LF.
 */
#include "TrashList.h"

#include "packet/SessionFileNames.h"

namespace palvex {

QList<QByteArray> trashNames(const QByteArray& file) {
    QList<QByteArray> names;
    for (QByteArray line : file.split('\n')) {
        // Splitting at LF leaves the CR of a CR LF end in place: "A\r\n\r\nB" gives A and B.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.append(line);
    }
    return names;
}

QString TrashList::fileName(const QString& sessionId) const {
    return trashListFileName(sessionId);
}

QList<QByteArray> TrashList::decode(const QByteArray& file) const {
    return trashNames(file);
}

QByteArray TrashList::encode(const QList<QByteArray>& names) const {
    QByteArray file;
    for (const QByteArray& name : names)
        file.append(name).append("\r\n");
    return file;
}

} // namespace palvex

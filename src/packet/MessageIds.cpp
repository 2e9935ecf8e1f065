/*
 * Turns the facts kept beside a session's messages into tab-separated lines and back into a table
 * keyed by position; encoder and decoder share one field layout and must change together.
 */
#include "MessageIds.h"

#include "SessionFileNames.h"
#include "platform/Files.h"

#include <QList>
#include <QString>

namespace palvex {

// Both IDs go in unescaped, so they must hold no tab or line end, which would break the field
// count.
QByteArray encodeMessageIdsLine(qint64 position, const MessageIds& ids) {
    return QByteArray::number(position) + '\t' + QByteArray(ids.fixedFormat ? "fixed" : "flowed") +
           '\t' + ids.messageId + '\t' + ids.inReplyTo + (ids.utf8 ? "\tutf8\r\n" : "\r\n");
}

MessageIdTable decodeMessageIds(QByteArrayView bytes) {
    MessageIdTable table;
    for (QByteArrayView line : QByteArray::fromRawData(bytes.data(), bytes.size()).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> fields = line.toByteArray().split('\t');
        // The empty piece after the final line end has one field and is dropped here.
        if (fields.size() != 4 && (fields.size() != 5 || fields[4] != "utf8"))
            continue;
        bool ok = false;
        const qint64 position = fields[0].toLongLong(&ok);
        if (!ok || position < 1 || (fields[1] != "fixed" && fields[1] != "flowed"))
            continue;
        // For a repeated position the later line wins.
        table.insert(position, {fields[2], fields[3], fields[1] == "fixed", fields.size() == 5});
    }
    return table;
}

MessageIdTable readMessageIds(const QString& baseDir, const QString& id) {
    return decodeMessageIds(readFoundFile(baseDir, messageIdsFileName(id)));
}

} // namespace palvex

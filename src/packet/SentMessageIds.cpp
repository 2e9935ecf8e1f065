/*
 * Keeps the Message-IDs of sent messages in one text file per session id. Appending reads the old
 * content and writes it back whole with the new lines; reading returns a set, without order or
 * duplicates.
 */
#include "SentMessageIds.h"

#include "SessionFileNames.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace palvex {

FileResult appendSentMessageIds(const QString& baseDir, const QString& id,
                                const QList<QByteArray>& messageIds) {
    if (messageIds.isEmpty())
        return {};
    const QString path = resolvePath(baseDir, sentMessageIdsFileName(id));
    QByteArray bytes;
    QFile old(path);
    if (old.exists()) {
        // Stops here, because going on would replace the file with the new ids alone.
        if (!old.open(QIODevice::ReadOnly))
            return {QStringLiteral("Tiedostoa %1 ei voi lukea.").arg(QFileInfo(path).fileName())};
        bytes = old.readAll();
        old.close();
    }
    for (const QByteArray& messageId : messageIds)
        bytes += messageId + "\r\n";
    return writeWholeFile(path, bytes);
}

QSet<QByteArray> readSentMessageIds(const QString& baseDir, const QString& id) {
    QSet<QByteArray> ids;
    for (const QByteArray& line : readFoundFile(baseDir, sentMessageIdsFileName(id)).split('\n')) {
        // Trimming takes off the CR that splitting at LF leaves.
        const QByteArray messageId = line.trimmed();
        if (!messageId.isEmpty())
            ids.insert(messageId);
    }
    return ids;
}

} // namespace palvex

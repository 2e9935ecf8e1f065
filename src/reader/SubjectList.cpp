#include "SubjectList.h"

#include "MessageFileView.h"
#include "MessageText.h"
#include "packet/Charsets.h"

#include <QFileInfo>

#include <cstring>

namespace palvex {

QByteArray subjectEntry(const QByteArray& header) {
    const qsizetype firstLineEnd = header.indexOf("\r\n");
    if (firstLineEnd < 0)
        return QByteArray();
    QByteArray entry = header.mid(firstLineEnd + 2);
    const qsizetype addressEnd = entry.indexOf("\r\n");
    if (addressEnd >= 0)
        entry.replace(addressEnd, 2, "  ");
    return entry;
}

FileValue<QStringList> subjectListEntries(const OpenSession& session, const CharsetFlags& charset) {
    const MessageFileView file(session.messageFilePath());
    if (!file.opened() || !file.ok())
        return FileValue<QStringList>::failed(
            QStringLiteral("Viestitiedostoa %1 ei voi lukea.")
                .arg(QFileInfo(session.messageFilePath()).fileName()));
    const MessageIndex& index = session.index();
    QStringList entries;
    entries.reserve(index.MessageCount);
    for (int n = 1; n <= index.MessageCount; ++n) {
        const qint64 start = index.position(n);
        const qint64 end = n == index.MessageCount ? file.size() + 1 : index.position(n + 1);
        const QByteArray message = file.span(start, end);
        const void* headerEnd = std::memchr(message.constData(), HeaderEnd, size_t(message.size()));
        if (!headerEnd) {
            entries.append(QString());
            continue;
        }
        const qsizetype length = static_cast<const char*>(headerEnd) - message.constData();
        entries.append(bbsTextToDisplay(charset, subjectEntry(message.left(length))));
    }
    return FileValue<QStringList>::of(std::move(entries));
}

} // namespace palvex

/*
 * Turns message headers into the one-line entries of the subject picker. The list function opens
 * the message file, builds a table of how each byte is shown, then walks the index and cuts each
 * header straight into its display string. Messages marked as UTF-8 are decoded instead of going
 * through the table. Only an unreadable file fails the whole list.
 */
#include "SubjectList.h"

#include "MessageFileView.h"
#include "MessageText.h"
#include "packet/Charsets.h"
#include "packet/MessageIds.h"

#include <QByteArrayView>
#include <QFileInfo>

#include <cstring>

namespace palvex {

QByteArray subjectEntry(const QByteArray& header) {
    // A header without any CR LF has nothing after its first line, so the entry is empty.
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
    // Each byte's character as shown, so that an entry is made in one step
    // into its own string.
    QByteArray allBytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        allBytes[b] = char(b);
    const QString shown = bbsTextToDisplay(charset, allBytes);

    // The table is looked up by a message's start position in the file, not by its number.
    const MessageIdTable ids = readMessageIds(session.baseDir(), session.sessionId());
    const MessageIndex& index = session.index();
    QStringList entries;
    entries.reserve(index.MessageCount);
    for (int n = 1; n <= index.MessageCount; ++n) {
        const qint64 start = index.position(n);
        const QByteArray message = file.message(index, n);
        const QByteArrayView header = messageHeaderView(message);
        // The header part without its first line; the line end after the
        // address line becomes two blanks.
        const qsizetype firstLineEnd = header.indexOf("\r\n");
        if (firstLineEnd < 0) {
            // An empty entry still takes its place, so that entry n - 1 always belongs to message
            // n.
            entries.append(QString());
            continue;
        }
        const QByteArrayView rest = header.sliced(firstLineEnd + 2);
        const qsizetype addressEnd = rest.indexOf("\r\n");
        if (ids.value(start).utf8) {
            // The line end is replaced before decoding, since addressEnd counts bytes and a
            // character may take several of them.
            QByteArray entry = rest.toByteArray();
            if (addressEnd >= 0)
                entry.replace(addressEnd, 2, "  ");
            entries.append(QString::fromUtf8(entry));
            continue;
        }
        // Two blanks replace the two characters of the line end, so the entry is exactly as long
        // as rest and can be allocated once.
        QString entry(rest.size(), Qt::Uninitialized);
        QChar* out = entry.data();
        for (qsizetype i = 0; i < rest.size(); ++i)
            out[i] = shown[quint8(rest[i])];
        if (addressEnd >= 0)
            out[addressEnd] = out[addressEnd + 1] = QLatin1Char(' ');
        entries.append(std::move(entry));
    }
    return FileValue<QStringList>::of(std::move(entries));
}

} // namespace palvex

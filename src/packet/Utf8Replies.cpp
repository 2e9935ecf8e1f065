/*
 * Tells UTF-8 replies from the others by the mark at the start of the stored text, strips that
 * mark, and cuts UTF-8 text to a byte limit between characters.
 */
#include "Utf8Replies.h"

#include "SessionFileNames.h"
#include "platform/Files.h"

namespace palvex {

bool isUtf8Reply(QByteArrayView storedText) {
    return storedText.startsWith(Utf8ReplyMark);
}

QByteArray withoutUtf8Mark(const QByteArray& storedText) {
    return isUtf8Reply(storedText) ? storedText.mid(Utf8ReplyMark.size()) : storedText;
}

QByteArray utf8Fitted(QByteArrayView text, qsizetype maxBytes) {
    if (text.size() <= maxBytes)
        return text.toByteArray();
    // With maxBytes 4, "abcä" (5 bytes) would be cut before the second byte of "ä"; end steps back
    // to 3 and "abc" is left.
    qsizetype end = maxBytes;
    // Back over the continuation bytes (10xxxxxx) of the character cut.
    while (end > 0 && (quint8(text[end]) & 0xC0) == 0x80)
        --end;
    return text.first(end).toByteArray();
}

bool takesUtf8Replies(const QString& baseDir, const QString& sessionId) {
    return fileExistsIn(baseDir, messageIdsFileName(sessionId));
}

} // namespace palvex

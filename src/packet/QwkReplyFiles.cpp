/*
 * Appended text goes to the QWK directory below baseDir, which must exist already because opening
 * a file does not create it, while reply texts are read from baseDir itself.
 */
#include "QwkReplyFiles.h"

#include "SessionFileNames.h"
#include "platform/Files.h"

#include <QFile>

namespace palvex {

bool appendToQwkFile(const QString& baseDir, const QString& fileName, const QByteArray& text) {
    const QString dir = resolvePath(baseDir, QwkDirectoryName);
    QFile file(resolvePath(dir, fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A short write counts as a failure.
    return file.write(text) == text.size();
}

QByteArray readReplyText(const QString& baseDir, const QString& sessionId, int n) {
    return readFoundFile(baseDir, replyTextFileName(sessionId, n));
}

QByteArray crLfToQwk(QByteArray text) {
    text.replace("\r\n", QByteArray(1, char(227)));
    return text;
}

} // namespace palvex

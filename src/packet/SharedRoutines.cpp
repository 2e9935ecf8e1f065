/*
 * File helpers around replies and the message index. storeIndexDate saves the stamp of a message
 * file under its BBS's section, and indexIsCurrent compares such a saved stamp with the one the
 * file has now.
 */
#include "SharedRoutines.h"

#include "IniFile.h"
#include "ProgramState.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

namespace palvex {

bool appendToQwkFile(const QString& baseDir, const QString& fileName, const QByteArray& text) {
    const QString dir = resolvePath(baseDir, ProgramState::QwkSubdir);
    QFile file(resolvePath(dir, fileName));
    // Append creates a missing file but not a missing directory, which fails here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(text) == text.size();
}

QByteArray readReplyText(const QString& baseDir, const QString& sessionId, int n) {
    // Reply 7 becomes "07"; 123 keeps its three digits.
    const QString nn = QString::number(n).rightJustified(2, QLatin1Char('0'));
    const QString path = findPath(baseDir, QStringLiteral("msg") + sessionId + nn + QStringLiteral(".txt"));
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray crLfToQwk(QByteArray text) {
    // Only the CR LF pair turns into byte 227, the QWK line end; a lone CR or LF stays.
    text.replace("\r\n", QByteArray(1, char(227)));
    return text;
}

bool indexIsCurrent(const QString& filePath, const QString& storedStamp) {
    const QString stamp = fileStamp(filePath);
    return storedStamp.startsWith(stamp);
}

bool storeIndexDate(const QString& baseDir, const QString& bbsName,
                    const QString& messageFilePath) {
    IniFile ini = settingsFile(baseDir);
    return ini.write(bbsName, QStringLiteral("IndDat"), fileStamp(messageFilePath));
}

} // namespace palvex

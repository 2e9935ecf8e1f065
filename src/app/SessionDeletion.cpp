/*
 * Words the question asked before a session is deleted, and does the deleting. The removal makes
 * two passes through removeSessionFiles: the reply header alone, then the other files, joined by
 * the downloaded QWK packet when the BBS's stored mode calls for it.
 */
#include "SessionDeletion.h"

#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ReplyRecord.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "packet/SettingsNames.h"
#include "platform/Files.h"
#include "platform/Units.h"

#include <QFileInfo>

namespace palvex {

QString deletionQuestion(const QString& baseDir, const QString& sessionId, const QString& bbsName) {
    const QString header = findPath(baseDir, replyHeaderFileName(sessionId));
    if (header.isEmpty())
        return QString();
    // Rounded to the nearest whole record: a header 2.6 records long counts as 3 messages.
    const qint64 count = qRound64(QFileInfo(header).size() / double(ReplyRecordSize));
    const QString shownName =
        shownBbsName(storedCharset(settingsFile(baseDir).load(), bbsName), bbsName);
    return QStringLiteral("Löydetty ") + numberText(count) + QStringLiteral(" viestiä -> ") +
           shownName + QStringLiteral("\nHaluatko varmasti tuhota viestit?");
}

FileResult removeSession(const QString& baseDir, const QString& downloadDir,
                         const QString& sessionId, const QString& bbsName) {
    // The header goes first: the texts of its records never go while it stays.
    SessionFileSet header;
    header.names = {replyHeaderFileName(sessionId)};
    const FileResult headerRemoved = removeSessionFiles(header, baseDir, downloadDir);
    if (!headerRemoved.ok())
        return headerRemoved;
    SessionFileSet files = sessionDeletionFiles(sessionId);
    const QString lastMode = settingsFile(baseDir).read(bbsName, SettingsNames::LastUsedMode);
    // A missing setting adds no packet; a stored one is compared as a number, not as text.
    if (!lastMode.isEmpty() && parseNumber(lastMode) == parseNumber(SettingsNames::LastUsedQwk)) {
        const FileValue<QString> bbsId = qwkReplyBbsId(baseDir, sessionId);
        // A failure here is not passed on: the packet's name is left out and the removal
        // continues.
        if (bbsId.ok())
            files.downloadNames << qwkPacketName(bbsId.value);
    }
    return removeSessionFiles(files, baseDir, downloadDir);
}

} // namespace palvex

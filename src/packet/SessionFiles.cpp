#include "SessionFiles.h"

#include "platform/Files.h"

namespace palvex {

static QString sessionFile(const QString& baseDir, const char* prefix, const QString& sessionId,
                           const char* extension) {
    return resolvePath(baseDir, QLatin1String(prefix) + sessionId + QLatin1String(extension));
}

QString systemFilePath(const QString& baseDir, const QString& sessionId) {
    return sessionFile(baseDir, "SYSTEM", sessionId, ".BBS");
}

QString messageFilePath(const QString& baseDir, const QString& sessionId) {
    return sessionFile(baseDir, "NEWMSG", sessionId, ".TXT");
}

QString infoFilePath(const QString& baseDir, const QString& sessionId) {
    return sessionFile(baseDir, "INFO", sessionId, ".BBS");
}

QString indexFilePath(const QString& baseDir, const QString& sessionId) {
    return sessionFile(baseDir, "INDEX", sessionId, ".ZUV");
}

QString usersFilePath(const QString& baseDir, const QString& sessionId) {
    return sessionFile(baseDir, "USERS", sessionId, ".PVX");
}

} // namespace palvex

#pragma once

#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// The files of one session in the working directory, found in any letter
// case (a missing file gets the spelling given here).
QString systemFilePath(const QString& baseDir, const QString& sessionId);  // SYSTEM<id>.BBS
QString messageFilePath(const QString& baseDir, const QString& sessionId); // NEWMSG<id>.TXT
QString infoFilePath(const QString& baseDir, const QString& sessionId);    // INFO<id>.BBS
QString indexFilePath(const QString& baseDir, const QString& sessionId);   // INDEX<id>.ZUV
QString usersFilePath(const QString& baseDir, const QString& sessionId);   // USERS<id>.PVX

} // namespace palvex

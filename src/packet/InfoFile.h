#pragma once

#include <QByteArray>
#include <QString>

namespace palvex {

// The whole first line of INFO<id>.BBS in baseDir that contains key
// anywhere, letter case ignored, without its line end; empty when the file
// or such a line is missing. The line stays in the BBS's character set.
QByteArray infoLine(const QString& baseDir, const QString& sessionId, const QByteArray& key);

// INFO<id>.BBS of baseDir whole; empty when it is missing or cannot be read.
QByteArray readInfoFile(const QString& baseDir, const QString& sessionId);
// The line of infoLine in the bytes of an INFO file already read.
QByteArray infoLineOf(const QByteArray& infoFile, const QByteArray& key);

} // namespace palvex

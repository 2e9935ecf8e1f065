#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace palvex {

// SENTID<id>.PVX: the Message-IDs this program gave the user's messages to
// the BBS of session id, one a line, CR LF, the oldest first. The file
// belongs to the BBS, as the user list does: it stays when a session is
// deleted or finished, so that an answer in a later packet is known.
[[nodiscard]] FileResult appendSentMessageIds(const QString& baseDir, const QString& id,
                                              const QList<QByteArray>& messageIds);
// The ids of the file; none when it is missing or cannot be read.
QSet<QByteArray> readSentMessageIds(const QString& baseDir, const QString& id);

} // namespace palvex

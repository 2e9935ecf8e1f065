#pragma once

#include "ProgramState.h"
#include "SessionFiles.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace palvex {

// USERS<id>.PVX: the senders seen in a BBS's packets, each stored as one
// length byte and that many characters (display set), concatenated.

// The whole file; when it does not exist it is created empty. Fails when
// the file cannot be read or created.
FileValue<QByteArray> loadUsers(const QString& baseDir, const QString& sessionId);

// The names of a list text in file order; nothing when an entry runs past
// the end of the text (a damaged list).
std::optional<QList<QByteArray>> userNames(const QByteArray& users);

// The offset of the entry holding exactly name (letter case ignored), or -1.
qsizetype findUser(const QByteArray& users, const QByteArray& name);
// The list without the exact entry of name; unchanged when it is not there.
QByteArray removeUser(const QByteArray& users, const QByteArray& name);
// The list with name appended, unless it is empty, longer than 255 bytes,
// holds a double quote or is already an entry (letter case ignored).
QByteArray addUser(const QByteArray& users, const QByteArray& name);

// Writes the list whole, without a line end.
FileResult writeUsers(const QString& baseDir, const QString& sessionId, const QByteArray& users);

// Adds the sender of every message of the session's index to the list
// file and gives the new list. Shown afterwards: UsersUpdatedMessage. On a
// failure the list file is left as it was.
FileValue<QByteArray> updateUsers(const QString& baseDir, const QString& sessionId,
                                  const CharsetFlags& charset);

inline const QString UsersUpdatedMessage = QStringLiteral("Käyttäjätiedosto päivitetty.");

} // namespace palvex

/*
 * Keeps a session's list of message writers, stored as entries of one length byte followed by the
 * name, with nothing between them. The lookup and edit functions work on the bytes in memory, and
 * a change reaches the disk only through writeUsers. updateUsers joins the steps: it loads the
 * list, walks the messages by the index, adds senders not yet listed and writes the list back.
 */
#include "UserList.h"

#include "Charsets.h"
#include "MessageIndex.h"
#include "OmenMessageFile.h"
#include "SessionFileNames.h"
#include "TextBytes.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace palvex {

namespace {

QString usersPath(const QString& baseDir, const QString& sessionId) {
    return resolvePath(baseDir, usersFileName(sessionId));
}

QString cannotUse(const QString& path) {
    return QStringLiteral("Käyttäjätiedostoa %1 ei voi käyttää.").arg(QFileInfo(path).fileName());
}

} // namespace

// Failures come back as a message naming the file, so an empty list means that there are no users
// yet.
FileValue<QByteArray> loadUsers(const QString& baseDir, const QString& sessionId) {
    using Load = FileValue<QByteArray>;
    const QString path = usersPath(baseDir, sessionId);
    QFile file(path);
    // A missing list is created empty at once, so a directory that cannot be written to shows up
    // here rather than at the first save.
    if (!file.exists())
        return writeWholeFile(path, QByteArray()).ok() ? Load() : Load::failed(cannotUse(path));
    if (!file.open(QIODevice::ReadOnly))
        return Load::failed(cannotUse(path));
    const QByteArray users = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Load::failed(cannotUse(path));
    return Load::of(users);
}

// The bytes 3 "Ari" 2 "Bo" are read at offsets 0 and 4 and end at 7. An entry that runs past the
// end makes the whole result nullopt, where findUser just stops looking.
std::optional<QList<QByteArray>> userNames(const QByteArray& users) {
    QList<QByteArray> names;
    qsizetype at = 0;
    while (at < users.size()) {
        // The cast keeps lengths above 127 from turning negative where char is signed.
        const int length = quint8(users[at]);
        if (at + 1 + length > users.size())
            return std::nullopt;
        names << users.mid(at + 1, length);
        at += 1 + length;
    }
    return names;
}

// Returns the offset of the entry's length byte, not of its name, or -1. Letter case is ignored
// within ISO 8859-1.
qsizetype findUser(const QByteArray& users, const QByteArray& name) {
    // Entry by entry: the length byte makes only the exact name match, never
    // the beginning of a longer one or bytes across two entries.
    const QByteArray wanted = latin1Upper(name);
    qsizetype at = 0;
    while (at < users.size()) {
        const int length = quint8(users[at]);
        if (at + 1 + length > users.size())
            break;
        if (length == wanted.size() && latin1Upper(users.mid(at + 1, length)) == wanted)
            return at;
        at += 1 + length;
    }
    return -1;
}

QByteArray removeUser(const QByteArray& users, const QByteArray& name) {
    const qsizetype at = findUser(users, name);
    if (at < 0)
        return users;
    QByteArray rest = users;
    // The stored name may differ from name in letter case but not in length, so this takes out
    // exactly the length byte and the name.
    rest.remove(at, 1 + name.size());
    return rest;
}

// A name that is empty, contains a quotation mark, is already listed or is too long for the length
// byte leaves the list as it was.
QByteArray addUser(const QByteArray& users, const QByteArray& name) {
    // Compared entry by entry, not as a piece of the list text: "Ari" is a
    // writer of its own even when "Marit Aritola" is already listed.
    if (name.isEmpty() || name.size() > 255 || name.contains('"') || findUser(users, name) >= 0)
        return users;
    return users + char(quint8(name.size())) + name;
}

FileResult writeUsers(const QString& baseDir, const QString& sessionId, const QByteArray& users) {
    const QString path = usersPath(baseDir, sessionId);
    if (!writeWholeFile(path, users).ok())
        return {cannotUse(path)};
    return {};
}

// The names are expected to be in the display set in the list but in the BBS's set in the message
// file, so senders are converted before they are compared. On any failure before the final write,
// the stored list keeps its entries.
FileValue<QByteArray> updateUsers(const QString& baseDir, const QString& sessionId,
                                  const CharsetFlags& charset) {
    using Update = FileValue<QByteArray>;
    const Update list = loadUsers(baseDir, sessionId);
    if (!list.ok())
        return list;
    const FileValue<MessageIndex> index = loadIndex(resolvePath(baseDir, indexFileName(sessionId)));
    if (!index.ok())
        return Update::failed(index.error);

    const QString messagePath = resolvePath(baseDir, messageFileName(sessionId));
    QFile messages(messagePath);
    if (!messages.open(QIODevice::ReadOnly))
        return Update::failed(QStringLiteral("Viestitiedostoa %1 ei voi lukea.")
                                  .arg(QFileInfo(messagePath).fileName()));
    const Update damaged = Update::failed(QStringLiteral("Viestitiedosto %1 ei vastaa hakemistoa.")
                                              .arg(QFileInfo(messagePath).fileName()));

    // The names already listed, in capitals: each sender is looked up in
    // the set instead of along the list, which grows as senders are added.
    QByteArray users = list.value;
    QSet<QByteArray> listed;
    for (qsizetype at = 0; at < users.size();) {
        const int length = quint8(users[at]);
        if (at + 1 + length > users.size())
            break;
        listed.insert(latin1Upper(users.mid(at + 1, length)));
        at += 1 + length;
    }
    // Index records count from 1, and so do message positions, hence the seek to position - 1. A
    // position outside the file means that the index belongs to other contents, and the update
    // ends without saving.
    for (int r = 1; r <= index.value.MessageCount; ++r) {
        const qint64 position = index.value.position(r);
        if (position < 1 || position > messages.size() || !messages.seek(position - 1))
            return damaged;
        messages.readLine(); // the header line
        // The address is the second line of a message; its line end is cut off so that it cannot
        // become part of a name.
        QByteArray address = messages.readLine();
        while (address.endsWith('\n') || address.endsWith('\r'))
            address.chop(1);
        const QByteArray name = fromBbsCharset(charset, splitAddress(address).sender);
        // The rules of addUser.
        if (name.isEmpty() || name.size() > 255 || name.contains('"'))
            continue;
        const QByteArray upper = latin1Upper(name);
        if (listed.contains(upper))
            continue;
        // Later messages of the same sender, in whatever letter case, are then skipped; the list
        // keeps the spelling met first.
        listed.insert(upper);
        users += char(quint8(name.size())) + name;
    }
    // readLine gives no separate sign of a read error, so it is checked here, before a list built
    // from incomplete reads could be written.
    if (messages.error() != QFileDevice::NoError)
        return damaged;

    const FileResult written = writeUsers(baseDir, sessionId, users);
    if (!written.ok())
        return Update::failed(written.error);
    return Update::of(users);
}

} // namespace palvex

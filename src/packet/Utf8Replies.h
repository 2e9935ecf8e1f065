#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace palvex {

// A reply written in UTF-8: its text file begins with Utf8ReplyMark (the
// UTF-8 byte order mark), and then its text and its record's addressee,
// subject and alias are UTF-8. Every other reply is in the BBS's set. Only
// a BBS whose packet carried headers.dat gets such replies: its importer
// reads "Utf8 = true" there, and the reply packet says so for each of
// them, its lines ending in LF.
inline constexpr QByteArrayView Utf8ReplyMark = "\xEF\xBB\xBF";

bool isUtf8Reply(QByteArrayView storedText);
// The stored text without its mark; any other text as it stands.
QByteArray withoutUtf8Mark(const QByteArray& storedText);

// The longest start of a UTF-8 text that fits in maxBytes and ends where
// a character ends: a header field never ends in a cut character.
QByteArray utf8Fitted(QByteArrayView text, qsizetype maxBytes);

// Whether the session's packet carried headers.dat (its message ids file
// stands in baseDir; the same test as the reply packet's HEADERS.DAT):
// the BBS then takes UTF-8 replies.
bool takesUtf8Replies(const QString& baseDir, const QString& sessionId);

} // namespace palvex

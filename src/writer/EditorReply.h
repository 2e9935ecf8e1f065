#pragma once

#include "HandOver.h"
#include "packet/Charsets.h"
#include "packet/ReplyRecord.h"
#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// The record of a new message the editor saves, from what the reader or
// the outgoing-message list handed over. Saving builds it in two steps, so
// that the private question comes only once its fields fit the BBS's set.

// The record with the addressee, the subject and, in an alias area with an
// alias set, the alias in the BBS's set; its kind an alias message in an
// alias area, else a public one. A character the set cannot hold gives the
// editor's message (unheldCharactersText), addressee first, then subject,
// then alias.
// With utf8 the fields are UTF-8 (a reply saved in UTF-8) and always fit.
[[nodiscard]] FileValue<ReplyRecord>
editorReplyRecord(const HandOver& input, const CharsetFlags& charset, bool utf8 = false);

// Whether a reply is saved in UTF-8 (Utf8Replies.h): for a BBS that takes
// UTF-8 replies (takesUtf8), when its set cannot hold a character of the
// text or of the addressee, subject or alias; a reply already in UTF-8
// stays so, and an existing reply in the BBS's set whose fields hold more
// than ASCII stays in it (only its text is rewritten). Otherwise such a
// character is named to the user as before.
bool savedInUtf8(const HandOver& input, const CharsetFlags& charset, bool takesUtf8,
                 const QString& text);
// The text as the reply's file holds it: with utf8 Utf8ReplyMark and the
// text in UTF-8, else the text in the BBS's set (unheld names what the set
// cannot hold).
BbsText storedReplyText(const CharsetFlags& charset, bool utf8, const QString& text);

// Whether saving asks if the message is private: in an area of private and
// public messages, until the writer has answered No once in this editing.
bool asksPrivate(const HandOver& input, bool privateDeclined);
// The question (Yes/No, No the default) and its title.
QString privateQuestion(const HandOver& input);
inline const QString PrivateQuestionTitle = QStringLiteral("Yksityinen tai julkinen viesti");

// The writer's Yes: the record becomes a private message.
void makePrivate(ReplyRecord& record);

} // namespace palvex

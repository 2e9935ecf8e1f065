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
[[nodiscard]] FileValue<ReplyRecord> editorReplyRecord(const HandOver& input,
                                                       const CharsetFlags& charset);

// Whether saving asks if the message is private: in an area of private and
// public messages, until the writer has answered No once in this editing.
bool asksPrivate(const HandOver& input, bool privateDeclined);
// The question (Yes/No, No the default) and its title.
QString privateQuestion(const HandOver& input);
inline const QString PrivateQuestionTitle = QStringLiteral("Yksityinen tai julkinen viesti");

// The writer's Yes: the record becomes a private message.
void makePrivate(ReplyRecord& record);

} // namespace palvex

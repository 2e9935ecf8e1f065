#pragma once

#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// "&Tuhoa istunto": a session with a reply header is deleted only after a
// question, asked with OK/Cancel and this title.
inline const QString DeletionQuestionTitle = QStringLiteral("Istunnon tuhoaminen");
// The question for the session's replies: their count (the header's length
// in records, rounded) and the BBS's name through its set; empty when the
// session has no reply header, and nothing is asked.
QString deletionQuestion(const QString& baseDir, const QString& sessionId, const QString& bbsName);

// Deletes the session: its reply header, then sessionDeletionFiles and,
// when the BBS's last packet was QWK, the downloaded packet <BBSID>.qwk.
// The packet is looked for only by a BBSID that qwkReplyBbsId accepts, the
// one that names the session's reply packet too: a BBSID that fails that
// rule (too long, a path, a character no file name holds) names no packet
// of the program's, and such a packet stays where it is. The session's own
// files go whatever its BBSID. The message names the files that could not
// be removed; a header that cannot be removed keeps every other file too.
[[nodiscard]] FileResult removeSession(const QString& baseDir, const QString& downloadDir,
                                       const QString& sessionId, const QString& bbsName);

} // namespace palvex

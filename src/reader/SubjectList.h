#pragma once

#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QStringList>

namespace palvex {

// The subject picker's entry of a message from its header part (the text
// in front of its first 0x02): the first line dropped and the line end
// between the address line and the subject line made two blanks, so that
// it reads sender " => " recipient, two blanks, "Subj: " subject. Stays in
// the BBS's set.
QByteArray subjectEntry(const QByteArray& header);

// One entry per index record of the session, in index order, as the picker
// shows them (converted into the display set; a UTF-8 message's decoded
// from UTF-8). The message file is mapped into memory (or read whole where
// it cannot be), and each header is found
// with one search for its 0x02 inside its own message: a message without
// one has an empty header, as the reader shows it, and so an empty entry.
// A record that does not fit the file gets an empty entry too; the reader
// reports the damage when the message is loaded.
FileValue<QStringList> subjectListEntries(const OpenSession& session, const CharsetFlags& charset);

} // namespace palvex

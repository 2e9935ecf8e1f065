#pragma once

#include "packet/ProgramState.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace palvex::fuzz {

// The user of every fuzzed session; some messages of the seeds are to him.
inline const QString FuzzUserName = QStringLiteral("Åke Testaaja");

// The set of a session from two bits of an input's switches: 7, 8 or 9.
CharsetFlags charsetOfSwitches(quint8 switches);

// Reads the session sessionId of baseDir the way the program's reader
// start does: the session list, the index (built when stale), the area
// list, then the reader on every message and through its moves.
// earlierIndex, when given, replaces the index file after a first
// opening, as an index of an earlier opening that may not fit the
// message file. A freshly built index always fits: each of its messages
// must load, and show its body's bytes through the set's table. Returns
// the number of messages of the first opening's index, -1 when the
// session could not be opened.
int readSession(const QString& baseDir, const QString& sessionId, const CharsetFlags& charset,
                const std::optional<QByteArray>& earlierIndex = std::nullopt);

} // namespace palvex::fuzz

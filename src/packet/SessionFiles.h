#pragma once

#include "SessionFileNames.h"
#include "platform/FileResult.h"

#include <QString>
#include <QStringList>

namespace palvex {

// The files of one session in the working directory, found in any letter
// case (a missing file gets the spelling given here).
QString systemFilePath(const QString& baseDir, const QString& sessionId);  // SYSTEM<id>.BBS
QString messageFilePath(const QString& baseDir, const QString& sessionId); // NEWMSG<id>.TXT
QString infoFilePath(const QString& baseDir, const QString& sessionId);    // INFO<id>.BBS
QString indexFilePath(const QString& baseDir, const QString& sessionId);   // INDEX<id>.ZUV
QString usersFilePath(const QString& baseDir, const QString& sessionId);   // USERS<id>.PVX

// An OMEN packet unpacked into a work area of its own, taken into the
// working directory; error: the Finnish message when nothing was taken.
struct [[nodiscard]] PacketTakeOver : FileResult {
    QStringList leftOut; // what the work area held besides the session's files
};

// Moves the packet files of sessionId (omenPacketFiles) from workDir into
// baseDir, over older files of the same names in any letter case, and only
// when the packet is complete: SYSTEM<id>.BBS, readable, and NEWMSG<id>.TXT
// are there. When a file cannot be moved, those already moved are taken back
// and the older files restored, so that baseDir is as it was. packetName
// names the packet in the messages.
[[nodiscard]] PacketTakeOver takeOmenPacketFiles(const QString& workDir, const QString& baseDir,
                                                 const QString& sessionId,
                                                 const QString& packetName);

// The one line that names what was left out of a packet; empty when nothing
// was. Long lists end with a count, and control characters of the names are
// shown as "?", so that the line stays one line.
QString leftOutLine(const QString& packetName, const QString& sessionId,
                    const QStringList& leftOut);

// Removes the files of a session that set names, in any letter case: in the
// download directory first (only when downloadDir names a directory, so that
// nothing is looked up elsewhere), then the patterns and the names of the
// working directory. A file that is not there is passed over; the message
// names the files that were there and could not be removed.
[[nodiscard]] FileResult removeSessionFiles(const SessionFileSet& set, const QString& baseDir,
                                            const QString& downloadDir);

} // namespace palvex

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace palvex {

// Every file of a session carries the session's two-character id. These
// are the names as Palvex spells them; on disk they are matched in any
// letter case (resolvePath, findPath), and a new file takes this spelling.

// Files of the OMEN packet.
QString systemFileName(const QString& id);        // SYSTEM<id>.BBS: BBS name and areas
QString messageFileName(const QString& id);       // NEWMSG<id>.TXT: the messages
QString infoFileName(const QString& id);          // INFO<id>.BBS: "KEY:value" lines
QString newFilesFileName(const QString& id);      // NFILE<id>.BBS: the new files
QString bulletinFileName(const QString& id);      // BULLET<id>.BBS: the bulletins
QString bulletinNamesFileName(const QString& id); // BNAMES<id>.BBS: never read
// Files of a QWK packet that the session keeps as they came.
QString areaRightsFileName(const QString& id); // TOREAD<id>.EXT: the packet's TOREADER.EXT
QString doorIdFileName(const QString& id);     // DOORID<id>.BBS: the packet's DOOR.ID
// Files the program derives from the packet.
QString indexFileName(const QString& id); // INDEX<id>.ZUV: the message index
QString usersFileName(const QString& id); // USERS<id>.PVX: the writers seen
QString statFileName(const QString& id);  // STAT<id>.ZUV: never written, removed when found
// HDRID<id>.PVX: the Message-ID, In-Reply-To and text format of each
// message of a QWK packet with headers.dat (MessageIds.h)
QString messageIdsFileName(const QString& id);
QString votesFileName(const QString& id); // VOTES<id>.PVX: the polls and new votes of a QWK packet
// AREANO<id>.PVX: the full area number of each message (AreaNumbers.h)
QString areaNumbersFileName(const QString& id);
// SENTID<id>.PVX: the Message-IDs of the user's messages to the BBS (SentMessageIds.h)
QString sentMessageIdsFileName(const QString& id);
// What the user writes in the session.
QString replyHeaderFileName(const QString& id); // HEADER<id>.BBS: 150-byte records
// MSG<id><nn>.TXT, the text of reply record r: nn is r in decimal with at
// least two digits (MSG1203.TXT, MSG1245.TXT, MSG12123.TXT).
QString replyTextFileName(const QString& id, int record);
QString skipListFileName(const QString& id);    // SKIP<id>.PVX: subjects not wanted
QString trashListFileName(const QString& id);   // TRASH<id>.PVX: writers not wanted
QString skipPacketFileName(const QString& id);  // SKIP<id>.PST: the skip list as sent
QString trashPacketFileName(const QString& id); // TRASH<id>.PST: the trash list as sent
QString selectionFileName(const QString& id);   // SELECT<id>.CNF: areas wanted
QString signatureFileName(const QString& id);   // TAG<id>.ZUV: the signature
// BALLOT<id>.PVX: the votes the user casts in a QWK session, sent with the
// replies (CastVotes.h)
QString ballotsFileName(const QString& id);
QString omenReplyPacketName(const QString& id); // RETURN<id>.ZIP, in the upload directory
// RETURN<id>: the reply packet as the packer is told to make it; the packer
// adds ".ZIP".
QString omenReplyPacketStem(const QString& id);

// QWK packets are named by the BBSID of INFO<id>.BBS ("ORIGIN:").
QString qwkPacketName(const QString& bbsId);       // <BBSID>.qwk, in the download directory
QString qwkReplyMessageName(const QString& bbsId); // <BBSID>.MSG, in the "QWK" subdirectory
QString qwkReplyPacketName(const QString& bbsId);  // <BBSID>.REP, in the upload directory
// <BBSID>.msg: the reply messages as the packer is told to move them; it
// matches the name in any letter case.
QString qwkPackedReplyMessageName(const QString& bbsId);
// The subdirectory of the working directory that a QWK packet is unpacked
// into and its reply messages are written in.
inline const QString QwkDirectoryName = QStringLiteral("QWK");
// The files of a QWK packet, unpacked into the "QWK" subdirectory.
inline const QString QwkControlFileName = QStringLiteral("CONTROL.DAT");
inline const QString QwkMessagesFileName = QStringLiteral("MESSAGES.DAT");
inline const QString QwkNewFilesFileName = QStringLiteral("NEWFILES.DAT");
// The longer header fields and the ids of each message (QwkHeadersFile.h).
inline const QString QwkHeadersFileName = QStringLiteral("HEADERS.DAT");
// Written by the QWK doors that read and write the longer fields of QWKE.
inline const QString QwkeDoorFileName = QStringLiteral("TOREADER.EXT");
// The votes cast, in the reply packet beside <BBSID>.MSG and HEADERS.DAT.
inline const QString QwkReplyVotingFileName = QStringLiteral("VOTING.DAT");
// The QWK door's name, version and control messages.
inline const QString QwkDoorIdFileName = QStringLiteral("DOOR.ID");

// DOS patterns ("?" and "*", letter case ignored, see matchesDosPattern).
// Every session has one SYSTEM file; the session picker lists them.
inline const QString SystemFilePattern = QStringLiteral("SYSTEM??.BBS");
// The downloaded OMEN packets of a session, in the download directory.
QString omenPacketPattern(const QString& id); // OMEN<id>.???
// An earlier reply packet of the session, in the upload directory.
QString omenReplyPacketPattern(const QString& id); // RETURN<id>.???
// Every reply text of the session, whatever the number of its digits.
QString replyTextPattern(const QString& id); // MSG<id>*.TXT
// The reply texts the OMEN reply packet carries: those of records 00-99.
QString omenReplyTextPattern(const QString& id); // MSG<id>??.TXT

// The files an OMEN packet brings for its session: SYSTEM<id>.BBS and
// NEWMSG<id>.TXT first, then INFO, BULLET, NFILE and BNAMES. Nothing else
// of a packet is ever put among the sessions: not the settings, not the
// replies of a session, nor another session's files.
QStringList omenPacketFiles(const QString& id);

// Files that a command removes (removeSessionFiles): the names in the
// working directory, each removed when present, in this order; the patterns
// in the working directory and in the download directory, each removed
// until none is left; the names in the download directory.
struct SessionFileSet {
    QStringList names;
    QStringList patterns;
    QStringList downloadPatterns;
    QStringList downloadNames;
};

// Deleting a session: its packet files, every reply text (two- and
// three-digit names alike, and any extension an editor may have left) and
// its downloaded OMEN packets. The reply header is removed before them,
// after its own question; the skip and trash lists, the user list and the
// signature belong to the BBS and stay.
SessionFileSet sessionDeletionFiles(const QString& id);
// The packet files removed when a session has been finished. Reply texts,
// skip and trash lists and the user list are not touched: the packer has
// moved what it sends.
SessionFileSet finishedSessionFiles(const QString& id);

// The file arguments of the packer for the OMEN reply packet, in the order
// they are given: the selection, the trash list and the skip list when
// they count, then the reply header and the reply texts.
QStringList omenReplyPacketFiles(const QString& id, bool selection, bool trashList, bool skipList);

// A message too long for the reader's pane, written out whole in the
// working directory for the word processor to show.
inline const QString LongMessageFileName = QStringLiteral("temp.txt");

// The archive, a subdirectory of the working directory.
inline const QString ArchiveDirectoryName = QStringLiteral("ARKISTO");
// The archive ("ARKISTO") keeps a session under a slot 000-999 that is the
// extension of all its files.
QString archiveSlotText(int slot); // "003"
struct ArchivedFile {
    QString sessionName;   // in the working directory
    QString archiveName;   // in the archive
    bool optional = false; // only some sessions have it: a missing one is no failure
};
// The files copied into the archive and back, in this order: the index,
// the messages, the areas and the information file, then the optional ones:
// the area rights and the door's description of a QWK session that has
// them, the message ids of a packet with HEADERS.DAT, the polls and votes
// of a packet with VOTING.DAT, the votes the user has cast, and the area
// numbers of an index built since they were kept.
QList<ArchivedFile> archivedFiles(const QString& id, int slot);
QString archiveNoteName(const QString& id, int slot); // huom<id>.nnn: the user's note
// A slot is taken when a message file of any session stands in it.
QString archiveSlotTakenPattern(int slot); // newmsg??.nnn
// Every message file of the archive that may take a slot.
inline const QString ArchiveMessageFilesPattern = QStringLiteral("newmsg??.*");
// The first message file of a slot names its entry in the archive window.
QString archiveEntryPattern(int slot); // NEWMSG*.nnn
// Any archived session at all.
inline const QString ArchiveAnyEntryPattern = QStringLiteral("NEWMSG*.*");
// Every file of a slot, whatever its session.
QString archiveSlotPattern(int slot); // *.nnn

} // namespace palvex

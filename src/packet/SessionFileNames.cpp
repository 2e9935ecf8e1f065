/*
 * Composes the file names and wildcard patterns of a session as plain strings, from the session
 * id, the BBSID of a QWK packet or an archive slot number. The disk is not looked at here: callers
 * search a directory for the name or pattern, ignoring letter case. The single-name functions are
 * the building blocks, and the functions that return lists or a SessionFileSet combine them, so
 * that taking over a packet, removing a session and archiving it agree on the spelling. The order
 * inside some of those lists matters to the code that walks them.
 */
#include "SessionFileNames.h"

namespace palvex {

namespace {

// The id goes in as it is, with no check of its length or characters, and the extension brings its
// own dot: "SYSTEM", "12" and ".BBS" give SYSTEM12.BBS.
QString named(const char* prefix, const QString& id, const char* extension) {
    return QLatin1String(prefix) + id + QLatin1String(extension);
}

} // namespace

QString systemFileName(const QString& id) {
    return named("SYSTEM", id, ".BBS");
}
QString messageFileName(const QString& id) {
    return named("NEWMSG", id, ".TXT");
}
QString infoFileName(const QString& id) {
    return named("INFO", id, ".BBS");
}
QString newFilesFileName(const QString& id) {
    return named("NFILE", id, ".BBS");
}
QString bulletinFileName(const QString& id) {
    return named("BULLET", id, ".BBS");
}
QString bulletinNamesFileName(const QString& id) {
    return named("BNAMES", id, ".BBS");
}
QString areaRightsFileName(const QString& id) {
    return named("TOREAD", id, ".EXT");
}
QString doorIdFileName(const QString& id) {
    return named("DOORID", id, ".BBS");
}
QString indexFileName(const QString& id) {
    return named("INDEX", id, ".ZUV");
}
QString messageIdsFileName(const QString& id) {
    return named("HDRID", id, ".PVX");
}

QString areaNumbersFileName(const QString& id) {
    return named("AREANO", id, ".PVX");
}

QString sentMessageIdsFileName(const QString& id) {
    return named("SENTID", id, ".PVX");
}

QString usersFileName(const QString& id) {
    return named("USERS", id, ".PVX");
}
QString statFileName(const QString& id) {
    return named("STAT", id, ".ZUV");
}
QString votesFileName(const QString& id) {
    return named("VOTES", id, ".PVX");
}
QString replyHeaderFileName(const QString& id) {
    return named("HEADER", id, ".BBS");
}

// The padding only widens: record 3 becomes "03", while 123 keeps its three digits and makes the
// name one character longer.
QString replyTextFileName(const QString& id, int record) {
    return QStringLiteral("MSG") + id +
           QString::number(record).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".TXT");
}

QString skipListFileName(const QString& id) {
    return named("SKIP", id, ".PVX");
}
QString trashListFileName(const QString& id) {
    return named("TRASH", id, ".PVX");
}
QString skipPacketFileName(const QString& id) {
    return named("SKIP", id, ".PST");
}
QString trashPacketFileName(const QString& id) {
    return named("TRASH", id, ".PST");
}
QString selectionFileName(const QString& id) {
    return named("SELECT", id, ".CNF");
}
QString signatureFileName(const QString& id) {
    return named("TAG", id, ".ZUV");
}
QString ballotsFileName(const QString& id) {
    return named("BALLOT", id, ".PVX");
}
QString omenReplyPacketName(const QString& id) {
    return named("RETURN", id, ".ZIP");
}

// Must stay equal to omenReplyPacketName without its ".ZIP", or the packer makes a file under
// another name than the one looked for.
QString omenReplyPacketStem(const QString& id) {
    return QStringLiteral("RETURN") + id;
}

QString qwkPacketName(const QString& bbsId) {
    return bbsId + QStringLiteral(".qwk");
}
QString qwkReplyMessageName(const QString& bbsId) {
    return bbsId + QStringLiteral(".MSG");
}
QString qwkPackedReplyMessageName(const QString& bbsId) {
    return bbsId + QStringLiteral(".msg");
}
QString qwkReplyPacketName(const QString& bbsId) {
    return bbsId + QStringLiteral(".REP");
}

QString omenPacketPattern(const QString& id) {
    return named("OMEN", id, ".???");
}
QString omenReplyPacketPattern(const QString& id) {
    return named("RETURN", id, ".???");
}
QString replyTextPattern(const QString& id) {
    return named("MSG", id, "*.TXT");
}

QString omenReplyTextPattern(const QString& id) {
    return named("MSG", id, "??.TXT");
}

// takeOmenPacketFiles reads positions 0 and 1 of this list as the two files a packet must have, so
// SYSTEM and NEWMSG have to stay first.
QStringList omenPacketFiles(const QString& id) {
    return {systemFileName(id),   messageFileName(id),  infoFileName(id),
            bulletinFileName(id), newFilesFileName(id), bulletinNamesFileName(id)};
}

// Compared with finishedSessionFiles this adds the STAT file and the pattern for the reply texts.
// A new kind of packet file normally belongs in both sets, or it is left behind by one of the two
// ways a session ends.
SessionFileSet sessionDeletionFiles(const QString& id) {
    SessionFileSet set;
    set.downloadPatterns = {omenPacketPattern(id)};
    set.patterns = {named("MSG", id, "*.???")};
    set.names = {infoFileName(id),     bulletinNamesFileName(id), messageFileName(id),
                 indexFileName(id),    systemFileName(id),        statFileName(id),
                 newFilesFileName(id), bulletinFileName(id),      selectionFileName(id)};
    set.names << areaRightsFileName(id) << doorIdFileName(id);
    set.names << messageIdsFileName(id);
    set.names << votesFileName(id);
    set.names << ballotsFileName(id);
    set.names << areaNumbersFileName(id);
    return set;
}

SessionFileSet finishedSessionFiles(const QString& id) {
    SessionFileSet set;
    set.names = {indexFileName(id),    messageFileName(id),  systemFileName(id),
                 infoFileName(id),     newFilesFileName(id), bulletinNamesFileName(id),
                 bulletinFileName(id), selectionFileName(id)};
    set.names << areaRightsFileName(id) << doorIdFileName(id);
    set.names << messageIdsFileName(id);
    set.names << votesFileName(id);
    set.names << ballotsFileName(id);
    set.names << areaNumbersFileName(id);
    set.downloadPatterns = {omenPacketPattern(id)};
    return set;
}

// The reply header and the reply texts are listed whatever the flags say: with all three false, id
// 12 gives HEADER12.BBS and MSG12*.TXT. Some entries are patterns, so the receiver of the list has
// to expand them.
QStringList omenReplyPacketFiles(const QString& id, bool selection, bool trashList, bool skipList) {
    QStringList files;
    if (selection)
        files << named("S?????", id, ".CNF");
    if (trashList)
        files << trashPacketFileName(id);
    if (skipList)
        files << skipPacketFileName(id);
    files << replyHeaderFileName(id) << replyTextPattern(id);
    return files;
}

// Slot 7 gives "007". The range is not checked: the -1 that stands for a full archive would give
// "0-1", so callers must sort it out before they build a name.
QString archiveSlotText(int slot) {
    return QString::number(slot).rightJustified(3, QLatin1Char('0'));
}

// The slot replaces the original extension, so INDEX12.ZUV in slot 7 is kept as index12.007. Only
// the prefix then tells the files of a slot apart, and each entry needs its own. Entries without
// the third value are not optional.
QList<ArchivedFile> archivedFiles(const QString& id, int slot) {
    const QString extension = QLatin1Char('.') + archiveSlotText(slot);
    return {{indexFileName(id), QStringLiteral("index") + id + extension},
            {messageFileName(id), QStringLiteral("newmsg") + id + extension},
            {systemFileName(id), QStringLiteral("system") + id + extension},
            {infoFileName(id), QStringLiteral("info") + id + extension},
            {areaRightsFileName(id), QStringLiteral("toread") + id + extension, true},
            {doorIdFileName(id), QStringLiteral("doorid") + id + extension, true},
            {messageIdsFileName(id), QStringLiteral("hdrid") + id + extension, true},
            {votesFileName(id), QStringLiteral("votes") + id + extension, true},
            {ballotsFileName(id), QStringLiteral("ballot") + id + extension, true},
            {areaNumbersFileName(id), QStringLiteral("areano") + id + extension, true}};
}

// The note is not among archivedFiles, so code that copies by that list does not carry it. It
// still ends in the slot number and is matched by archiveSlotPattern.
QString archiveNoteName(const QString& id, int slot) {
    return QStringLiteral("huom") + id + QLatin1Char('.') + archiveSlotText(slot);
}

QString archiveSlotTakenPattern(int slot) {
    return QStringLiteral("newmsg??.") + archiveSlotText(slot);
}

QString archiveEntryPattern(int slot) {
    return QStringLiteral("NEWMSG*.") + archiveSlotText(slot);
}

QString archiveSlotPattern(int slot) {
    return QStringLiteral("*.") + archiveSlotText(slot);
}

} // namespace palvex

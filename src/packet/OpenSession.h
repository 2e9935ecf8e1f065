#pragma once

#include "AreaRecord.h"
#include "MessageIndex.h"
#include "ProgramState.h"
#include "ReplyFiles.h"
#include "platform/FileResult.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <optional>

namespace palvex {

class IniSnapshot;

// Who the session being read comes from, fixed when it is opened.
struct SessionBbs {
    QString bbsName;        // as the packet spells it (Latin-1 bytes); names its settings section
    QString systemFilePath; // SYSTEM<id>.BBS; empty: the one of the working directory
    CharsetFlags charset;   // the BBS's set
    bool qwkMode = false;   // opened from a QWK packet just now
};

// The values of the BBS's section of PALVEX.INI that the reader, the editor
// and the outgoing list use, as the section stood when the session was
// opened. The reader's font and colours are those it opens with; the quote
// style follows the quote dialog while the session is read.
struct BbsSettings {
    QString charsetCode;        // CharSet: "7", "8", "9" or empty when never chosen
    QString lastRead;           // LastRead, as stored; empty when never stored
    bool quoteInitials = false; // Quote
    bool qwkReplies = false;    // LastUsedMode other than OMEN: the replies go as QWK
    bool omenOnly = false;      // OmenUsed and not QWKUsed: at most 100 replies
    QString fontName;           // FontName
    double fontSize = 0;        // FontSize, its default when none is stored
    bool fontItalic = false;    // FontItalic
    bool fontBold = false;      // FontBold
    QString foreColor;          // ForeColor, as stored
    QString backColor;          // BackColor, as stored

    static BbsSettings read(const IniSnapshot& settings, const QString& bbsName);
};

// The files of the session being read, held once for every window that
// works on it: the reader, the editor, the outgoing-message list and the
// packing share this object by reference. Its message index is the only
// copy in memory, so a status bit set by one of them is seen by all and no
// one writes back a stale record. It is created by the command that starts
// reading and lives while the reader window is open.
//
// It is the one owner of the session being read: its id, its BBS's name,
// character set and format, its reply files, its information lines and its
// settings are held here and nowhere in the program-wide state, so a command
// on another session cannot change what the reader works on.
class OpenSession {
public:
    // The BBS's settings are read once from PALVEX.INI of baseDir.
    OpenSession(QString baseDir, QString sessionId, MessageIndex index = {}, AreaList areas = {},
                SessionBbs bbs = {});
    // With the settings the opening has read already.
    OpenSession(QString baseDir, QString sessionId, MessageIndex index, AreaList areas,
                SessionBbs bbs, BbsSettings settings);
    OpenSession(const OpenSession&) = delete;
    OpenSession& operator=(const OpenSession&) = delete;
    ~OpenSession();

    const QString& baseDir() const { return m_baseDir; }
    const QString& sessionId() const { return m_sessionId; }
    // A file of the working directory by its name (SessionFileNames.h),
    // found in any letter case; a missing file gets the spelling given.
    QString filePath(const QString& name) const;
    const QString& messageFilePath() const { return m_messagePath; }
    const QString& indexFilePath() const { return m_indexPath; }

    // The BBS's name as stored (the packet's bytes, one Latin-1 character
    // each) and as the windows show it.
    const QString& bbsName() const { return m_bbs.bbsName; }
    QString shownBbsName() const;
    const QString& systemFilePath() const { return m_bbs.systemFilePath; }
    const CharsetFlags& charset() const { return m_bbs.charset; }
    // True when the session was opened from a QWK packet just now; a
    // session picked from the list is read as it stands.
    bool qwkMode() const { return m_bbs.qwkMode; }
    // The session's reply header and texts, one object for every window.
    const ReplyFiles& replyFiles() const { return m_replies; }
    // The first line of INFO<id>.BBS containing key (palvex::infoLine), in
    // the BBS's set; hasInfoFile tells whether the file is there at all.
    // The file is read once, at the first question, or given by the opening
    // that has just written it (holdInfoFile).
    QByteArray infoLine(const QByteArray& key) const;
    void holdInfoFile(QByteArray bytes) { m_infoFile = std::move(bytes); }
    bool hasInfoFile() const;
    const BbsSettings& settings() const { return m_settings; }
    // The quote dialog has stored a new quote style.
    void setQuoteInitials(bool on) { m_settings.quoteInitials = on; }

    const MessageIndex& index() const { return m_index; }
    int messageCount() const { return m_index.MessageCount; }
    // Sets status bit 1, 2, 4 or 8 of record r, in memory and as the one
    // byte of the index file, written in place into the file, which stays
    // open while the session is read. A read mark is left to the system to
    // put on the disk: the index can be built again, and a read mark lost
    // in a crash is no loss. The replied, moved and deleted bits are forced
    // onto the disk before this returns: a second reply is refused by the
    // replied bit. On a failure the record keeps its status.
    FileResult setStatus(int r, quint8 bit);
    // A command that passes over many messages sets their bits in memory
    // with markStatus and writes them with writeMarks, in one write. Marks
    // not yet written are written when the session closes.
    void markStatus(int r, quint8 bit);
    // On a failure the marks stay in memory and are tried again next time.
    FileResult writeMarks();
    // Marks records first ... last read as showing them does (palvex::markRead).
    FileResult markRead(int first, int last);
    // Removes the index file, and the STAT file that older versions left,
    // so that the index is built anew when the session is next read.
    void removeIndexFiles();

    // The message file stays open for reading from openMessageFile until
    // closeMessageFile; its size is taken when it is opened. It is opened
    // unbuffered: read it in blocks, not by lines.
    FileResult openMessageFile();
    void closeMessageFile();
    QFile& messageFile() { return m_messages; }
    bool messageFileOpen() const { return m_messages.isOpen(); }
    qint64 messageFileSize() const { return m_messageSize; }

    // The areas of SYSTEM<id>.BBS, with their names in the display set.
    const AreaList& areas() const { return m_areas; }
    void setAreas(AreaList areas);
    // The first area whose number equals number, found through a table of
    // the numbers: the reader asks for every message it shows. Null when
    // there is none.
    const AreaRecord* area(int number) const;

    // Writes the marks not yet written, closes the message and index files
    // and empties the area table: the reader has closed.
    void close();

private:
    QString m_baseDir;
    QString m_sessionId;
    QString m_messagePath;
    QString m_indexPath;
    SessionBbs m_bbs;
    BbsSettings m_settings;
    mutable std::optional<QByteArray> m_infoFile;
    ReplyFiles m_replies;
    MessageIndex m_index;
    AreaList m_areas;
    QHash<int, qsizetype> m_areaByNumber; // number -> first row of m_areas with it
    QFile m_messages;
    qint64 m_messageSize = 0;
    // The index file, opened at the first status change and kept open.
    QFile m_indexFile;
    FileResult openIndexFile();
    // Records with marks not yet written; 0 when none.
    int m_firstMark = 0;
    int m_lastMark = 0;
};

} // namespace palvex

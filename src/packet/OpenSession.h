#pragma once

#include "AreaRecord.h"
#include "MessageIndex.h"
#include "platform/FileResult.h"

#include <QFile>
#include <QHash>
#include <QString>

namespace palvex {

// The files of the session being read, held once for every window that
// works on it: the reader, the editor, the outgoing-message list and the
// packing share this object by reference. Its message index is the only
// copy in memory, so a status bit set by one of them is seen by all and no
// one writes back a stale record. It is created by the command that starts
// reading and lives while the reader window is open.
//
// The current session's id, BBS name, format and character set stay in
// ProgramState; this object holds what is read from and written to disk.
class OpenSession {
public:
    OpenSession(QString baseDir, QString sessionId, MessageIndex index = {}, AreaList areas = {});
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
    // closeMessageFile; its size is taken when it is opened.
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

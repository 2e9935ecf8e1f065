#pragma once

#include "IndexRecord.h"
#include "ProgramState.h"
#include "SessionFiles.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;

namespace palvex {

class IniSnapshot;

// The status bits of an index record.
enum StatusBit : quint8 {
    StatusRead = 1,
    StatusReplied = 2,
    StatusMoved = 4,
    StatusDeleted = 8,
    StatusPersonal = 16, // the user's name is on the address line
};

constexpr int IndexRecordSize = IndexRecord::Size;
// The position field has 8 hexadecimal digits: a message file of more bytes
// cannot be indexed.
constexpr qint64 MaxMessageFileSize = 0xFFFFFFFF;

// The index of the current session as held in memory.
struct MessageIndex {
    QByteArray IndexText; // the loaded bytes of the index file
    int MessageCount = 0; // the whole records in IndexText

    // Record r (1 ... MessageCount): its 11 bytes.
    QByteArray record(int r) const;
    // The 1-based byte position of the message's "#" in the message file.
    qint64 position(int r) const;
    quint8 status(int r) const;
    // The area field read as a hexadecimal number (0-255).
    int area(int r) const;
};

using ProgressCallback = std::function<void(int percent)>;

// Builds the index file from a message file, streaming. The status byte is
// 16 when userName (letter case ignored) occurs on the message's address
// line converted from the BBS's set. progress, when given, is called with
// 0, 25, 50, 75 and 100 as the file is consumed, each once.
// The index is written whole into a new file that replaces the old one:
// when the message file cannot be read or is larger than
// MaxMessageFileSize, or the index cannot be written, an error is returned
// and an existing index stays as it was. The message file is read in blocks
// of at most IndexScanBlockSize bytes, so the build takes the same memory
// whatever the size of the file. With areaNumbersPath the full area number
// of each message is written there too (AreaNumbers.h): the new files take
// the place of the old ones only when both are written, the index last, so
// that an index in place always has its own area numbers beside it and a
// kill in between leaves no index, which the next session start builds.
constexpr qint64 IndexScanBlockSize = 1024 * 1024;
FileResult buildIndex(const QString& messageFilePath, const QString& indexFilePath,
                      const CharsetFlags& charset, const QString& userName,
                      const ProgressCallback& progress = {}, const QString& areaNumbersPath = {});

// Reads the whole index file; bytes after the last whole record are
// ignored. Fails with "Error reading indexfile." when the file cannot be
// read.
FileValue<MessageIndex> loadIndex(const QString& indexFilePath);

// The status byte that setting one of the bits 1, 2, 4, 8 gives a record
// whose status is old: the four are exclusive, so it is the bit, plus 16
// when the record had it. Nothing when the record already has the bit.
std::optional<quint8> changedStatus(quint8 old, quint8 bit);

// Marks read, as showing a message does, every record from first to last
// (either may be the larger) that has none of the bits 1, 2, 4 and 8. The
// changed status bytes go into the index file in place with one write of
// the records between the first and the last of them, so that a search over
// thousands of messages does not open the file once per message.
FileResult markRead(MessageIndex& index, int first, int last, const QString& indexFilePath);

// Writes the status bytes of records first ... last as index holds them
// into indexFile (open for writing), in place and in one write; the bytes
// between them are written as index holds them too, which is what the file
// holds. The file is never lengthened nor cut: when it is shorter than the
// last record nothing is written and the error is returned. sync: the bytes
// are also forced onto the disk before this returns.
FileResult writeStatusBytes(QFile& indexFile, const MessageIndex& index, int first, int last,
                            bool sync);

// What the reader's start needs from the session files.
struct SessionIndexLoad {
    MessageIndex index;
    QByteArray users;     // the user list text
    bool rebuilt = false; // the index was built anew (LastRead was set to "1")
    QStringList messages; // to be shown in this order
    bool failed = false;  // the session cannot be read
};

// The index validity check of a session start: the existing index is used
// while the BBS section's IndDat begins with the message file's stamp;
// otherwise it is rebuilt, LastRead becomes "1" and IndDat the new stamp.
// A failed build leaves LastRead and IndDat as they were, and the old index
// unless putting the new one in place failed (then there is none, and the
// next start builds it). When the settings file cannot take LastRead and
// IndDat, the session is read all the same and messages says that the index
// is built again next time.
// settings: the settings file as the opening has just read it, in place of
// another reading.
SessionIndexLoad openSessionIndex(const QString& baseDir, const QString& sessionId,
                                  const QString& bbsName, const CharsetFlags& charset,
                                  const QString& userName, const ProgressCallback& progress = {},
                                  const IniSnapshot* settings = nullptr);

} // namespace palvex

#pragma once

#include "OmenMessageFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <memory>

class QFile;

namespace palvex {

// The files of an OMEN session as a QWK packet's contents are written into
// them: the message file message by message, the header fields cleaned and
// the texts turned into lines.

// A header field with every byte below 32 made a blank, blanks around it
// removed: what writeHeaderField writes, as a copy.
QByteArray cleanHeaderField(const QByteArray& field);
// Every byte below 32 made a blank: conference names go into the message
// and SYSTEM files so, that none of them can start a line or a message.
QByteArray blankControls(QByteArray text);

// The status mark of a header line for the status character of a QWK
// header block; nothing for a character that has none.
QByteArrayView statusMark(char qwkStatus);

// The date of a header line, "d-mmm-yy" with the month in Finnish, from a
// cleaned QWK date "mm-dd-yy"; the date as it stands when it is no date.
// The result is a view of room or of date.
QByteArrayView headerDate(QByteArrayView date, std::array<char, 16>& room);

// The INFO<id>.BBS text of a session from a QWK packet.
QByteArray qwkSessionInfoText(const QByteArray& bbsId, const QByteArray& sysop);

// Writes NEWMSG<id>.TXT into a file open for writing. The text is built in
// a buffer and written in chunks; every write call reports whether the
// bytes reached the file.
class MessageFileWriter {
public:
    // The largest piece of text putText takes at once.
    static constexpr qsizetype TextPiece = 32 * 1024;

    // sourceSize, the size of the QWK text it is written from, sizes the
    // buffer: a chunk is at most that, so a small packet takes little memory.
    MessageFileWriter(QFile& file, qint64 sourceSize);
    ~MessageFileWriter();

    // The bytes of the file so far, written or buffered: where the next
    // message starts.
    qint64 position() const;
    void putHeader(const MessageHeaderFields& fields);
    // A piece of the message's QWK text blocks, however long the message is.
    // The bytes 1, 2 and 3 are the message file's own structure, so none of
    // them may pass: a colour code (0x01 and the character after it) is
    // removed, except that a 227 after it still ends a line; the others
    // become blanks. NUL bytes are dropped. A 26 stays: only the file's last
    // byte ends it (the reader finds every message by the index and ends the
    // last at its 0x03), and in the PC set a 26 inside a text is the arrow
    // "→". Each 227 ends a line with CR LF, and so does a bare LF (10),
    // which some BBS programs leave where the text had no CR.
    void putText(const char* p, qsizetype size);
    // Ends the message's text: what follows the last 227 (the blank filling
    // of the last block, or an unclosed last line) is ended with 0x03, and
    // stands as 128 blanks when it is empty.
    void endText();
    // Writes the buffer out once it holds a chunk; false on a write error.
    bool writeWhenFull();
    // Ends the file with 0x1A and writes the rest; false on a write error.
    bool finish();

private:
    class Buffer;
    class TextLines;
    QFile& m_file;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<TextLines> m_text;
};

} // namespace palvex

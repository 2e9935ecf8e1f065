#pragma once

#include "QwkHeaderBlock.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

class QIODevice;

namespace palvex {

// A QWK packet as it lies unpacked in the subdirectory "QWK" of the working
// directory: control.dat names the BBS and its conferences, messages.dat
// holds the messages in 128-byte blocks (QwkHeaderBlock.h).

// The QWK work directory of baseDir, in the letter case found there.
QString qwkPacketDir(const QString& baseDir);

// Line n (from 1) of control.dat in baseDir/QWK, without its line end;
// empty when the file or the line is missing.
QByteArray controlLine(const QString& baseDir, int n);

// The BBSID of the packet in baseDir/QWK as its session id is built from
// it: line 5 of control.dat after the first ","; the whole line without
// one, blanks around it removed.
QString qwkControlBbsId(const QString& baseDir);
// The same of control.dat's bytes.
QString qwkControlBbsIdOf(const QByteArray& control);
// The session id of the packet in baseDir/QWK, built from its BBSID: one
// character gets a "0" in front, more than two become the first and the
// last. Empty when the BBSID gives no id that can name a file.
QString makeQwkSessionId(const QString& baseDir);
// The same of control.dat's bytes.
QString qwkSessionIdOf(const QByteArray& control);

// True when id is two characters that can stand in a file name.
bool isUsableSessionId(const QString& id);

// Deletes everything in the QWK work directory baseDir/QWK.
void emptyQwkDirectory(const QString& baseDir);

struct QwkConference {
    int number = 0;
    QByteArray name; // as control.dat has it
};

// control.dat read whole: its lines and the conferences it lists.
class QwkControl {
public:
    QList<QByteArray> lines;
    QList<QwkConference> conferences;

    // Line n (from 1), or empty.
    QByteArray line(int n) const { return lines.value(n - 1); }
    // Line 5 after its first ",", blanks around it removed; empty without one.
    QByteArray bbsId() const;
    // Line 4 up to its first ",", or the whole line, blanks around it removed.
    QByteArray sysop() const;

    // The conference number a header block stands for. The number is
    // unsigned (0-65535). Some old doors write the number in its low byte
    // alone and a blank in the high byte, which would read as 8192 more:
    // such a number is taken as the low byte when only that names a
    // conference.
    int conferenceOf(const QwkHeaderBlock& header) const;
    // The first entry of conferences with the number, or -1.
    int indexOf(int number) const { return m_index.value(number, -1); }

private:
    friend FileValue<QwkControl> parseQwkControl(const QByteArray& bytes);
    QHash<int, int> m_index; // number -> first entry with it
};

// Reads control.dat of the packet in baseDir/QWK; fails with a Finnish
// message when it is missing, cannot be read, or ends before its list of
// conferences does.
FileValue<QwkControl> readQwkControl(const QString& baseDir);
// control.dat of bytes already read; fails as readQwkControl on a file that
// ends before its list of conferences does.
FileValue<QwkControl> parseQwkControl(const QByteArray& bytes);

// The number at the start of a text field of a header block, at most nine
// digits; -1 when the field does not start with a digit.
int qwkFieldNumber(QByteArrayView field);

// The number of blocks of a message, its header block included, as the
// header gives it; 0 or less ends the messages of the packet.
int messageBlockCount(const QwkHeaderBlock& header);

// messages.dat read in large pieces and handed out in blocks, from the
// file or from its bytes in memory (a QBuffer).
class QwkBlockReader {
public:
    static constexpr qint64 ReadChunk = 1 << 20;

    // The buffer is as large as the file, at most ReadChunk: a small
    // packet takes no more memory than it needs.
    explicit QwkBlockReader(QIODevice& file);
    // messages.dat held in memory: handed out from its own bytes, not copied.
    explicit QwkBlockReader(const QByteArray& bytes);

    // The next n bytes (at most ReadChunk), or nullptr when fewer are left.
    const char* take(qint64 n);
    qint64 position() const { return m_position; }
    bool failed() const { return m_failed; }
    // What is left at the end of the file after take has found too little.
    QByteArrayView rest() const {
        return QByteArrayView(m_buffer.constData() + m_begin, m_end - m_begin);
    }
    // A piece shorter than a block at the end of messages.dat is a header
    // cut short, unless it only holds the filling some programs leave at the
    // end of a file (blanks, NUL bytes, an end-of-file character).
    bool restIsCutHeader() const;

private:
    bool fill(qint64 n);

    QIODevice* m_file = nullptr; // none for bytes in memory
    QByteArray m_buffer;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    qint64 m_position = 0;
    bool m_failed = false;
};

} // namespace palvex

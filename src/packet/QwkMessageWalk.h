#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

namespace palvex {

class DirectoryNames;

// Some BBS programs count a message's blocks without the 227 of each line,
// so that a header claims fewer blocks than were written. The .NDX files of
// a packet say where each header is, and so where each message really ends.

// The block number of an .NDX record, a Microsoft binary single (4 bytes:
// three of mantissa, low byte first, the sign in the top bit of the third,
// then the exponent). Neither Qt nor the standard library reads that old
// format, so it is decoded here. 0 for anything that is not a whole
// positive number below 2^31.
qint64 msbinBlockNumber(QByteArrayView four);

// The byte offsets in messages.dat of the headers that the .NDX files of
// the packet in qwkDir name (every *.NDX, PERSONAL.NDX too), sorted, each
// once; the offset of block n (from 1) is (n - 1) * 128. Empty when the
// packet has no .NDX file.
QList<qint64> qwkIndexOffsets(const QString& qwkDir);
// The same from the names of that directory, read once for the conversion.
QList<qint64> qwkIndexOffsets(const DirectoryNames& qwkDir);

// True when the 128 bytes look like a header block: the active byte 225 or
// 226, a message number and a block count of at least 1, and a date with
// its two "-".
bool looksLikeQwkHeader(QByteArrayView block);

struct QwkMessageExtent {
    qint64 offset = 0; // of the header block
    int blocks = 0;    // the header block included

    bool operator==(const QwkMessageExtent&) const = default;
};

struct QwkMessagePlan {
    QList<QwkMessageExtent> messages;
    // Where the walk stopped: the end of the last message, or a place
    // after which no header was found.
    qint64 end = 0;
    // The messages whose extent the .NDX files or a search gave in place of
    // the header's own block count.
    int recovered = 0;
};

// Walks messages.dat (size bytes, read from device at random) from its
// first header. Each message ends where its block count says when a header
// (or an .NDX entry) stands there; otherwise at the next .NDX entry after
// it that is a header, or at the first header found forward block by block,
// or at the end of the file. A block where a header should be that is none
// is passed over the same way; a block an .NDX entry names is a header
// when it has a block count. An .NDX entry inside a text changes nothing.
// Meant for packets with .NDX files; offsets sorted.
QwkMessagePlan planQwkMessages(QIODevice& device, qint64 size, const QList<qint64>& offsets);

} // namespace palvex

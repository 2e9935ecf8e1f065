#pragma once

#include "QwkPacket.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace palvex {

// A QWK packet, unpacked into the subdirectory "QWK" of the working
// directory, is turned once into the files of an OMEN session:
// SYSTEM<id>.BBS, NEWMSG<id>.TXT, INFO<id>.BBS and, when the packet has a
// newfiles.dat, NFILE<id>.BBS. Texts stay in the BBS's own character set.
// The packet is read through QwkPacket.h, the session written through
// OmenSessionWriter.h.

struct QwkConversionProgress {
    // The producer line of messages.dat, as soon as it is known.
    std::function<void(const QByteArray& producer)> producerFound;
    // The part of messages.dat converted so far, 0-100, each time it grows.
    std::function<void(int percent)> percentDone;
};

// A failed conversion has the Finnish message in error.
struct [[nodiscard]] QwkConversionResult : FileResult {
    // A Finnish note for the user after a conversion that went through: a
    // packet cut short converts the messages before the cut, and the note
    // says where it ends and that the later messages are missing.
    QString note;
    QByteArray bbsName;  // the name of the SYSTEM header; names the BBS section
    QByteArray producer; // the producer line, trimmed
    int messageCount = 0;
};

// What the opening already holds of the packet, so that the conversion does
// not read it again: control.dat as read, and messages.dat when the
// unpacking kept it in memory in place of the file in the QWK directory.
struct QwkPacketHeld {
    std::optional<QByteArray> control;
    std::optional<QByteArray> messages;
};

// Converts the packet in baseDir/QWK into the session files of sessionId in
// baseDir and writes QWK-Door, QWKUsed and LastUsedMode into the BBS's
// section of PALVEX.INI. Messages of any length convert whole; texts lose
// the bytes that are the message file's own structure (colour codes,
// 0x02, 0x03), and header fields and conference names every byte
// below 32, so that nothing in a packet can make a message of its own. The outputs are written
// under temporary names and put in place only when the whole packet has converted, so on an error
// no session file is left half written and an older session of the same id stays as it was. The QWK
// directory is emptied in both cases.
QwkConversionResult convertQwkPacket(const QString& baseDir, const QString& sessionId,
                                     const QwkConversionProgress& progress = {},
                                     const QwkPacketHeld& held = {});

} // namespace palvex

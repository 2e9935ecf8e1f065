#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace palvex {

// A QWK packet, unpacked into the subdirectory "QWK" of the working
// directory, is turned once into the files of an OMEN session:
// SYSTEM<id>.BBS, NEWMSG<id>.TXT, INFO<id>.BBS and, when the packet has a
// newfiles.dat, NFILE<id>.BBS. Texts stay in the BBS's own character set.

// Line n (from 1) of control.dat in baseDir/QWK, without its line end;
// empty when the file or the line is missing.
QByteArray controlLine(const QString& baseDir, int n);

// The BBSID of the packet in baseDir/QWK as its session id is built from
// it: line 5 of control.dat after the first ","; the whole line without
// one, blanks around it removed.
QString qwkControlBbsId(const QString& baseDir);
// The session id of the packet in baseDir/QWK, built from its BBSID: one
// character gets a "0" in front, more than two become the first and the
// last. Empty when the BBSID gives no id that can name a file.
QString makeQwkSessionId(const QString& baseDir);

// True when id is two characters that can stand in a file name.
bool isUsableSessionId(const QString& id);

struct QwkConversionProgress {
    // The producer line of messages.dat, as soon as it is known.
    std::function<void(const QByteArray& producer)> producerFound;
    // The part of messages.dat converted so far, 0-100, each time it grows.
    std::function<void(int percent)> percentDone;
};

struct QwkConversionResult {
    QString error; // the Finnish message when the conversion failed
    // A Finnish note for the user after a conversion that went through: a
    // packet cut short converts the messages before the cut, and the note
    // says where it ends and that the later messages are missing.
    QString note;
    QByteArray bbsName;  // the name of the SYSTEM header; names the BBS section
    QByteArray producer; // the producer line, trimmed
    int messageCount = 0;
    bool ok() const { return error.isEmpty(); }
};

// Converts the packet in baseDir/QWK into the session files of sessionId in
// baseDir and writes QWK-Door, QWKUsed and LastUsedMode into the BBS's
// section of PALVEX.INI. Messages of any length convert whole; texts lose
// the bytes that are the message file's own structure (colour codes,
// Chr$(2), Chr$(3)), and header fields and conference names every byte
// below 32, so that nothing in a packet can make a message of its own. The outputs are written
// under temporary names and put in place only when the whole packet has converted, so on an error
// no session file is left half written and an older session of the same id stays as it was. The QWK
// directory is emptied in both cases.
QwkConversionResult convertQwkPacket(const QString& baseDir, const QString& sessionId,
                                     const QwkConversionProgress& progress = {});

// Deletes everything in the QWK work directory baseDir/QWK.
void emptyQwkDirectory(const QString& baseDir);

} // namespace palvex

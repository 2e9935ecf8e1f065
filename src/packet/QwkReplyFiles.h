#pragma once

#include <QByteArray>
#include <QString>

namespace palvex {

// The file-level steps of writing a QWK reply packet.

// Appends text unchanged (no line end) to a file of the QWK work directory
// baseDir/QWK, creating the file when missing. False when it cannot be written.
[[nodiscard]] bool appendToQwkFile(const QString& baseDir, const QString& fileName,
                                   const QByteArray& text);

// The text of reply n (the header record number counted from 0) of a
// session: the whole file MSG<id><nn>.TXT in baseDir, nn being n with at
// least two digits; empty when no such file exists.
QByteArray readReplyText(const QString& baseDir, const QString& sessionId, int n);

// Each CR LF pair becomes the single byte 227, the line separator of QWK
// message texts; a lone CR or LF stays.
QByteArray crLfToQwk(QByteArray text);

} // namespace palvex

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace palvex {

// Names and subjects longer than the 25 characters of a QWK header travel
// in "To:", "From:" and "Subject:" lines at the top of the message text.

// The fields of a QWK header as the lines at the head of its text extend
// them, and where the text proper begins.
struct QwkeFields {
    QByteArray to;
    QByteArray from;
    QByteArray subject;
    qsizetype textStart = 0; // 0: the text has no such lines
};

// Reads the lines at the head of a message text (line ends 227, CR LF, LF
// or CR). A line counts only while every line before it counted, and only
// when its value begins with the header field it extends (letter case
// ignored), so that a poster's own "From: Sysop" line cannot pass for the
// sender; the empty line after the counted lines belongs to them. The
// header fields are passed as they stand, blanks at the end included; a
// field a line does not extend is given back as it came. Bytes below 32 in
// a value become blanks, as in the header fields. In a UTF-8 text (utf8)
// 227 ends no line.
QwkeFields readQwkeLines(const QByteArray& text, const QByteArray& to, const QByteArray& from,
                         const QByteArray& subject, bool utf8 = false);

// False when text begins with none of "To:", "From:" and "Subject:"
// (letter case ignored): readQwkeLines then gives the fields back as they
// came. Most texts are passed over so, without a copy of their first line.
bool mayBeginWithQwkeLine(QByteArrayView text);

// The lines a reply's text begins with: one for each of the recipient, the
// sender and the subject that is longer than its 25-character field, then
// an empty line, each ended by 227 (by LF in a UTF-8 reply); empty when
// everything fits.
QByteArray qwkeReplyLines(const QByteArray& to, const QByteArray& from, const QByteArray& subject,
                          bool utf8 = false);

} // namespace palvex

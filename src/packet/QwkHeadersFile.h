#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

namespace palvex {

// headers.dat of a QWK packet: one section for each message, named by the
// byte offset of the message's header block in messages.dat in hexadecimal
// ("[80]" is the first message), holding "key = value" or "key: value"
// lines (whichever of "=" and ":" comes first separates them; keys in any
// letter case). The BBS writes its own keys first and then the raw header
// lines the message came with, so the first of a repeated key counts. A
// raw line may go on in lines that begin with a blank; they are never keys
// of their own.

// What a section tells of one message, its values as the section's bytes:
// UTF-8 when the section says "Utf8 = true" (the message's text is then
// UTF-8 too), else the BBS's set. The names and the subject are empty
// when the section has none that can stand in a header: a value holding a
// line end or a byte below 32 is not one (a subject that took a quoted text
// with it), nor is one longer than MaxQwkHeadersValue.
struct QwkHeadersEntry {
    QByteArray to;
    QByteArray sender; // "Sender", or "From" as one BBS program writes it
    QByteArray subject;
    QByteArray messageId;
    QByteArray inReplyTo;
    bool fixedFormat = false; // "Format = fixed": the text is not re-wrapped
    bool utf8 = false;        // "Utf8 = true": the values and the text are UTF-8

    bool operator==(const QwkHeadersEntry&) const = default;
};

constexpr qsizetype MaxQwkHeadersValue = 1024;

struct QwkHeaders {
    QHash<qint64, QwkHeadersEntry> entries; // by the header block's byte offset
    // Sections whose name is no offset, or an offset a section before them
    // already named; they are ignored.
    int unnamedSections = 0;
};

// Reads the bytes of headers.dat; lines end in LF or CR LF. Any bytes give
// a result: what cannot be read is left out.
QwkHeaders parseQwkHeaders(QByteArrayView bytes);

} // namespace palvex

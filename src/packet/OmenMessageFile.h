#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace palvex {

// NEWMSG<id>.TXT, the message file of a session: the messages one after
// another, each
//   0x01 "#" number "  " area ":" name "  " date "  " time "  "
//        "(" reference "/-)  " mark CR LF
//   sender " => " recipient CR LF
//   "Subj: " subject 0x02
//   the text, its lines ended by CR LF, then 0x03
// and the file ends with 0x1A. The index (IndexRecord.h) finds each
// message by the position of its "#".
constexpr char MessageStart = '\x01';
constexpr char HeaderEnd = '\x02';
constexpr char TextEnd = '\x03';
constexpr char FileEnd = '\x1a';

inline constexpr QByteArrayView LineEnd = "\r\n";
inline constexpr QByteArrayView FieldGap = "  ";
// Between sender and recipient; the sender ends at the first " =".
inline constexpr QByteArrayView AddressArrow = " => ";
inline constexpr QByteArrayView SenderEnd = " =";
inline constexpr QByteArrayView SubjectLabel = "Subj: ";
// The reference part of a message that replies to none.
inline constexpr QByteArrayView NoReference = "(-/-)";

// The fields of a header as they are written. Number, time, reference,
// sender, recipient and subject are written as writeHeaderField gives them;
// area, date and mark as they stand.
struct MessageHeaderFields {
    QByteArrayView number;
    QByteArrayView area; // areaLabel
    QByteArrayView date;
    QByteArrayView time;
    QByteArrayView reference; // the number of the message replied to; empty or "0" for none
    QByteArrayView mark;      // "()", "(R)", "(P)", "(PR)" or nothing
    QByteArrayView sender;
    QByteArrayView recipient;
    QByteArrayView subject;
};

// A field without the bytes up to the blank around it.
QByteArrayView trimmedField(QByteArrayView field);

// The area part of a header line: the number with its leading blank for
// non-negative values, ":", the name and two blanks.
QByteArray areaLabel(int number, const QByteArray& name);

// Writes a header field into out (anything with put(char)): the bytes
// below 32 become blanks, so that no field can start a line or a message,
// and the blanks around the field are left out. No copy of the field is
// made: a packet's headers pass here one by one.
template <class Sink> void writeHeaderField(Sink& out, QByteArrayView field) {
    const QByteArrayView trimmed = trimmedField(field);
    for (const char c : trimmed)
        out.put(quint8(c) < 32 ? ' ' : c);
}

// Writes the header of a message, from its 0x01 to its 0x02, into out
// (anything with put(char) and put(QByteArrayView)).
template <class Sink> void writeMessageHeader(Sink& out, const MessageHeaderFields& f) {
    out.put(MessageStart);
    out.put('#');
    writeHeaderField(out, f.number);
    out.put(FieldGap);
    out.put(f.area);
    out.put(f.date);
    out.put(FieldGap);
    writeHeaderField(out, f.time);
    out.put(FieldGap);
    // A control byte inside the reference makes a blank there: no "0" then.
    const QByteArrayView reference = trimmedField(f.reference);
    if (reference.isEmpty() || reference == "0") {
        out.put(NoReference);
    } else {
        out.put('(');
        writeHeaderField(out, f.reference);
        out.put("/-)");
    }
    out.put(FieldGap);
    out.put(f.mark);
    out.put(LineEnd);
    writeHeaderField(out, f.sender);
    out.put(AddressArrow);
    writeHeaderField(out, f.recipient);
    out.put(LineEnd);
    out.put(SubjectLabel);
    writeHeaderField(out, f.subject);
    out.put(HeaderEnd);
}

// The fields of a message's header part as read back, in the display set.
struct MessageHeader {
    qint64 MessageNumber = 0; // the BBS's number, between "#" and the first blank
    int MessageArea = 0;      // the area number after the first blank
    QByteArray AreaWord;      // the text after the first ":" up to the next blank
    QByteArray HeaderLine;    // from "#" to the end of the first line
    QByteArray AddressLine;   // sender " => " recipient
    QByteArray Sender;
    QByteArray Recipient;
    QByteArray SubjectLine; // the rest of the header from the third line on
};

// A message text as read from the message file is split at its first 0x02
// into the header part and the text. A text without 0x02 is shown whole
// as the body under an empty header, so that nothing of a damaged message is
// lost from view.
QByteArray messageHeader(const QByteArray& text);
// The same header part without a copy, for passes over many messages.
QByteArrayView messageHeaderView(QByteArrayView text);

// The characters after the first 0x02 up to the first 0x03. Without
// 0x03 the last two characters (the final line end) are dropped; a
// 0x03 in front of the 0x02 gives an empty body.
QByteArray messageBody(const QByteArray& text);

// Takes the header part apart. On an address line without " =" the whole
// line is the sender and the recipient is empty.
MessageHeader parseHeader(const QByteArray& header);
// parseHeader's MessageArea alone, for the passes that need no other field.
int headerAreaNumber(QByteArrayView header);

// An address line split into sender and recipient as parseHeader splits
// it, in the bytes of the file or as a panel shows it.
template <class Text> struct AddressParts {
    Text sender;
    Text recipient;
};
AddressParts<QByteArray> splitAddress(const QByteArray& addressLine);
AddressParts<QString> splitAddress(const QString& addressText);

} // namespace palvex

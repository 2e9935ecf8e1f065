/*
 * Takes stored messages apart at their marker bytes and separators, and supplies the trimming and
 * the area label used when a header is written. A message is first cut into header part and body;
 * parseHeader then works through the header line by line, leaving the area number to
 * headerAreaNumber and the address line to splitAddress. A missing separator is not an error: the
 * field concerned comes out empty, zero or as the rest of the text.
 */
#include "OmenMessageFile.h"

#include <cstring>

#include "platform/Units.h"

#include <QLatin1StringView>

namespace palvex {

namespace {

// The digits at the start of text (after leading blanks), as a number.
qint64 leadingNumber(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // The limit is tested before each digit is added, so the value stays below 10^13 and cannot
    // overflow; digits after that are ignored. Text without a leading digit gives 0.
    qint64 value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1'000'000'000'000LL) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return value;
}

template <class Text, class Separator>
AddressParts<Text> splitAt(const Text& line, Separator senderEnd, Separator arrow) {
    const qsizetype end = line.indexOf(senderEnd);
    if (end < 0)
        return {line, Text()};
    // The arrow is searched from the sender's end on, as it may begin right there. "A => B" gives
    // "A" and "B"; in "A =B => C" the sender is "A", the recipient "C", and "=B" belongs to
    // neither.
    const qsizetype at = line.indexOf(arrow, end);
    return {line.left(end), at < 0 ? Text() : line.mid(at + arrow.size())};
}

} // namespace

// The bytes are compared unsigned, so that letters above 127 are not taken for control bytes. The
// result points into the caller's bytes.
QByteArrayView trimmedField(QByteArrayView field) {
    qsizetype from = 0;
    qsizetype to = field.size();
    while (from < to && quint8(field[from]) <= ' ')
        ++from;
    while (to > from && quint8(field[to - 1]) <= ' ')
        --to;
    return field.sliced(from, to - from);
}

QByteArray areaLabel(int number, const QByteArray& name) {
    return numberText(qint64(number)).toLatin1() + ':' + name + FieldGap.toByteArray();
}

QByteArray messageHeader(const QByteArray& text) {
    const qsizetype end = text.indexOf(HeaderEnd);
    return end < 0 ? QByteArray() : text.left(end);
}

// The view is valid only as long as the bytes behind text are.
QByteArrayView messageHeaderView(QByteArrayView text) {
    const auto* end =
        static_cast<const char*>(std::memchr(text.data(), HeaderEnd, size_t(text.size())));
    return end ? text.first(end - text.data()) : QByteArrayView();
}

QByteArray messageBody(const QByteArray& text) {
    // Positions are 1-based here; 0 means "not found".
    const qsizetype start = text.indexOf(HeaderEnd) + 1;
    // For "H" 0x02 "AB" 0x03, start is 2 and stop is 5, which gives the 2 bytes "AB". Without a
    // 0x02 start is 0, so the body begins at the first byte.
    const qsizetype stop = text.contains(TextEnd) ? text.indexOf(TextEnd) + 1 : text.size() - 1;
    if (stop <= start)
        return QByteArray();
    return text.mid(start, stop - 1 - start);
}

// The blanks after the first one are skipped too: "#12   5:GEN" gives 5.
int headerAreaNumber(QByteArrayView header) {
    const qsizetype blank = header.indexOf(' ');
    return blank < 0 ? 0 : int(leadingNumber(header.sliced(blank + 1)));
}

MessageHeader parseHeader(const QByteArray& header) {
    MessageHeader h;
    const qsizetype hash = header.indexOf('#');
    const qsizetype blank = header.indexOf(' ');
    // When no blank follows the "#", everything after it is passed on, and leadingNumber stops at
    // the first byte that is not a digit.
    if (hash >= 0)
        h.MessageNumber = leadingNumber(QByteArrayView(header).sliced(
            hash + 1, blank > hash ? blank - hash - 1 : header.size() - hash - 1));
    if (hash >= 0) {
        const qsizetype lineEnd = header.indexOf(LineEnd, hash);
        // A length of -1 makes mid take everything to the end.
        h.HeaderLine = header.mid(hash, lineEnd < 0 ? -1 : lineEnd - hash);
    }
    h.MessageArea = headerAreaNumber(header);
    const qsizetype colon = header.indexOf(':');
    if (colon >= 0) {
        const qsizetype wordEnd = header.indexOf(' ', colon + 1);
        h.AreaWord = header.mid(colon + 1, wordEnd < 0 ? -1 : wordEnd - colon - 1);
    }

    // With a single line, the address and subject fields stay empty.
    const qsizetype firstLineEnd = header.indexOf(LineEnd);
    if (firstLineEnd < 0)
        return h;
    const qsizetype addressStart = firstLineEnd + LineEnd.size();
    const qsizetype addressEnd = header.indexOf(LineEnd, addressStart);
    h.AddressLine = header.mid(addressStart, addressEnd < 0 ? -1 : addressEnd - addressStart);
    const AddressParts<QByteArray> address = splitAddress(h.AddressLine);
    h.Sender = address.sender;
    h.Recipient = address.recipient;
    if (addressEnd >= 0)
        h.SubjectLine = header.mid(addressEnd + LineEnd.size());
    return h;
}

AddressParts<QByteArray> splitAddress(const QByteArray& addressLine) {
    return splitAt(addressLine, SenderEnd, AddressArrow);
}

AddressParts<QString> splitAddress(const QString& addressText) {
    return splitAt(addressText, QLatin1StringView(SenderEnd.data(), SenderEnd.size()),
                   QLatin1StringView(AddressArrow.data(), AddressArrow.size()));
}

} // namespace palvex

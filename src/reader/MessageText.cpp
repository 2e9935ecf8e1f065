#include "MessageText.h"

namespace palvex {

namespace {

// The digits at the start of text (after leading blanks), as a number.
qint64 leadingNumber(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    qint64 value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1'000'000'000'000LL) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return value;
}

} // namespace

QByteArray messageHeader(const QByteArray& text) {
    const qsizetype end = text.indexOf(HeaderEnd);
    return end < 0 ? QByteArray() : text.left(end);
}

QByteArray messageBody(const QByteArray& text) {
    // Positions are 1-based here; 0 means "not found".
    const qsizetype start = text.indexOf(HeaderEnd) + 1;
    const qsizetype stop = text.contains(TextEnd) ? text.indexOf(TextEnd) + 1 : text.size() - 1;
    if (stop <= start)
        return QByteArray();
    return text.mid(start, stop - 1 - start);
}

MessageHeader parseHeader(const QByteArray& header) {
    MessageHeader h;
    const qsizetype hash = header.indexOf('#');
    const qsizetype blank = header.indexOf(' ');
    if (hash >= 0)
        h.MessageNumber = leadingNumber(header.mid(hash + 1, blank > hash ? blank - hash - 1 : -1));
    if (hash >= 0) {
        const qsizetype lineEnd = header.indexOf("\r\n", hash);
        h.HeaderLine = header.mid(hash, lineEnd < 0 ? -1 : lineEnd - hash);
    }
    if (blank >= 0)
        h.MessageArea = int(leadingNumber(header.mid(blank + 1)));
    const qsizetype colon = header.indexOf(':');
    if (colon >= 0) {
        const qsizetype wordEnd = header.indexOf(' ', colon + 1);
        h.AreaWord = header.mid(colon + 1, wordEnd < 0 ? -1 : wordEnd - colon - 1);
    }

    const qsizetype firstLineEnd = header.indexOf("\r\n");
    if (firstLineEnd < 0)
        return h;
    const qsizetype addressStart = firstLineEnd + 2;
    const qsizetype addressEnd = header.indexOf("\r\n", addressStart);
    h.AddressLine = header.mid(addressStart, addressEnd < 0 ? -1 : addressEnd - addressStart);
    const qsizetype senderEnd = h.AddressLine.indexOf(" =");
    if (senderEnd < 0) {
        h.Sender = h.AddressLine;
    } else {
        h.Sender = h.AddressLine.left(senderEnd);
        const qsizetype arrow = h.AddressLine.indexOf(" => ", senderEnd);
        if (arrow >= 0)
            h.Recipient = h.AddressLine.mid(arrow + 4);
    }
    if (addressEnd >= 0)
        h.SubjectLine = header.mid(addressEnd + 2);
    return h;
}

QByteArray decodeScandinavian(QByteArray text) {
    static const struct {
        const char* sequence;
        char letter;
    } letters[] = {{"=C4", '\xC4'}, {"=D6", '\xD6'}, {"=E4", '\xE4'}, {"=F6", '\xF6'},
                   {"=C5", '\xC5'}, {"=E5", '\xE5'}, {"=DC", '\xDC'}, {"=FC", '\xFC'}};
    for (const auto& l : letters)
        text.replace(l.sequence, QByteArray(1, l.letter));
    return text;
}

QByteArray statusWord(quint8 status) {
    QByteArray word = (status & 1) ? "Luettu" : "Uusi";
    if (status & 2)
        word = "Vastattu";
    if (status & 4)
        word = "Siirretty";
    if (status & 8)
        word = "Poistettu";
    return word;
}

} // namespace palvex

#include "packet/OmenMessageFile.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// The header written into memory, as the conversion writes it into its buffer.
struct Bytes {
    QByteArray data;
    void put(char c) { data.append(c); }
    void put(QByteArrayView bytes) { data.append(bytes); }
};

QByteArray written(const MessageHeaderFields& fields) {
    Bytes out;
    writeMessageHeader(out, fields);
    return out.data;
}

} // namespace

TEST(OmenMessageFile, AHeaderWrittenIsReadBackFieldByField) {
    const QByteArray area = areaLabel(4660, "KOKOUS");
    MessageHeaderFields f;
    f.number = " 1234567 ";
    f.area = area;
    f.date = "7-maa-24";
    f.time = "09:05";
    f.reference = "1017";
    f.mark = "(PR)";
    f.sender = "MATTI MEIK\x84L\x84INEN";
    f.recipient = "Sari\x01Soittaja ";
    f.subject = " Re: Kitarat\r\n";

    const QByteArray header = written(f);
    EXPECT_EQ(header, "\x01#1234567   4660:KOKOUS  7-maa-24  09:05  (1017/-)  (PR)\r\n"
                      "MATTI MEIK\x84L\x84INEN => Sari Soittaja\r\n"
                      "Subj: Re: Kitarat\x02");

    // In the file the text follows the header; the reader splits them again.
    const QByteArray message = header + "rivi\r\n\x03";
    EXPECT_EQ(messageBody(message), "rivi\r\n");
    const MessageHeader h = parseHeader(messageHeader(message));
    EXPECT_EQ(h.MessageNumber, 1234567);
    EXPECT_EQ(h.MessageArea, 4660);
    EXPECT_EQ(h.AreaWord, "KOKOUS");
    EXPECT_EQ(h.HeaderLine, "#1234567   4660:KOKOUS  7-maa-24  09:05  (1017/-)  (PR)");
    EXPECT_EQ(h.Sender, "MATTI MEIK\x84L\x84INEN");
    EXPECT_EQ(h.Recipient, "Sari Soittaja");
    EXPECT_EQ(h.SubjectLine, "Subj: Re: Kitarat");
}

TEST(OmenMessageFile, NoFieldCanEndTheHeaderOrStartAMessage) {
    // Control bytes in any field become blanks, so that the header still
    // has its three lines and ends at its own 0x02.
    MessageHeaderFields f;
    f.number = "12\x02";
    f.area = " 0:A  ";
    f.time = "09\x1f"
             "05";
    f.reference = "0"; // replies to none
    f.sender = "\r\nX";
    f.recipient = "Y\x01";
    f.subject = "a\x02\x03"
                "b";

    const QByteArray header = written(f);
    EXPECT_EQ(header.count('\x01'), 1);
    EXPECT_EQ(header.count('\x02'), 1);
    EXPECT_EQ(header.count("\r\n"), 2);
    EXPECT_FALSE(header.contains('\x03'));
    const MessageHeader h = parseHeader(messageHeader(header));
    EXPECT_EQ(h.MessageNumber, 12);
    EXPECT_EQ(h.HeaderLine, "#12   0:A    09 05  (-/-)  ");
    EXPECT_EQ(h.Sender, "X");
    EXPECT_EQ(h.Recipient, "Y");
    EXPECT_EQ(h.SubjectLine, "Subj: a  b");
}

TEST(OmenMessageFile, TheAddressIsSplitAlikeInBytesAndOnScreen) {
    const struct {
        const char* line;
        const char* sender;
        const char* recipient;
    } cases[] = {
        {"Matti => Liisa", "Matti", "Liisa"},
        {"Matti =>Liisa", "Matti", ""}, // " =" ends the sender, " => " starts the recipient
        {"A = B => C", "A", "C"},
        {"Pelkkä nimi", "Pelkkä nimi", ""},
    };
    for (const auto& c : cases) {
        const AddressParts<QByteArray> bytes = splitAddress(QByteArray(c.line));
        const AddressParts<QString> shown = splitAddress(QString::fromUtf8(c.line));
        EXPECT_EQ(bytes.sender, c.sender) << c.line;
        EXPECT_EQ(bytes.recipient, c.recipient) << c.line;
        EXPECT_EQ(shown.sender, QString::fromUtf8(c.sender)) << c.line;
        EXPECT_EQ(shown.recipient, QString::fromUtf8(c.recipient)) << c.line;
    }
}

// The passes over areas read the area number alone; it must be the one the
// whole header gives, on damaged headers too.
TEST(OmenMessageFile, TheAreaNumberAloneIsTheWholeHeadersAreaNumber) {
    const char* const headers[] = {
        "\x01#1234567   4660:KOKOUS  7-maa-24\r\nA => B\r\nSubj: x",
        "\x01#12 7:A",
        "\x01#12    17",
        "\x01#12\r\n 33:A",     // no blank on the header line: the next line's
        "\x01#12",              // no blank at all
        "\x01# 99999999999999", // more digits than an area has
        "\x01#5 x12:A",
        "",
        " ",
        "\x01#5 \r\n8",
    };
    for (const char* header : headers) {
        const QByteArray bytes(header);
        EXPECT_EQ(headerAreaNumber(bytes), parseHeader(bytes).MessageArea) << header;
    }
    EXPECT_EQ(headerAreaNumber("\x01#1234567   4660:KOKOUS"), 4660);
}

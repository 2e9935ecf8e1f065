/*
 * Checks how QWKE lines at the head of a message text replace header fields cut at 25 bytes, and
 * how such lines are written into replies. readQwkeLines takes the text and the three padded
 * fields and gives back the values with textStart, the offset where the ordinary text begins.
 * mayBeginWithQwkeLine is asked first about the same text, so it must say yes wherever the reader
 * takes a line. qwkeReplyLines goes the other way, from long values to lines.
 */
#include "packet/QwkeLines.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// A header field as a QWK packet stores it, filled with blanks to 25 bytes. leftJustified only
// pads here, so a text already that long passes through uncut.
QByteArray field(const char* text) {
    return QByteArray(text).leftJustified(25, ' ');
}

// The byte that ends a line in QWK text. Being a QByteArray, it also lets the string literals
// below be joined with +.
const QByteArray E("\xE3");

} // namespace

TEST(QwkeLines, LongFieldsAreTakenFromTheHeadOfTheText) {
    const QByteArray to = field("Kalle Kustaavi Kenraalimaj");
    const QByteArray from = field("SYSOP");
    const QByteArray subject = field("Linuxin asennus vanhaan k");
    const struct {
        const char* name;
        QByteArray text;
        QByteArray to, from, subject;
        QByteArray rest; // the text after the lines taken
    } cases[] = {
        {"no lines", "Hei" + E + "kaikki" + E, to, from, subject, "Hei" + E + "kaikki" + E},
        {"To alone", "To: Kalle Kustaavi Kenraalimajuri" + E + "Hei" + E,
         "Kalle Kustaavi Kenraalimajuri", from, subject, "Hei" + E},
        {"Subject alone, then the empty line",
         "Subject: Linuxin asennus vanhaan koneeseen" + E + E + "Teksti" + E, to, from,
         "Linuxin asennus vanhaan koneeseen", "Teksti" + E},
        {"all three in any order, letter case ignored",
         "subject: LINUXIN ASENNUS VANHAAN KONEESEEN\r\nFROM: Sysop of the Board\r\nTo: kalle "
         "kustaavi kenraalimajuri\r\n\r\nTeksti",
         "kalle kustaavi kenraalimajuri", "Sysop of the Board", "LINUXIN ASENNUS VANHAAN KONEESEEN",
         "Teksti"},
        {"no blank after the colon, as the BBS's own importer reads the line",
         "from:SYSOP of the Board" + E + "Hei" + E, to, "SYSOP of the Board", subject, "Hei" + E},
        {"a control byte after the colon is no blank: the line stays text",
         QByteArray("To:\0\0", 5) + "Kalle Kustaavi Kenraalimajuri" + E + "Hei" + E, to, from,
         subject, QByteArray("To:\0\0", 5) + "Kalle Kustaavi Kenraalimajuri" + E + "Hei" + E},
        {"a value that does not extend its field stays text",
         "From: Matti Meikalainen" + E + "Hei" + E, to, from, subject,
         "From: Matti Meikalainen" + E + "Hei" + E},
        {"a To: line further down is ordinary text",
         "Hei" + E + "To: Kalle Kustaavi Kenraalimajuri" + E, to, from, subject,
         "Hei" + E + "To: Kalle Kustaavi Kenraalimajuri" + E},
        {"a line after a refused one is not taken",
         "From: Matti" + E + "To: Kalle Kustaavi Kenraalimajuri" + E, to, from, subject,
         "From: Matti" + E + "To: Kalle Kustaavi Kenraalimajuri" + E},
        {"LF line ends and control bytes made blanks",
         "To: Kalle Kustaavi Kenraalimajuri\x01 2\nrivi", "Kalle Kustaavi Kenraalimajuri  2", from,
         subject, "rivi"},
        {"only the lines, nothing after", "To: Kalle Kustaavi Kenraalimajuri",
         "Kalle Kustaavi Kenraalimajuri", from, subject, ""},
    };
    for (const auto& c : cases) {
        // In "To alone" the line takes 4 + 29 + 1 = 34 bytes, so textStart is 34 and mid(34)
        // leaves Hei with its line end. A field without an accepted line comes back with its
        // padding, a replaced one without.
        const QwkeFields read = readQwkeLines(c.text, to, from, subject);
        EXPECT_EQ(read.to, c.to) << c.name;
        EXPECT_EQ(read.from, c.from) << c.name;
        EXPECT_EQ(read.subject, c.subject) << c.name;
        EXPECT_EQ(c.text.mid(read.textStart), c.rest) << c.name;
        // The conversion asks first whether a text can begin with such
        // lines at all.
        if (read.textStart > 0) {
            // The reverse need not hold: "From: Matti" has keyword and colon, yet the line is
            // refused and textStart stays 0.
            EXPECT_TRUE(mayBeginWithQwkeLine(c.text)) << c.name;
        }
    }
}

// The colon must follow the keyword at once. 0xF4 is a small t with the high bit set, so a
// comparison that masks bits to ignore letter case would wrongly accept it.
TEST(QwkeLines, OnlyATextThatBeginsWithAKeywordAndItsColonCanHoldTheLines) {
    const struct {
        QByteArray text;
        bool may;
    } cases[] = {
        {"To:", true},          {"tO: Kalle", true}, {"FROM:x", true},      {"subject: Aihe", true},
        {"Subject", false},     {"To", false},       {"To : Kalle", false}, {"Hei", false},
        {"\xE3To: x", false},   {"Fro: x", false},   {"Tp: Kalle", false},  {"", false},
        {"Subjects: x", false}, {"\xF4o: x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayBeginWithQwkeLine(c.text), c.may) << c.text.constData();
}

TEST(QwkeLines, AnEmptyHeaderFieldIsNeverExtended) {
    // Otherwise any "From:" line would begin with it and pass for the sender.
    const QwkeFields read =
        readQwkeLines("From: Sysop" + E + "Hei", field(""), field(""), field(""));
    EXPECT_EQ(read.textStart, 0);
    EXPECT_EQ(read.from, field(""));
}

TEST(QwkeLines, RepliesCarryLinesOnlyForWhatDoesNotFit) {
    // 25 bytes is the longest value that fits the header field and 26 the shortest that does not,
    // so a limit off by one fails here.
    const QByteArray fits(25, 'a');
    const QByteArray longer(26, 'b');
    EXPECT_EQ(qwkeReplyLines(fits, fits, fits), QByteArray());
    EXPECT_EQ(qwkeReplyLines(longer, fits, fits), "To: " + longer + E + E);
    // The order is To, From, Subject, and one extra line end closes the block with an empty line
    // before the text.
    EXPECT_EQ(qwkeReplyLines(longer, longer, longer),
              "To: " + longer + E + "From: " + longer + E + "Subject: " + longer + E + E);
    EXPECT_EQ(qwkeReplyLines(fits, fits, longer), "Subject: " + longer + E + E);
}

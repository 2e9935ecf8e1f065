/*
 * Checks how the bytes of a HEADERS.DAT file become entries looked up by message offset. Each test
 * gives parseQwkHeaders a text of bracketed sections with key lines below them, then looks up
 * entries by the offset the bracket gives in hexadecimal. The cases fix which separator, key, line
 * end and value are accepted, and what happens to sections that cannot be tied to a message.
 */
#include "packet/QwkHeadersFile.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// A section as a current BBS program writes it, LF line ends, QWKE off.
const QByteArray RealShapedSection = "[80]\n"
                                     "Utf8 = false\n"
                                     "Format = flowed\n"
                                     "Message-ID: <65A1B2C3.1017.keskustelu@bbs.example>\n"
                                     "In-Reply-To: <65A1B2C0.1017.keskustelu@bbs.example>\n"
                                     "WhenWritten:  20240201120000+0200  1078\n"
                                     "Sender: Mervi Ohjelmoijatar-Lappalainen\n"
                                     "Organization: Testi-BBS\n"
                                     "Subject: Re: Kokemuksia vanhoista 8-bittisista koneista\n"
                                     "To: Pertti Pitkanimi-Virtanen\n"
                                     "Conference: 1017\n"
                                     "\n";

} // namespace

TEST(QwkHeadersFile, ReadsTheFieldsOfEachSectionByItsOffset) {
    // The name is a hexadecimal byte offset: 1a80 is 6784, or 53 blocks of 128 bytes. The keys mix
    // = and : as separators, and both forms must be read.
    const QByteArray second = "[1a80]\n"
                              "Utf8 = false\n"
                              "Format = fixed\n"
                              "Message-ID: <2@bbs>\n"
                              "Sender: Sysop\n"
                              "Subject: Lyhyt\n"
                              "To: All\n"
                              "\n";
    const QwkHeaders headers = parseQwkHeaders(RealShapedSection + second);
    // Looking up an offset that has no entry gives an empty one, so the size is checked before the
    // fields.
    ASSERT_EQ(headers.entries.size(), 2);
    EXPECT_EQ(headers.unnamedSections, 0);
    const QwkHeadersEntry first = headers.entries.value(0x80);
    EXPECT_EQ(first.sender, "Mervi Ohjelmoijatar-Lappalainen");
    EXPECT_EQ(first.to, "Pertti Pitkanimi-Virtanen");
    EXPECT_EQ(first.subject, "Re: Kokemuksia vanhoista 8-bittisista koneista");
    EXPECT_EQ(first.messageId, "<65A1B2C3.1017.keskustelu@bbs.example>");
    EXPECT_EQ(first.inReplyTo, "<65A1B2C0.1017.keskustelu@bbs.example>");
    EXPECT_FALSE(first.fixedFormat);
    EXPECT_FALSE(first.utf8);
    const QwkHeadersEntry other = headers.entries.value(0x1a80);
    EXPECT_TRUE(other.fixedFormat);
    EXPECT_EQ(other.messageId, "<2@bbs>");
    EXPECT_TRUE(other.inReplyTo.isEmpty());
}

TEST(QwkHeadersFile, KeysAndLinesAsTheProducersWriteThem) {
    struct Case {
        const char* name;
        QByteArray section; // after "[80]\n"
        // The three expected values; empty means that the field was absent or its value was
        // refused.
        QByteArray subject;
        QByteArray sender;
        QByteArray to;
    };
    // Each case is the body of one section. A refused value is dropped whole, not shortened: one
    // byte over MaxQwkHeadersValue leaves the subject empty. In the quoted text case the section
    // line ends in a bare LF but the subject line in CR LF; the "To" inside the quote must not win
    // over the real one below it. The last UTF-8 case has its Utf8 line after the values, so the
    // bytes must come through whatever the order of the lines.
    const QList<Case> cases = {
        {"the first of = and : separates", "Subject: a = b: c\nTo = x: y\n", "a = b: c", "",
         "x: y"},
        {"keys in any letter case", "SUBJECT: Iso\nfrom: Pieni\nTO:Kaikki\n", "Iso", "Pieni",
         "Kaikki"},
        {"the first of a repeated key counts", "Subject: Oma\nSubject: Raaka\n", "Oma", "", ""},
        {"Sender and From are one field", "Sender: Eka\nFrom: Toka\n", "", "Eka", ""},
        {"a continued raw line is no key", "X-Raw: alku\n Subject: jatko\nSubject: Oikea\n",
         "Oikea", "", ""},
        {"a value with a byte below 32 is not used", "Subject: a\tb\nTo: x\x01y\n", "", "", ""},
        {"a subject that took a quoted text with it is not used, nor are its lines",
         "Subject: Re: kysymys\r\n> To: Huijari\r\n> lainaus\nTo: Oikea\n", "", "", "Oikea"},
        {"a value too long for a header",
         "Subject: " + QByteArray(MaxQwkHeadersValue + 1, 'x') + "\n", "", "", ""},
        {"UTF-8 values are kept as UTF-8", "Utf8 = true\nSubject: P\xc3\xa4iv\xc3\xa4\n",
         "P\xc3\xa4iv\xc3\xa4", "", ""},
        {"UTF-8 beyond the PC set, Utf8 after it",
         "Subject: \xe2\x82\xac \xe3\x81\x93\nFrom: B\xc3\xb6rje\nUtf8 = true\n",
         "\xe2\x82\xac \xe3\x81\x93", "B\xc3\xb6rje", ""},
        {"no line end at the end", "Subject: Loppu", "Loppu", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QwkHeaders headers = parseQwkHeaders("[80]\n" + c.section);
        // Even a section whose values are all refused keeps its entry.
        ASSERT_EQ(headers.entries.size(), 1);
        const QwkHeadersEntry entry = headers.entries.value(0x80);
        EXPECT_EQ(entry.subject, c.subject);
        EXPECT_EQ(entry.sender, c.sender);
        EXPECT_EQ(entry.to, c.to);
    } // A file of CR LF lines, as one producer writes it.
    // Here the section line ends in CR LF too, so the CR belongs to the line end and must not make
    // the values unusable.
    const QwkHeaders crLf = parseQwkHeaders("[80]\r\nSubject: Crlf\r\nTo: Kaikki\r\n\r\n");
    EXPECT_EQ(crLf.entries.value(0x80).subject, "Crlf");
    EXPECT_EQ(crLf.entries.value(0x80).to, "Kaikki");
}

TEST(QwkHeadersFile, SectionsThatNameNoOffsetAreCountedAndIgnored) {
    const QByteArray bytes = "Subject: ennen osia\n"
                             "[poll:abc]\nSubject: Ei viesti\n\n"
                             "[80]\nSubject: Eka\n\n"
                             "[80]\nSubject: Toinen samalla\n\n"
                             "[]\nSubject: Tyhja\n\n"
                             "[100\nSubject: Kesken\n\n"
                             "[100]\nSubject: Toka\n";
    const QwkHeaders headers = parseQwkHeaders(bytes);
    // The four are [poll:abc], the second [80], the empty name and the unclosed [100. The line
    // before the first section is ignored without being counted.
    EXPECT_EQ(headers.unnamedSections, 4);
    ASSERT_EQ(headers.entries.size(), 2);
    // The first section for an offset wins. The unclosed [100 does not claim its offset, so the
    // proper [100] after it still gets its entry.
    EXPECT_EQ(headers.entries.value(0x80).subject, "Eka");
    EXPECT_EQ(headers.entries.value(0x100).subject, "Toka");
}

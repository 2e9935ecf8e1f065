#include "packet/Charsets.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

QByteArray latin1(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

TEST(Charsets, SixLettersMapBothWaysInEachSet) {
    const QByteArray display = latin1("ÄÅÖäåö");
    EXPECT_EQ(to7bit(display), QByteArray("[]\\{}|"));
    EXPECT_EQ(toPc(display), QByteArray("\x8E\x8F\x99\x84\x86\x94"));
    EXPECT_EQ(from7bit("[]\\{}|"), display);
    EXPECT_EQ(fromPc("\x8E\x8F\x99\x84\x86\x94"), display);
}

TEST(Charsets, BracketsOfA7BitTextAreReadAsLetters) {
    const QByteArray sent = to7bit(latin1("Åke [x]"));
    EXPECT_EQ(sent, QByteArray("]ke [x]"));
    EXPECT_EQ(from7bit(sent), latin1("Åke ÄxÅ"));
}

TEST(Charsets, EveryOtherByteIsUnchanged) {
    const QByteArray pcLetters("\x84\x86\x8E\x8F\x94\x99");
    const QByteArray sevenBitLetters("[]\\{}|");
    const QByteArray displayLetters = latin1("ÄÅÖäåö");
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        if (!pcLetters.contains(char(b))) {
            EXPECT_EQ(fromPc(one), one) << "fromPc of " << b;
        }
        if (!sevenBitLetters.contains(char(b))) {
            EXPECT_EQ(from7bit(one), one) << "from7bit of " << b;
        }
        if (!displayLetters.contains(char(b))) {
            EXPECT_EQ(toPc(one), one) << "toPc of " << b;
            EXPECT_EQ(to7bit(one), one) << "to7bit of " << b;
        }
    }
    // Box-drawing characters of the PC set and other accented letters stay.
    EXPECT_EQ(fromPc("\xC9\xCD\xBB\xB3"), QByteArray("\xC9\xCD\xBB\xB3"));
    EXPECT_EQ(toPc(latin1("éü")), latin1("éü"));
}

TEST(Charsets, FromConversionsAreIdempotent) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(from7bit(from7bit(all)), from7bit(all));
    EXPECT_EQ(fromPc(fromPc(all)), fromPc(all));
    EXPECT_EQ(from7bit(all).size(), 256);
}

TEST(Charsets, Rot13) {
    EXPECT_EQ(rot13(latin1("Hello, Åke!")), latin1("Uryyb, Åxr!"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(rot13(rot13(all)), all);
    EXPECT_EQ(rot13("AMNZamnz@[`{"), QByteArray("NZAMnzam@[`{"));
}

TEST(Charsets, ConversionChosenByBbsSetAndFileSet) {
    const QByteArray display = latin1("Äö");
    struct Case {
        const char* code;
        QByteArray stored;
    };
    for (const Case& c : {Case{"7", "[|"}, Case{"8", "\x8E\x94"}, Case{"9", display}}) {
        const CharsetFlags flags = charsetFlagsFromCode(QString::fromLatin1(c.code));
        EXPECT_EQ(charsetCode(flags), QString::fromLatin1(c.code));
        EXPECT_EQ(toBbsCharset(flags, display), c.stored) << c.code;
        EXPECT_EQ(fromBbsCharset(flags, c.stored), display) << c.code;
        const int fileSet = QByteArray(c.code).toInt();
        EXPECT_EQ(toFileCharset(fileSet, display), c.stored) << c.code;
        EXPECT_EQ(fromFileCharset(fileSet, c.stored), display) << c.code;
    }
    // No choice yet converts nothing.
    EXPECT_EQ(toFileCharset(NoCharset, display), display);
    EXPECT_EQ(fromFileCharset(NoCharset, "[|"), QByteArray("[|"));
    EXPECT_EQ(charsetCode(charsetFlagsFromCode("x")), QString());
    EXPECT_EQ(fromBbsCharset(CharsetFlags(), "[|"), QByteArray("[|"));
}

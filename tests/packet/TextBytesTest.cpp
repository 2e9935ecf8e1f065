#include "packet/TextBytes.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(TextBytes, CapitalsAndSmallLettersOfTheDisplaySet) {
    // A name with Finnish and other accented letters.
    EXPECT_EQ(latin1Upper(QByteArray("matti \xe4\xe5\xf6 \xe0\xe9\xfe z")),
              QByteArray("MATTI \xc4\xc5\xd6 \xc0\xc9\xde Z"));
    // Every byte against the Unicode case tables: a letter whose partner lies
    // outside Latin-1 ("ÿ", "µ") stays as it is.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char16_t upper = QChar(b).toUpper().unicode();
        EXPECT_EQ(quint8(latin1Upper(char(b))), upper <= 0xFF ? upper : b);
        EXPECT_EQ(quint8(latin1Lower(char(b))), QChar(b).toLower().unicode());
    }
    // The length stays, so offsets found in the capitals hold for the text.
    const QByteArray text("Viesti: \x84\x94 \xe4 rivi\r\n");
    EXPECT_EQ(latin1Upper(text).size(), text.size());
}

TEST(TextBytes, LinesWithoutTheirEnds) {
    struct Case {
        QByteArray text;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"yksi\r\nkaksi\r\n", {"yksi", "kaksi"}},
        {"yksi\nkaksi", {"yksi", "kaksi"}}, // LF alone, no final end
        {"a\r\n\r\nb\r\n", {"a", "", "b"}}, // an empty line stays
        {"a\rb\r\n", {"a\rb"}},             // a lone CR is part of the line
        {"a\r\r\n", {"a\r"}},               // one CR belongs to the end
        {"a\r\n\r", {"a", ""}},             // a last line of a lone CR
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text.toHex().constData();
}

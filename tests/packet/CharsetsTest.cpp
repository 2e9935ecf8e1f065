/*
 * Checks the conversions between the display text and the three character sets of a BBS: 7-bit
 * (code 7), PC (8) and ISO (9). One family works on bytes, with Latin-1 as the display form, and
 * swaps six letters only. The other goes between bytes and Unicode text, where the PC set shows
 * its graphics and a character that does not fit makes the conversion fail. Rot13 is checked in
 * both forms. Many tests run over all 256 byte values, because a single stray mapping would damage
 * messages without notice.
 */
#include "packet/Charsets.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// The literals are UTF-8, where "Ä" takes two bytes, but the byte conversions expect one byte per
// letter, here 0xC4.
QByteArray latin1(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

TEST(Charsets, SixLettersMapBothWaysInEachSet) {
    const QByteArray display = latin1("ÄÅÖäåö");
    // The letters pair off in order: Ä with [, Å with ], Ö with \, ä with {, å with } and ö with
    // |.
    EXPECT_EQ(to7bit(display), QByteArray("[]\\{}|"));
    EXPECT_EQ(toPc(display), QByteArray("\x8E\x8F\x99\x84\x86\x94"));
    EXPECT_EQ(from7bit("[]\\{}|"), display);
    EXPECT_EQ(fromPc("\x8E\x8F\x99\x84\x86\x94"), display);
}

TEST(Charsets, BracketsOfA7BitTextAreReadAsLetters) {
    // The way out loses information: the real brackets stay as they are beside the "]" made from
    // "Å", so on the way back nothing tells them apart.
    const QByteArray sent = to7bit(latin1("Åke [x]"));
    EXPECT_EQ(sent, QByteArray("]ke [x]"));
    EXPECT_EQ(from7bit(sent), latin1("Åke ÄxÅ"));
}

TEST(Charsets, EveryOtherByteIsUnchanged) {
    // These sets hold the bytes that each direction may change. Any byte outside its set has to
    // come back as itself.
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
    // A second pass finds nothing to change, because the results (0xC4, 0xC5, 0xD6, 0xE4, 0xE5,
    // 0xF6) are not among the bytes that either conversion replaces.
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
    // The ends of both halves are tried, A to N, M to Z, N to A and Z to M, then the neighbours of
    // the letter ranges (@ [ ` {), which must not turn.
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
        // A BBS gives its set as flags and a file as a plain number; the same code must lead to
        // the same bytes by either way.
        const int fileSet = QByteArray(c.code).toInt();
        EXPECT_EQ(toFileCharset(fileSet, display), c.stored) << c.code;
        EXPECT_EQ(fromFileCharset(fileSet, c.stored), display) << c.code;
    }
    // No choice yet converts nothing.
    EXPECT_EQ(toFileCharset(NoCharset, display), display);
    EXPECT_EQ(fromFileCharset(NoCharset, "[|"), QByteArray("[|"));
    // An unknown code sets no flag, and flags with none set have an empty code and convert
    // nothing.
    EXPECT_EQ(charsetCode(charsetFlagsFromCode("x")), QString());
    EXPECT_EQ(fromBbsCharset(CharsetFlags(), "[|"), QByteArray("[|"));
}

TEST(Charsets, PcTextsShowTheirGraphicsByCodePage437) {
    const CharsetFlags pc = charsetFlagsFromCode("8");
    // Some bytes in the control range have a graphic too, such as 0x1A, 0x1E and 0x1F, while
    // others, such as 1 to 3 and ESC below, are passed through.
    const struct {
        quint8 byte;
        const char* shown; // UTF-8
    } cases[] = {
        {0x1A, "→"},      {0x1E, "▲"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x84, "ä"},
        {0x86, "å"},      {0x8E, "Ä"}, {0x8F, "Å"}, {0x94, "ö"}, {0x99, "Ö"}, {0x9A, "Ü"},
        {0x9E, "₧"},      {0x9F, "ƒ"}, {0xA9, "⌐"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"},
        {0xB3, "│"},      {0xBA, "║"}, {0xBB, "╗"}, {0xBF, "┐"}, {0xC0, "└"}, {0xC4, "─"},
        {0xC5, "┼"},      {0xC9, "╔"}, {0xCD, "═"}, {0xCE, "╬"}, {0xD9, "┘"}, {0xDA, "┌"},
        {0xDB, "█"},      {0xDC, "▄"}, {0xDF, "▀"}, {0xE0, "α"}, {0xE1, "ß"}, {0xE3, "π"},
        {0xE4, "Σ"},      {0xE6, "µ"}, {0xEA, "Ω"}, {0xEC, "∞"}, {0xF1, "±"}, {0xF8, "°"},
        {0xF9, "∙"},      {0xFA, "·"}, {0xFB, "√"}, {0xFC, "ⁿ"}, {0xFD, "²"}, {0xFE, "■"},
        {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bbsTextToDisplay(pc, QByteArray(1, char(c.byte))), QString::fromUtf8(c.shown))
            << int(c.byte);
    }
    // A box of a poll as BBS software draws it; control bytes, tabs, line ends
    // and ESC stay as they are.
    EXPECT_EQ(
        bbsTextToDisplay(
            pc, "\xDA\xC4\xC4\xBF\r\n\xB3\tJ\x84\x84\x1B[0m\xB3\r\n\xC0\xC4\xC4\xD9\x01\x02\x03"),
        QString::fromUtf8("┌──┐\r\n│\tJää\x1B[0m│\r\n└──┘\x01\x02\x03"));
}

TEST(Charsets, EveryByteShownGoesBackAsTheSameByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const CharsetFlags pc = charsetFlagsFromCode("8");
    const QString shown = bbsTextToDisplay(pc, all);
    // One character per byte. No two bytes may share a character either, or the way back could not
    // tell which byte was meant.
    EXPECT_EQ(shown.size(), 256);
    const BbsText back = displayToBbsText(pc, shown);
    EXPECT_TRUE(back.ok()) << back.unheld.toStdString();
    EXPECT_EQ(back.text, all);
    // The ISO set is Latin-1 both ways.
    const CharsetFlags iso = charsetFlagsFromCode("9");
    EXPECT_EQ(displayToBbsText(iso, bbsTextToDisplay(iso, all)).text, all);
}

TEST(Charsets, CharactersTheBbsSetCannotHoldAreReportedNotReplaced) {
    // Each unheld character is listed once, in order of first appearance: two "€" and a "©" give
    // "€©". In "Łódź 😀" the "ó" exists in the PC set and is not listed, and the emoji is reported
    // whole although it takes two UTF-16 units.
    const struct {
        const char* code;
        const char* typed; // UTF-8
        const char* unheld;
    } cases[] = {
        {"8", "Hinta 5 € tai 4 €, ©", "€©"},
        {"8", "Łódź 😀", "Łź😀"},
        {"9", "Hinta 5 € ja Ž", "€Ž"},
        {"7", "Ääni €", "€"},
    };
    for (const auto& c : cases) {
        const BbsText result =
            displayToBbsText(charsetFlagsFromCode(c.code), QString::fromUtf8(c.typed));
        EXPECT_FALSE(result.ok()) << c.typed;
        EXPECT_EQ(result.unheld, QString::fromUtf8(c.unheld)) << c.typed;
        // No partly converted text is handed out, so a caller cannot send one by mistake.
        EXPECT_TRUE(result.text.isEmpty()) << c.typed;
    }
}

TEST(Charsets, TypedTextGoesIntoEachSet) {
    const BbsText pc =
        displayToBbsText(charsetFlagsFromCode("8"), QString::fromUtf8("Äiti é ─┐ [x]"));
    // The PC set has its own bytes for "é" (0x82) and the line graphics, and its brackets stay
    // brackets.
    EXPECT_EQ(pc.text, QByteArray("\x8Eiti \x82 \xC4\xBF [x]"));
    // Only the six letters change in the 7-bit set: "é" keeps its Latin-1 byte 0xE9. The typed
    // brackets go out unchanged and would be shown as letters.
    EXPECT_EQ(displayToBbsText(charsetFlagsFromCode("7"), QString::fromUtf8("Äiti é [x]")).text,
              QByteArray("[iti \xE9 [x]"));
    EXPECT_EQ(displayToBbsText(charsetFlagsFromCode("9"), QString::fromUtf8("Äiti é")).text,
              QByteArray("\xC4iti \xE9"));
    // The 7-bit and ISO sets show as before.
    EXPECT_EQ(bbsTextToDisplay(charsetFlagsFromCode("7"), "[iti \xC4"),
              QString::fromUtf8("Äiti Ä"));
    EXPECT_EQ(bbsTextToDisplay(charsetFlagsFromCode("9"), "\xC4\xB3"), QString::fromUtf8("Ä³"));
    // With no set chosen, bytes are shown as Latin-1, the same as for code 9.
    EXPECT_EQ(bbsTextToDisplay(CharsetFlags(), "\xC4\xB3"), QString::fromUtf8("Ä³"));
}

TEST(Charsets, Rot13OfAShownTextTurnsOnlyAsciiLetters) {
    // "Å", the box graphics and "Σ" lie outside A to Z and a to z, so they stay, and a second turn
    // restores the whole text.
    const QString shown = QString::fromUtf8("Hello, Åke! ┌─┐ Σ");
    EXPECT_EQ(rot13Shown(shown), QString::fromUtf8("Uryyb, Åxr! ┌─┐ Σ"));
    EXPECT_EQ(rot13Shown(rot13Shown(shown)), shown);
}

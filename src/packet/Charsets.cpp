/*
 * Converts BBS text between the display set, 7-bit Scandinavian and the PC set, and between stored
 * bytes and shown strings. Each byte conversion is a 256-entry table, built from the six letters
 * at its first use and then shared by all calls. The display set is the hub: no table leads
 * straight from 7-bit to PC. The flag and file-charset functions only choose a table, while
 * bbsTextToDisplay and displayToBbsText use the whole of code page 437 for a PC-set BBS.
 */
#include "Charsets.h"

#include "IniFile.h"

#include <QHash>

#include <array>

namespace palvex {

namespace {

// The six letters: display set, 7-bit Scandinavian, PC.
struct Letter {
    quint8 display;
    quint8 sevenBit;
    quint8 pc;
};
constexpr std::array<Letter, 6> Letters{{
    {0xC4, 0x5B, 0x8E}, // Ä  [
    {0xC5, 0x5D, 0x8F}, // Å  ]
    {0xD6, 0x5C, 0x99}, // Ö  backslash
    {0xE4, 0x7B, 0x84}, // ä  {
    {0xE5, 0x7D, 0x86}, // å  }
    {0xF6, 0x7C, 0x94}, // ö  |
}};

using Table = std::array<quint8, 256>;

Table identity() {
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = quint8(i);
    return table;
}

// The two member pointers choose the source and target columns of Letters, so one function builds
// all four tables. Bytes not in the source column keep their identity entry, so two bytes can meet
// in one: to7bit gives 0x5B for both 0xC4 (Ä) and "[", and from7bit turns each 0x5B into Ä. A
// round trip therefore need not restore the original bytes.
Table makeTable(quint8 Letter::*from, quint8 Letter::*to) {
    Table table = identity();
    for (const Letter& letter : Letters)
        table[letter.*from] = letter.*to;
    return table;
}

Table makeRot13() {
    Table table = identity();
    for (int i = 0; i < 26; ++i) {
        // The modulus wraps the second half round: for N, i is 13 and (13 + 13) % 26 is 0, which
        // gives A. Applying the table twice restores the text.
        table['A' + i] = quint8('A' + (i + 13) % 26);
        table['a' + i] = quint8('a' + (i + 13) % 26);
    }
    return table;
}

// What code page 437 shows for the bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> Cp437High{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};
constexpr char16_t Cp437Delete = 0x2302; // byte 0x7F
// Byte 26 is no control byte in a message: BBS software writes it for the
// arrow it shows.
constexpr quint8 ArrowByte = 0x1A;
constexpr char16_t Cp437Arrow = 0x2192;
// So are the triangles up and down, that the votes of a message are shown with.
constexpr quint8 UpByte = 0x1E;
constexpr char16_t Cp437Up = 0x25B2;
constexpr quint8 DownByte = 0x1F;
constexpr char16_t Cp437Down = 0x25BC;

// The upper half is indexed from 0x80: byte 0x9C takes entry 0x1C, the pound sign 0x00A3. The
// three control bytes with a picture must be tested before the last line, which would pass them
// through as control characters.
char16_t pcCharacter(quint8 byte) {
    if (byte >= 0x80)
        return Cp437High[byte - 0x80];
    if (byte == ArrowByte)
        return Cp437Arrow;
    if (byte == UpByte)
        return Cp437Up;
    if (byte == DownByte)
        return Cp437Down;
    return byte == 0x7F ? Cp437Delete : char16_t(byte);
}

// The PC byte of a shown character; -1 when the PC set has none.
int pcByte(char32_t character) {
    // Built once by inverting pcCharacter over all 256 bytes, so the two directions cannot drift
    // apart when the table above changes.
    static const QHash<char32_t, quint8> bytes = [] {
        QHash<char32_t, quint8> map;
        for (int b = 0; b < 256; ++b)
            map.insert(pcCharacter(quint8(b)), quint8(b));
        map.insert(0x7F, 0x7F); // never shown, but it is the byte itself
        // pcCharacter gives these three bytes as pictures, so the loop made no key for the raw
        // control characters. With these entries both U+2192 and U+001A lead to byte 0x1A.
        map.insert(ArrowByte, ArrowByte);
        map.insert(UpByte, UpByte);
        map.insert(DownByte, DownByte);
        return map;
    }();
    const auto found = bytes.constFind(character);
    return found == bytes.cend() ? -1 : *found;
}

// Takes the text by value, so the caller's bytes stay as they were. The cast to quint8 is needed
// where char is signed: 0xC4 would otherwise be a negative index.
QByteArray translate(const Table& table, QByteArray text) {
    for (char& c : text)
        c = char(table[quint8(c)]);
    return text;
}

} // namespace

QByteArray to7bit(const QByteArray& text) {
    static const Table table = makeTable(&Letter::display, &Letter::sevenBit);
    return translate(table, text);
}

QByteArray toPc(const QByteArray& text) {
    static const Table table = makeTable(&Letter::display, &Letter::pc);
    return translate(table, text);
}

QByteArray from7bit(const QByteArray& text) {
    static const Table table = makeTable(&Letter::sevenBit, &Letter::display);
    return translate(table, text);
}

QByteArray fromPc(const QByteArray& text) {
    static const Table table = makeTable(&Letter::pc, &Letter::display);
    return translate(table, text);
}

QByteArray rot13(const QByteArray& text) {
    static const Table table = makeRot13();
    return translate(table, text);
}

QString rot13Shown(const QString& text) {
    static const Table table = makeRot13();
    QString result = text;
    for (QChar& c : result) {
        // The table has only 256 entries, so a character such as U+20AC must not be used as an
        // index. Nothing from 0x80 up is changed by it anyway.
        if (c.unicode() < 0x80)
            c = QChar(char16_t(table[c.unicode()]));
    }
    return result;
}

CharsetFlags charsetFlagsFromCode(const QString& code) {
    // Blanks around the code are ignored, so " 8 " sets set8. The whole text must match, so at
    // most one flag is ever set.
    const QString trimmed = code.trimmed();
    CharsetFlags flags;
    flags.set7 = trimmed == QLatin1String("7");
    flags.set8 = trimmed == QLatin1String("8");
    flags.set9 = trimmed == QLatin1String("9");
    return flags;
}

QString charsetCode(const CharsetFlags& flags) {
    if (flags.set7)
        return QStringLiteral("7");
    if (flags.set8)
        return QStringLiteral("8");
    if (flags.set9)
        return QStringLiteral("9");
    return QString();
}

CharsetFlags storedCharset(const IniSnapshot& settings, const QString& bbsName) {
    return charsetFlagsFromCode(settings.value(bbsName, SettingsNames::Charset));
}

QByteArray fromBbsCharset(const CharsetFlags& flags, const QByteArray& text) {
    if (flags.set7)
        return from7bit(text);
    if (flags.set8)
        return fromPc(text);
    // Reached both for set9 and when no flag is set: the text is taken to be in the display set
    // already.
    return text;
}

QByteArray toBbsCharset(const CharsetFlags& flags, const QByteArray& text) {
    if (flags.set7)
        return to7bit(text);
    if (flags.set8)
        return toPc(text);
    return text;
}

QByteArray fromFileCharset(int fileCharset, const QByteArray& text) {
    if (fileCharset == Charset7)
        return from7bit(text);
    if (fileCharset == Charset8)
        return fromPc(text);
    return text;
}

QByteArray toFileCharset(int fileCharset, const QByteArray& text) {
    if (fileCharset == Charset7)
        return to7bit(text);
    if (fileCharset == Charset8)
        return toPc(text);
    return text;
}

QString bbsTextToDisplay(const CharsetFlags& flags, const QByteArray& text) {
    // Latin-1 gives one character for each byte, so after the letter conversion the string is as
    // long as the text.
    if (!flags.set8)
        return QString::fromLatin1(fromBbsCharset(flags, text));
    // The characters start out uninitialized, so the loop below must write exactly text.size() of
    // them.
    QString shown(text.size(), Qt::Uninitialized);
    // Through the buffer: an index into the string checks for sharing on
    // every character of every message shown.
    QChar* out = shown.data();
    for (const char c : text)
        *out++ = QChar(pcCharacter(quint8(c)));
    return shown;
}

QString storedTextToDisplay(const CharsetFlags& flags, bool utf8, const QByteArray& text) {
    // A text stored as UTF-8 ignores the flags: it is no longer in the BBS's set.
    return utf8 ? QString::fromUtf8(text) : bbsTextToDisplay(flags, text);
}

QString shownBbsName(const CharsetFlags& flags, const QString& bbsName) {
    return bbsTextToDisplay(flags, bbsName.toLatin1());
}

BbsText displayToBbsText(const CharsetFlags& flags, const QString& text) {
    BbsText result;
    QByteArray bytes;
    bytes.reserve(text.size());
    // Goes by whole code points, so a character outside the 16-bit range is one item here and is
    // reported whole, not as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        // For the 7-bit set this gives display bytes, converted only at the end: Ä is 0xC4 here
        // and becomes 0x5B in to7bit. The euro sign, U+20AC, gives -1 in every set.
        const int byte = flags.set8 ? pcByte(c) : (c <= 0xFF ? int(c) : -1);
        if (byte >= 0) {
            bytes += char(byte);
            // The loop goes on after a character that cannot be held, so that unheld names them
            // all and not just the first.
            continue;
        }
        const QString character = QString::fromUcs4(&c, 1);
        if (!result.unheld.contains(character))
            result.unheld += character;
    }
    // Text is filled in only when every character was held. An empty source also gives an empty
    // text, so callers must tell failure by ok().
    if (result.ok())
        result.text = flags.set7 ? to7bit(bytes) : bytes;
    return result;
}

} // namespace palvex

#include "Charsets.h"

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

Table makeTable(quint8 Letter::*from, quint8 Letter::*to) {
    Table table = identity();
    for (const Letter& letter : Letters)
        table[letter.*from] = letter.*to;
    return table;
}

Table makeRot13() {
    Table table = identity();
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = quint8('A' + (i + 13) % 26);
        table['a' + i] = quint8('a' + (i + 13) % 26);
    }
    return table;
}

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

CharsetFlags charsetFlagsFromCode(const QString& code) {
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

QByteArray fromBbsCharset(const CharsetFlags& flags, const QByteArray& text) {
    if (flags.set7)
        return from7bit(text);
    if (flags.set8)
        return fromPc(text);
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

} // namespace palvex

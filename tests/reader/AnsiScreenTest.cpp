/*
 * Checks how renderAnsi() draws text with ANSI escape sequences into lines of coloured spans, and
 * how withoutAnsi() and hasAnsi() strip and detect such sequences. The drawing tests pass the
 * result through describe(), so one string comparison covers text, columns, colours, bold and line
 * breaks. The cases run from ordinary sequences to counts far beyond the screen.
 */
#include "reader/AnsiScreen.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// Lines as "<fg/bg>text" spans joined by "|", with "b" after the colours
// of bold spans: short enough to read a table of cases at a glance.
QString describe(const QList<AnsiLine>& lines) {
    QStringList shown;
    for (const AnsiLine& line : lines) {
        QString text;
        for (const AnsiSpan& span : line)
            text += QStringLiteral("<%1/%2%3>%4")
                        .arg(span.look.foreground)
                        .arg(span.look.background)
                        .arg(span.look.bold ? QStringLiteral("b") : QString())
                        .arg(span.text);
        // A line without spans adds an empty string, so "a\r\n\r\n" comes out as "<7/0>a||": three
        // lines, the last two empty.
        shown.append(text);
    }
    return shown.join(QLatin1Char('|'));
}

} // namespace

TEST(AnsiScreen, DrawsTheTextAsATerminalWould) {
    // Colours 30-37 and 40-47 give 0-7, the bright 90-97 and 100-107 give 8-15: "92;104" is 10 on
    // 12. In "abc\x1b[2DX" the cursor goes from column 4 back to 2, so X replaces b. A full 80th
    // column does not wrap until another character comes, which is why 80 characters and a line
    // end make no empty line. The DEL case is split into pieces because a hex escape would take a
    // following b, c or d as its own digit.
    const struct {
        const char* name;
        QString text;
        QString drawn;
    } cases[] = {
        {"plain text", QStringLiteral("Moi\r\nkaikki"), QStringLiteral("<7/0>Moi|<7/0>kaikki")},
        {"colour and reset", QStringLiteral("\x1b[31mpuna\x1b[0m harmaa"),
         QStringLiteral("<1/0>puna<7/0> harmaa")},
        {"several numbers in one", QStringLiteral("\x1b[1;33;44mX"), QStringLiteral("<3/4b>X")},
        {"bold off keeps the colour", QStringLiteral("\x1b[1;32ma\x1b[22mb"),
         QStringLiteral("<2/0b>a<2/0>b")},
        {"bright colours", QStringLiteral("\x1b[92;104mX"), QStringLiteral("<10/12>X")},
        {"empty reset", QStringLiteral("\x1b[35mA\x1b[mB"), QStringLiteral("<5/0>A<7/0>B")},
        {"cursor forward leaves blanks", QStringLiteral("a\x1b[3Cb"), QStringLiteral("<7/0>a   b")},
        {"cursor back overwrites", QStringLiteral("abc\x1b[2DX"), QStringLiteral("<7/0>aXc")},
        {"up and down", QStringLiteral("1\r\n2\x1b[AX\x1b[BY"), QStringLiteral("<7/0>1X|<7/0>2 Y")},
        {"column and position", QStringLiteral("abcdef\x1b[3GX\x1b[2;4HY"),
         QStringLiteral("<7/0>abXdef|<7/0>   Y")},
        {"save and restore", QStringLiteral("ab\x1b[sxyz\x1b[uQ"), QStringLiteral("<7/0>abQyz")},
        {"erase to the line's end", QStringLiteral("abcdef\x1b[3D\x1b[K"),
         QStringLiteral("<7/0>abc")},
        {"unknown sequences are dropped", QStringLiteral("a\x1b[?7hb\x1b[2Jc\x1b(Bd\x1b"),
         QStringLiteral("<7/0>abc(Bd")},
        {"a coloured blank stays, a black one goes", QStringLiteral("\x1b[41m  \x1b[0m   "),
         QStringLiteral("<7/1>  ")},
        {"the 81st column goes on at the next line", QString(81, QLatin1Char('x')),
         QStringLiteral("<7/0>") + QString(80, QLatin1Char('x')) + QStringLiteral("|<7/0>x")},
        {"80 columns and a line end make one line",
         QString(80, QLatin1Char('x')) + QStringLiteral("\r\ny"),
         QStringLiteral("<7/0>") + QString(80, QLatin1Char('x')) + QStringLiteral("|<7/0>y")},
        {"a line end makes a line", QStringLiteral("a\r\n\r\n"), QStringLiteral("<7/0>a||")},
        {"LF and CR alone end lines too", QStringLiteral("a\nb\rc"),
         QStringLiteral("<7/0>a|<7/0>b|<7/0>c")},
        // Control characters of a Latin-1 text draw nothing and take no column.
        {"DEL and the C1 controls are not drawn",
         QString::fromLatin1("a\x7f"
                             "b\x8a\x9b"
                             "c\x85\x80"
                             "d"),
         QStringLiteral("<7/0>abcd")},
        {"box drawing of a PC set", QString::fromUtf8("\x1b[36m╔═╗"),
         QString::fromUtf8("<6/0>╔═╗")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(renderAnsi(c.text)), c.drawn) << c.name;
}

TEST(AnsiScreen, HostileNumbersStayOnTheScreen) {
    // Huge counts and positions must neither hang nor allocate a huge screen.
    const QList<AnsiLine> lines =
        renderAnsi(QStringLiteral("\x1b[99999999Ca\x1b[99999999Db\x1b[1;99999Hc\x1b[99999999Bd"));
    ASSERT_EQ(lines.size(), 26); // one screen below the text at most
    EXPECT_EQ(describe({lines[0]}),
              QStringLiteral("<7/0>b") + QString(78, QLatin1Char(' ')) + QStringLiteral("c"));
    EXPECT_EQ(describe({lines[25]}), QStringLiteral("<7/0>") + QString(79, QLatin1Char(' ')) + "d");
}

TEST(AnsiScreen, PlainTextKeepsEverythingButTheSequences) {
    // The cursor movement leaves no blanks here, unlike in the drawing: only the typed space
    // stands between the words. The bytes above ASCII must come through unchanged, both as bytes
    // and as Latin-1 text.
    const QByteArray raw("\x1b[1;31mHei\x1b[0m \x1b[5Cmaailma\r\n\x1b[K\xc4\xcd\r\n");
    EXPECT_EQ(withoutAnsi(raw), QByteArray("Hei maailma\r\n\xc4\xcd\r\n"));
    EXPECT_EQ(withoutAnsi(QString::fromLatin1(raw)),
              QString::fromLatin1("Hei maailma\r\n\xc4\xcd\r\n"));
    EXPECT_TRUE(hasAnsi(QString::fromLatin1(raw)));
    // An escape character alone does not make a text ANSI; a sequence has to follow it.
    EXPECT_FALSE(hasAnsi(QStringLiteral("Hei \x1b maailma")));
}

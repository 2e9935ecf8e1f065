// The ANSI layout of a message text and the removal of its escapes. Input:
// a message text as the reader shows it (Latin-1 bytes, one character
// each).

#include "FuzzInput.h"
#include "reader/AnsiScreen.h"

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// The rows a cursor move below the text may open at most.
constexpr int ScreenRows = 25;

bool isDrawable(QChar c) {
    return c.unicode() >= 0x20 && c.category() != QChar::Other_Control;
}

QString lineText(const AnsiLine& line) {
    QString text;
    for (const AnsiSpan& span : line)
        text += span.text;
    return text;
}

void checkLayout(const QString& text) {
    const QList<AnsiLine> lines = renderAnsi(text);
    qsizetype lineEnds = 0;
    qsizetype escapes = 0;
    qsizetype drawn = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++lineEnds;
        else if (c == 0x1b)
            ++escapes;
        else if (isDrawable(text[i]))
            ++drawn;
    }
    // Each line end makes one row, each character drawn past the last
    // column one more, and each escape at most a screen's rows.
    const qsizetype most = 1 + lineEnds + drawn + escapes * ScreenRows;
    require(lines.size() <= most, "the layout has more rows than the text can make",
            [&] { return QStringLiteral("%1 rows, at most %2").arg(lines.size()).arg(most); });
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QString shown = lineText(lines[row]);
        require(shown.size() <= AnsiScreenWidth, "a laid-out line is wider than the screen",
                [&] { return QStringLiteral("row %1: %2 characters").arg(row).arg(shown.size()); });
        for (const QChar c : shown)
            require(isDrawable(c), "a control character is drawn",
                    [&] { return QStringLiteral("row %1: %2").arg(row).arg(printable(shown)); });
        for (const AnsiSpan& span : lines[row]) {
            const AnsiLook& look = span.look;
            require(look.foreground >= 0 && look.foreground <= 15 && look.background >= 0 &&
                        look.background <= 15 && look.shownForeground() >= 0 &&
                        look.shownForeground() <= 15,
                    "a colour outside the sixteen", [&] {
                        return QStringLiteral("row %1: %2 on %3")
                            .arg(row)
                            .arg(look.foreground)
                            .arg(look.background);
                    });
            require(!span.text.isEmpty(), "an empty span", [&] { return QString::number(row); });
        }
    }
}

// A line of printable characters that fits the screen is drawn as itself
// in the screen's own look.
void checkPlainLine(const QByteArray& bytes) {
    QString line;
    for (const char c : bytes) {
        const QChar ch = QLatin1Char(c);
        if (isDrawable(ch) && line.size() < AnsiScreenWidth)
            line += ch;
    }
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    const QList<AnsiLine> lines = renderAnsi(line + QStringLiteral("\r\n"));
    if (line.isEmpty())
        return;
    require(lines.size() == 2 && lines[0].size() == 1 && lines[0][0].text == line &&
                lines[0][0].look == AnsiLook() && lines[1].isEmpty(),
            "a plain line is not drawn as itself", [&] { return printable(line); });
}

void checkRemoval(const QByteArray& bytes) {
    const QString text = QString::fromLatin1(bytes);
    const QString plain = withoutAnsi(text);
    const QByteArray plainBytes = withoutAnsi(bytes);
    require(plainBytes == plain.toLatin1(), "the escapes are removed differently from bytes",
            [&] { return printable(bytes); });
    require(!plain.contains(QChar(0x1b)), "an escape is left", [&] { return printable(plain); });
    require(withoutAnsi(plain) == plain, "removing the escapes twice changes the text",
            [&] { return printable(plain); });
    // Nothing but escapes is removed: a text without ESC stays as it is.
    if (!bytes.contains('\x1b'))
        require(plainBytes == bytes, "a text without escapes is changed",
                [&] { return printable(bytes); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkLayout(QString::fromLatin1(bytes));
    checkPlainLine(bytes);
    checkRemoval(bytes);
    return 0;
}

#include "AnsiDocument.h"

#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace palvex {

QColor pcScreenColour(int number) {
    // The colours of a VGA text screen (brown, not dark yellow, for 3).
    static const QRgb colours[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                     0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                     0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
    return QColor(colours[number & 15]);
}

namespace {

QFont fitFont(QFont fixed, double largest, int width) {
    const QString line(AnsiScreenWidth, QLatin1Char('M'));
    for (double size = largest; size > MinimumScreenPointSize; size -= 0.25) {
        fixed.setPointSizeF(size);
        if (QFontMetricsF(fixed).horizontalAdvance(line) <= width)
            return fixed;
    }
    fixed.setPointSizeF(MinimumScreenPointSize);
    return fixed;
}

} // namespace

QFont screenFontFitting(QFont fixed, double largest, int width) {
    // Each size tried loads a font: the answer is kept for the pane's font
    // and width, which stay the same from one message to the next.
    struct Fitted {
        QString font;
        double largest = 0;
        int width = -1;
        QFont fitted;
    };
    static Fitted last;
    // A screen's cells are drawn one character each in a fixed pitch: no
    // kerning or ligature joins two cells, so the text is not shaped where
    // its script does not need it (Qt still shapes the scripts that do).
    // Each run of another colour is a run of its own, and shaping every one
    // of them took more than drawing the screen.
    fixed.setStyleStrategy(QFont::StyleStrategy(fixed.styleStrategy() | QFont::PreferNoShaping));
    const QString key = fixed.key();
    if (last.width == width && last.largest == largest && last.font == key)
        return last.fitted;
    last = {key, largest, width, fitFont(fixed, largest, width)};
    return last.fitted;
}

void fillAnsiDocument(QTextDocument& document, const QList<AnsiLine>& lines, const QFont& font) {
    document.clear();
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    // One edit: the layout is done once, not after every span.
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setBackground(Qt::black);
    cursor.setBlockFormat(block);
    // The formats of the 16 x 16 colour pairs, each made once.
    static const std::array<QTextCharFormat, 256> formats = [] {
        std::array<QTextCharFormat, 256> made;
        for (int i = 0; i < 256; ++i) {
            made[i].setForeground(pcScreenColour(i >> 4));
            made[i].setBackground(pcScreenColour(i & 15));
        }
        return made;
    }();
    bool first = true;
    for (const AnsiLine& line : lines) {
        if (!first)
            cursor.insertBlock(block);
        first = false;
        for (const AnsiSpan& span : line)
            cursor.insertText(
                span.text,
                formats[(span.look.shownForeground() & 15) << 4 | (span.look.background & 15)]);
    }
    cursor.endEditBlock();
}

} // namespace palvex

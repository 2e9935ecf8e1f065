/*
 * Checks the text on its way into the editor and out of it. editorOpeningText() cuts a text to the
 * limit and gives it plain line ends; storedText() wraps the lines, repeats quote markers and ends
 * each line with CR LF. The two must fit together: saving adds one last line end, and opening a
 * stored text takes it away again. The status fields are checked beside them.
 */
#include "writer/EditorText.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(EditorText, LongTextIsCutToTheLimitAndFillsEightyEightPercent) {
    const QString quote = QString(30000, QLatin1Char('x'));
    const QString shown = editorOpeningText(quote);
    EXPECT_EQ(shown.size(), 27000);
    // 27000 of 30720 is 87.9 percent, so the result is rounded and not cut down to 87.
    EXPECT_EQ(fillPercent(shown.size()), 88);
    EXPECT_EQ(fillPercent(0), 0);
    EXPECT_EQ(fillPercent(30720), 100);
}

TEST(EditorText, StoredLineEndsBecomeTheTextBoxsOwn) {
    EXPECT_EQ(editorOpeningText(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a\nb\n"));
    // A stored text gives back the line end its saving added.
    EXPECT_EQ(editorOpeningText(QStringLiteral("a\r\nb\r\n"), true), QStringLiteral("a\nb"));
    // Only one line end is taken away; an empty line typed at the end survives.
    EXPECT_EQ(editorOpeningText(QStringLiteral("a\r\n\r\n"), true), QStringLiteral("a\n"));
}

TEST(EditorText, StatusFields) {
    EXPECT_EQ(characterCountText(27000), QStringLiteral("Kirjaimia:  27000"));
    // The line index counts from 0 and is shown from 1, so 0 of 3 lines reads "1/3".
    EXPECT_EQ(lineFieldText(0, 3, 81), QStringLiteral("Rivi: 1/3 (81)"));
    // 80 is the longest length that is not marked; saved lines have a tighter limit of their own,
    // 79.
    EXPECT_FALSE(lineTooLong(80));
    EXPECT_TRUE(lineTooLong(81));
}

TEST(EditorText, LongLinesBreakAtBlanksAndLoseNoText) {
    const QString a69(69, u'a');
    struct Case {
        const char* name;
        QString line;
        int width;
        QString continuation;
        QString lines; // separated by "|"
    } cases[] = {
        {"fits", "kaksi sanaa  ", 13, {}, "kaksi sanaa  "},
        {"at the last blank", "yksi kaksi kolme neljä", 11, {}, "yksi kaksi|kolme neljä"},
        {"a blank right after the room", "yksi kaksi kolme", 10, {}, "yksi kaksi|kolme"},
        {"blanks at a break end no line", "yksi    kaksi   ", 6, {}, "yksi|kaksi"},
        {"an indented line", "   sisennys on tässä", 12, {}, "   sisennys|on tässä"},
        {"a word longer than the line is split", "ab " + a69 + "bc", 69, {}, "ab|" + a69 + "|bc"},
        {"the quote marker goes on", " MV> yksi kaksi kolme neljä viisi", 16, " MV> ",
         " MV> yksi kaksi| MV> kolme neljä| MV> viisi"},
        {"a marker of more than half the line is not repeated", "MV> ab kaksi", 7, "MV> ",
         "MV> ab|kaksi"},
        // Split in front of a colour code, not inside it.
        {"ANSI escape", "abcdefg\x1b[1;33mkeltainen", 10, {}, "abcdefg|\x1b[1;33mkel|tainen"},
    };
    // Blanks at a break are dropped, but a line that fits keeps those at its end. A repeated
    // marker counts in the width: " MV> kolme neljä" is exactly 16. At width 7 the four characters
    // of "MV> " are over half, so it is not repeated. A colour code counts too: its 7 characters
    // and "kel" fill the 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapLine(c.line, c.width, c.continuation).join(u'|').toStdString(),
                  c.lines.toStdString());
    }
}

TEST(EditorText, QuoteMarkers) {
    struct Case {
        QString line;
        QString marker;
    } cases[] = {
        {QStringLiteral(">teksti"), QStringLiteral(">")},
        {QStringLiteral("MV>teksti"), QStringLiteral("MV>")},
        {QStringLiteral(" MV> teksti"), QStringLiteral(" MV> ")},
        {QStringLiteral(">> teksti"), QStringLiteral(">> ")},
        {QStringLiteral("teksti > muu"), QString()},
        {QStringLiteral("\x1b[1m>"), QString()},
        {QString(), QString()},
    };
    // The marker is returned with the blanks around it, so it can be put as such in front of a
    // continued line. A ">" later in the text, or after an escape code, is none.
    for (const Case& c : cases)
        EXPECT_EQ(quoteMarker(c.line), c.marker) << c.line.toStdString();
}

// A paragraph typed as one line is sent in lines of at most 79 characters;
// the line ends typed stay, and every line is ended by CR LF.
TEST(EditorText, SavedLinesAreAtMostSeventyNineCharacters) {
    // Forty words, 269 characters when trimmed, which take four lines of at most 79.
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("sana%1 ").arg(i);
    const QString quote = QStringLiteral(">") + paragraph.trimmed();
    const QString text = paragraph.trimmed() + QStringLiteral("\n\nLyhyt \n") + quote;
    const QString stored = storedText(text);
    ASSERT_TRUE(stored.endsWith(QStringLiteral("\r\n")));
    // The last CR LF is cut off first; otherwise split() would give an empty eleventh line.
    QStringList lines = stored.chopped(2).split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        EXPECT_LE(line.size(), SentLineLength) << line.toStdString();
    // Four lines of the paragraph, the empty one at index 4, "Lyhyt " at 5 and four quoted lines
    // from 6 on.
    EXPECT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.indexOf(QString()), 4);
    EXPECT_EQ(lines[5], QStringLiteral("Lyhyt "));
    EXPECT_EQ(lines.mid(0, 4).join(u' '), paragraph.trimmed());
    QStringList quoted;
    for (const QString& line : lines.mid(6)) {
        EXPECT_TRUE(line.startsWith(u'>')) << line.toStdString();
        quoted << line.mid(1);
    }
    // With the marker taken off each line and a blank put back at each break, the paragraph is
    // whole again: wrapping lost nothing else.
    EXPECT_EQ(quoted.join(u' '), paragraph.trimmed());
    // Even an empty text is stored as one ended line.
    EXPECT_EQ(storedText(QString()), QStringLiteral("\r\n"));
}

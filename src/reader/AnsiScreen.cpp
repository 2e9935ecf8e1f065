#include "AnsiScreen.h"

#include <algorithm>

namespace palvex {

namespace {

constexpr char16_t Escape = 0x1B;
constexpr int ScreenRows = 25;

// An escape sequence found at a position: its parameters, its final
// character and where the text goes on after it. A control sequence is
// ESC "[", parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F and one
// final byte 0x40-0x7E; any other ESC takes the character after it along
// when that is 0x40-0x5F, as a terminal does.
struct Sequence {
    QList<int> numbers;
    char16_t final = 0;
    qsizetype end = 0;
};

char16_t codeOf(QChar c) {
    return c.unicode();
}
char16_t codeOf(char c) {
    return uchar(c);
}

template <typename Text> Sequence readSequence(const Text& text, qsizetype at) {
    Sequence sequence;
    const qsizetype size = text.size();
    qsizetype i = at + 1;
    const auto code = [&text](qsizetype index) { return codeOf(text[index]); };
    if (i >= size) {
        sequence.end = i;
        return sequence;
    }
    if (code(i) != u'[') {
        sequence.end = (code(i) >= 0x40 && code(i) <= 0x5F) ? i + 1 : i;
        return sequence;
    }
    ++i;
    int number = -1;
    for (; i < size && code(i) >= 0x30 && code(i) <= 0x3F; ++i) {
        const char16_t c = code(i);
        if (c >= u'0' && c <= u'9') {
            number = std::min((number < 0 ? 0 : number) * 10 + (c - u'0'), 9999);
        } else if (c == u';') {
            sequence.numbers.append(number);
            number = -1;
        }
    }
    sequence.numbers.append(number);
    while (i < size && code(i) >= 0x20 && code(i) <= 0x2F)
        ++i;
    if (i < size && code(i) >= 0x40 && code(i) <= 0x7E)
        sequence.final = code(i++);
    sequence.end = i;
    return sequence;
}

// The n-th number of a sequence; a missing or empty one is the default.
int numberAt(const Sequence& sequence, int index, int fallback) {
    if (index >= sequence.numbers.size() || sequence.numbers[index] < 0)
        return fallback;
    return sequence.numbers[index];
}

template <typename Text> Text removeSequences(const Text& text) {
    Text plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (codeOf(text[i]) == Escape) {
            i = readSequence(text, i).end;
            continue;
        }
        plain.append(text[i]);
        ++i;
    }
    return plain;
}

struct Cell {
    QChar character = QLatin1Char(' ');
    AnsiLook look;
};

// The screen the text is drawn on: rows grow as the cursor reaches them.
class Screen {
public:
    void write(QChar c) {
        if (m_column >= AnsiScreenWidth) { // the line is full: go on at the next
            m_column = 0;
            ++m_row;
        }
        Cell& cell = cellAt(m_row, m_column);
        cell.character = c;
        cell.look = m_look;
        ++m_column;
    }
    void tab() { m_column = std::min((m_column / 8 + 1) * 8, AnsiScreenWidth - 1); }
    void newLine() {
        m_column = 0;
        ++m_row;
        // A line end makes a line, even one that stays empty.
        while (m_rows.size() <= m_row)
            m_rows.append(QList<Cell>());
    }
    void carryOut(const Sequence& s) {
        // Only colours keep a full line's pending step to the next line.
        if (s.final != u'm')
            m_column = std::min(m_column, AnsiScreenWidth - 1);
        switch (s.final) {
        case u'm':
            setLook(s);
            break;
        case u'C':
            m_column = std::min(m_column + std::max(numberAt(s, 0, 1), 1), AnsiScreenWidth - 1);
            break;
        case u'D':
            m_column = std::max(m_column - std::max(numberAt(s, 0, 1), 1), 0);
            break;
        case u'A':
            m_row = std::max(m_row - std::max(numberAt(s, 0, 1), 1), 0);
            break;
        case u'B':
            m_row += std::max(numberAt(s, 0, 1), 1);
            break;
        case u'G':
            m_column = std::clamp(numberAt(s, 0, 1) - 1, 0, AnsiScreenWidth - 1);
            break;
        case u'H':
        case u'f':
            m_row = std::max(numberAt(s, 0, 1) - 1, 0);
            m_column = std::clamp(numberAt(s, 1, 1) - 1, 0, AnsiScreenWidth - 1);
            break;
        case u'K':
            eraseInLine(numberAt(s, 0, 0));
            break;
        case u's':
            m_savedRow = m_row;
            m_savedColumn = m_column;
            break;
        case u'u':
            m_row = m_savedRow;
            m_column = m_savedColumn;
            break;
        default: // clearing the screen, modes and the rest: nothing to draw
            break;
        }
        // A move below the text goes at most one screen further down.
        m_row = std::min<int>(m_row, int(m_rows.size()) + ScreenRows - 1);
    }
    QList<AnsiLine> lines() const {
        QList<AnsiLine> result;
        result.reserve(m_rows.size());
        for (const QList<Cell>& row : m_rows) {
            qsizetype used = row.size();
            // Blanks on the black background at a line's end are not part of it.
            while (used > 0 && row[used - 1].character == QLatin1Char(' ') &&
                   row[used - 1].look.background == 0)
                --used;
            AnsiLine line;
            for (qsizetype i = 0; i < used; ++i) {
                if (line.isEmpty() || !(line.last().look == row[i].look))
                    line.append(AnsiSpan{QString(), row[i].look});
                line.last().text.append(row[i].character);
            }
            result.append(line);
        }
        return result;
    }

private:
    Cell& cellAt(int row, int column) {
        while (m_rows.size() <= row)
            m_rows.append(QList<Cell>());
        QList<Cell>& cells = m_rows[row];
        while (cells.size() <= column)
            cells.append(Cell());
        return cells[column];
    }
    void setLook(const Sequence& s) {
        for (qsizetype i = 0; i < s.numbers.size(); ++i) {
            const int code = s.numbers[i] < 0 ? 0 : s.numbers[i];
            if (code == 0)
                m_look = AnsiLook();
            else if (code == 1)
                m_look.bold = true;
            else if (code == 22)
                m_look.bold = false;
            else if (code >= 30 && code <= 37)
                m_look.foreground = code - 30;
            else if (code == 39)
                m_look.foreground = AnsiLook().foreground;
            else if (code >= 40 && code <= 47)
                m_look.background = code - 40;
            else if (code == 49)
                m_look.background = 0;
            else if (code >= 90 && code <= 97)
                m_look.foreground = code - 90 + 8;
            else if (code >= 100 && code <= 107)
                m_look.background = code - 100 + 8;
            // Blinking, underlining and the rest have no look of their own here.
        }
    }
    void eraseInLine(int mode) {
        if (m_row >= m_rows.size())
            return;
        QList<Cell>& cells = m_rows[m_row];
        const qsizetype column = std::min<qsizetype>(m_column, cells.size());
        if (mode == 0)
            cells.resize(column);
        else if (mode == 1)
            std::fill(cells.begin(), cells.begin() + std::min(column + 1, cells.size()), Cell());
        else if (mode == 2)
            cells.clear();
    }

    QList<QList<Cell>> m_rows;
    AnsiLook m_look;
    int m_row = 0;
    int m_column = 0;
    int m_savedRow = 0;
    int m_savedColumn = 0;
};

} // namespace

QList<AnsiLine> renderAnsi(const QString& text) {
    Screen screen;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.unicode() == Escape) {
            const Sequence sequence = readSequence(text, i);
            screen.carryOut(sequence);
            i = sequence.end;
            continue;
        }
        ++i;
        if (c == QLatin1Char('\r')) {
            if (i < text.size() && text[i] == QLatin1Char('\n'))
                ++i;
            screen.newLine();
        } else if (c == QLatin1Char('\n')) {
            screen.newLine();
        } else if (c == QLatin1Char('\t')) {
            screen.tab();
        } else if (c.unicode() >= 0x20 && c.category() != QChar::Other_Control) {
            // DEL and the C1 controls of a Latin-1 text have nothing to draw.
            screen.write(c);
        }
    }
    return screen.lines();
}

bool hasAnsi(const QString& text) {
    return text.contains(QStringLiteral("\x1b["));
}

QString withoutAnsi(const QString& text) {
    return removeSequences(text);
}

QByteArray withoutAnsi(const QByteArray& text) {
    return removeSequences(text);
}

} // namespace palvex

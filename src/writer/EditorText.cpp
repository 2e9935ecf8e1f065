#include "EditorText.h"

#include <cmath>

namespace palvex {

QString editorOpeningText(const QString& text, bool stored) {
    QString shown = text;
    if (stored && shown.endsWith(QStringLiteral("\r\n")))
        shown.chop(2);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.size() > EditorTextLimit)
        shown.truncate(EditorTextLimit);
    return shown;
}

QString characterCountText(int length) {
    return QStringLiteral("Kirjaimia:  %1").arg(length);
}

int fillPercent(int length) {
    return static_cast<int>(std::lround(length * 100.0 / EditorFullLength));
}

QString lineFieldText(int caretLine, int lineCount, int caretLineLength) {
    return QStringLiteral("Rivi: %1/%2 (%3)")
        .arg(caretLine + 1)
        .arg(lineCount)
        .arg(caretLineLength);
}

bool lineTooLong(int caretLineLength) {
    return caretLineLength > EditorLineWarning;
}

QString storedText(const QStringList& shownLines) {
    QString text;
    for (const QString& line : shownLines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString unheldCharactersText(const QString& unheld) {
    return QStringLiteral("BBS:n merkistössä ei ole näitä merkkejä: %1\n\n"
                          "Viestiä ei talletettu. Korvaa merkit toisilla ja talleta uudelleen.")
        .arg(unheld);
}

} // namespace palvex

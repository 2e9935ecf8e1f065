/*
 * Turns a few escaped letters back into single bytes and a status byte into a Finnish word.
 */
#include "MessageText.h"

namespace palvex {

QByteArray decodeScandinavian(QByteArray text) {
    static const struct {
        const char* sequence;
        char letter;
    } letters[] = {{"=C4", '\xC4'}, {"=D6", '\xD6'}, {"=E4", '\xE4'}, {"=F6", '\xF6'},
                   {"=C5", '\xC5'}, {"=E5", '\xE5'}, {"=DC", '\xDC'}, {"=FC", '\xFC'}};
    for (const auto& l : letters)
        text.replace(l.sequence, QByteArray(1, l.letter));
    return text;
}

QByteArray statusWord(quint8 status) {
    QByteArray word = (status & 1) ? "Luettu" : "Uusi";
    // Later tests replace the word of earlier ones: status 5 (1 + 4) is first "Luettu", then
    // "Siirretty".
    if (status & 2)
        word = "Vastattu";
    if (status & 4)
        word = "Siirretty";
    if (status & 8)
        word = "Poistettu";
    return word;
}

} // namespace palvex

#pragma once

#include "packet/OmenMessageFile.h"

#include <QByteArray>

namespace palvex {

// The eight upper-case MIME sequences of the Scandinavian letters
// (=C4 =D6 =E4 =F6 =C5 =E5 =DC =FC) become their ISO 8859-1 letters;
// nothing else of MIME is interpreted.
QByteArray decodeScandinavian(QByteArray text);

// The status word of an index status byte: "Luettu" or "Uusi", replaced by
// "Vastattu", "Siirretty" and "Poistettu" in that order of precedence.
QByteArray statusWord(quint8 status);

} // namespace palvex

#pragma once

#include <QString>

namespace palvex {

// The size of a font as the settings file keeps it: points with a decimal
// point and a leading blank (" 10.5", " 9.75"), so that the lenient number
// parse reads it back whole. Rounded to hundredths: a size the font system
// gives as 10.4999 is stored as 10.5.
QString fontSizeText(double points);

// A colour 0x00BBGGRR as decimal text with a leading blank (" 16711680"),
// and back; anything outside the 24 colour bits is dropped.
QString colorText(quint32 color);
quint32 colorValue(const QString& text);

} // namespace palvex

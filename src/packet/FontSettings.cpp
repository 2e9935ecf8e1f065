/*
 * Turns font sizes and colours into the number texts of the settings file, and such colour texts
 * back into values.
 */
#include "FontSettings.h"

#include "platform/Units.h"

#include <cmath>

namespace palvex {

QString fontSizeText(double points) {
    return numberText(std::round(points * 100.0) / 100.0);
}

QString colorText(quint32 color) {
    return numberText(qint64(color & 0xFFFFFF));
}

quint32 colorValue(const QString& text) {
    return quint32(parseInteger(text)) & 0xFFFFFF;
}

} // namespace palvex

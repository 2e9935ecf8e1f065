/*
 * Converts between the program's values and their stored or displayed forms: numbers and text,
 * dates and day counts, twips and pixels. The parsers give 0 for text they cannot use instead of
 * reporting an error, so a caller cannot tell a bad number from a real zero.
 */
#include "Units.h"

#include <QDate>

#include <cmath>

namespace palvex {

QString numberText(qint64 value) {
    const QString digits = QString::number(value);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

QString numberText(double value) {
    // The shortest form that reads back as the same value.
    QString digits = QString::number(value, 'g', 15);
    // An exponent form is written out with six decimals instead: 0.00001 gives "1e-05" first and
    // ends as " 0.000010".
    if (digits.contains(QLatin1Char('e')))
        digits = QString::number(value, 'f', 6);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

double parseNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A sign or a point alone is no number, but ".5" and "5." are, since one digit on either side
    // is enough.
    if (!digits)
        return 0.0;
    // An exponent is part of a number too ("1E3"), but only when digits follow.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            ++j;
        if (j < n && text[j].isDigit()) {
            while (j < n && text[j].isDigit())
                ++j;
            // The end moves past the exponent once a digit is found; "1E" and "1E+" therefore read
            // as 1.
            i = j;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

qint64 parseInteger(const QString& text) {
    const double value = parseNumber(text);
    // Checked before the conversion, as a qint64 ends near 9.22e18 and rounding a larger value has
    // no defined result. Halves round away from zero: "2.5" gives 3, "-2.5" gives -3.
    if (value >= 9.0e18 || value <= -9.0e18)
        return 0;
    return static_cast<qint64>(std::llround(value));
}

static const QDate SerialEpoch(1899, 12, 30);

// Noon on 1 January 1900 is 2 days after the epoch plus half a day: 2.5.
double toDateSerial(const QDateTime& when) {
    const qint64 days = SerialEpoch.daysTo(when.date());
    const double fraction = when.time().msecsSinceStartOfDay() / 86400000.0;
    return static_cast<double>(days) + fraction;
}

QDateTime fromDateSerial(double serial) {
    // Floor keeps the time of day positive before the epoch too: -0.25 is day -1 plus 0.75, 18:00
    // on 29 December 1899.
    const double dayPart = std::floor(serial);
    const qint64 msecs = std::llround((serial - dayPart) * 86400000.0);
    QDateTime result(SerialEpoch.addDays(static_cast<qint64>(dayPart)), QTime(0, 0));
    return result.addMSecs(msecs);
}

QString dateSerialText(const QDateTime& when) {
    // Whole seconds are enough; ten decimals keep them exact.
    QString text = QString::number(toDateSerial(when), 'f', 10);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Rounds to whole pixels, so a round trip may shift a value: at 96 dpi 100 twips are 7 pixels, and
// those are 105 twips.
int twipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

int pixelsToTwips(int pixels, double dpi) {
    // The dpi is the divisor here; zero would leave nothing that can be rounded.
    if (dpi <= 0)
        return 0;
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

} // namespace palvex

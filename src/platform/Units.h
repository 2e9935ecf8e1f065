#pragma once

#include <QDateTime>
#include <QString>

namespace palvex {

// Numbers written as text carry a leading blank when they are not negative
// (" 5", "-1", " 9.75"); this is the form the settings file and the display use.
QString numberText(qint64 value);
QString numberText(double value);

// The lenient number parse used for every number read from text: leading
// blanks are skipped and reading stops at the first character that cannot
// continue a decimal number written with a point. "13,5" reads 13, "9.75"
// reads 9.75, "" and "abc" read 0, " 1215" reads 1215.
double parseNumber(const QString& text);
// The same, rounded to the nearest whole number.
qint64 parseInteger(const QString& text);

// Dates are day counts since 30 December 1899, the time of day as the fraction.
double toDateSerial(const QDateTime& when);
QDateTime fromDateSerial(double serial);
// The serial as decimal text with "." as the decimal point.
QString dateSerialText(const QDateTime& when);

// Twips are 1/1440 inch; dpi is the screen's logical DPI.
int twipsToPixels(int twips, double dpi);
int pixelsToTwips(int pixels, double dpi);

} // namespace palvex

/*
 * Counts elapsed time from readings of seconds since midnight, and writes the date panel's texts.
 * Each tick adds the whole seconds since the last reading, which then becomes the new reference,
 * so ticks must come in order and less than a day apart.
 */
#include "ElapsedClock.h"

#include "platform/FinnishDates.h"

#include <cmath>

namespace palvex {

ElapsedClock::ElapsedClock(double secondsSinceMidnight)
    : m_reference(std::round(secondsSinceMidnight)) {}

double ElapsedClock::secondsSinceMidnight(const QTime& time) {
    return time.msecsSinceStartOfDay() / 1000.0;
}

void ElapsedClock::tick(double t) {
    const double step = t - m_reference;
    // A smaller reading means a new day: from 86399 to 0.6 is 1 + 0.6, rounded to 2. The reference
    // becomes 1, rounded likewise, so fractions don't pile up as an error.
    if (step >= 0)
        m_elapsed += std::llround(step);
    else // midnight has passed
        m_elapsed += std::llround((86400 - m_reference) + t);
    m_reference = std::round(t);
}

static QString lastTwoDigits(qint64 value) {
    // Higher digits are cut off, so 100 hours show as "00".
    return (QLatin1Char('0') + QString::number(value)).right(2);
}

QString ElapsedClock::text() const {
    const qint64 hours = m_elapsed / 3600;
    const qint64 minutes = (m_elapsed % 3600) / 60;
    const qint64 seconds = m_elapsed % 60;
    return lastTwoDigits(hours) + QLatin1Char(':') + lastTwoDigits(minutes) + QLatin1Char(':') +
           lastTwoDigits(seconds);
}

int weekNumberHoldingJanuaryFirst(const QDate& date) {
    const QDate first(date.year(), 1, 1);
    // 1 January 2026 is a Thursday, offset 3: Sunday the 4th gives (3 + 3) / 7 + 1 = 1 and Monday
    // the 5th 2.
    const int offset = first.dayOfWeek() - 1; // days of week 1 before 1 January
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

QString datePanelText(const QDateTime& now) {
    return finnishShortWeekday(now.date()) + QLatin1Char(' ') + finnishShortDate(now.date());
}

QString dateHoverText(const QDateTime& now) {
    const QDate date = now.date();
    return finnishLongWeekday(date) + QLatin1Char(' ') + finnishLongDate(date) +
           QStringLiteral(". ") + QString::number(weekNumberHoldingJanuaryFirst(date)) +
           QStringLiteral(". vko, ") + QString::number(date.dayOfYear()) +
           QStringLiteral(". pvä. Klo: ") + finnishTime(now.time()) + QLatin1Char('.');
}

} // namespace palvex

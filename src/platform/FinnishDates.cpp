#include "FinnishDates.h"

#include <QLocale>

namespace palvex {

namespace {

const QLocale& finnish() {
    static const QLocale locale(QLocale::Finnish, QLocale::Finland);
    return locale;
}

} // namespace

// The weekday standing alone ("tiistai"), not in the form of a date phrase
// ("tiistaina").
QString finnishShortWeekday(const QDate& date) {
    return finnish().standaloneDayName(date.dayOfWeek(), QLocale::ShortFormat);
}

QString finnishLongWeekday(const QDate& date) {
    return finnish().standaloneDayName(date.dayOfWeek(), QLocale::LongFormat);
}

QString finnishShortDate(const QDate& date) {
    return finnish().toString(date, QStringLiteral("d.M.yyyy"));
}

QString finnishLongDate(const QDate& date) {
    // The month in the form a date takes ("joulukuuta", not "joulukuu").
    return finnish().toString(date, QStringLiteral("d. MMMM yyyy"));
}

QString finnishTime(const QTime& time) {
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString finnishShortTime(const QTime& time) {
    return time.toString(QStringLiteral("H:mm"));
}

} // namespace palvex

#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace palvex {

// The dates, weekday names and times the program shows, always in Finnish
// whatever the system's locale. Stamps stored in files keep formats of
// their own and do not come from here.

QString finnishShortWeekday(const QDate& date); // "ti"
QString finnishLongWeekday(const QDate& date);  // "tiistai"
QString finnishShortDate(const QDate& date);    // "22.12.2026"
QString finnishLongDate(const QDate& date);     // "22. joulukuuta 2026"
QString finnishTime(const QTime& time);         // "15:49:21"
QString finnishShortTime(const QTime& time);    // "15:49"

} // namespace palvex

/*
 * Checks the Finnish weekday, date and time texts while the default locale is set to US English,
 * so a function that leaned on the default would give other words or another order.
 */
#include "platform/FinnishDates.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace palvex;

TEST(FinnishDates, NamesAndFormatsAreFinnishWhateverTheSystemLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QDate date;
        const char* shortWeekday;
        const char* longWeekday;
        const char* shortDate;
        const char* longDate;
    } cases[] = {
        {QDate(2026, 12, 22), "ti", "tiistai", "22.12.2026", "22. joulukuuta 2026"},
        {QDate(2024, 1, 1), "ma", "maanantai", "1.1.2024", "1. tammikuuta 2024"},
        {QDate(2024, 2, 29), "to", "torstai", "29.2.2024", "29. helmikuuta 2024"},
        {QDate(2025, 6, 8), "su", "sunnuntai", "8.6.2025", "8. kesäkuuta 2025"},
        {QDate(2025, 3, 15), "la", "lauantai", "15.3.2025", "15. maaliskuuta 2025"},
    };
    for (const auto& c : cases) {
        const std::string at = c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(finnishShortWeekday(c.date), QString::fromUtf8(c.shortWeekday)) << at;
        EXPECT_EQ(finnishLongWeekday(c.date), QString::fromUtf8(c.longWeekday)) << at;
        EXPECT_EQ(finnishShortDate(c.date), QString::fromUtf8(c.shortDate)) << at;
        EXPECT_EQ(finnishLongDate(c.date), QString::fromUtf8(c.longDate)) << at;
    }
    EXPECT_EQ(finnishTime(QTime(15, 49, 21)), "15:49:21");
    // The hour has no leading zero, while minutes and seconds keep two digits.
    EXPECT_EQ(finnishTime(QTime(9, 5, 3)), "9:05:03");
    EXPECT_EQ(finnishShortTime(QTime(9, 5, 3)), "9:05");
    // The checks above are EXPECT, which carry on after a failure, so this line is reached and
    // later tests get the old default locale back.
    QLocale::setDefault(previous);
}

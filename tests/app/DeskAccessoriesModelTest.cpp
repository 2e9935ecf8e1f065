#include "app/AlarmClock.h"
#include "app/CalendarMonth.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(AlarmClock, IsDueFromTheMinuteItWasSetTo) {
    AlarmClock alarm;
    EXPECT_FALSE(alarm.due(QDateTime(QDate(2026, 5, 4), QTime(23, 59, 59))));
    alarm.set(QDate(2026, 5, 4), 7, 5);
    EXPECT_TRUE(alarm.pending());
    EXPECT_EQ(alarm.time(), QDateTime(QDate(2026, 5, 4), QTime(7, 5, 0)));
    EXPECT_FALSE(alarm.due(QDateTime(QDate(2026, 5, 4), QTime(7, 4, 59))));
    EXPECT_TRUE(alarm.due(QDateTime(QDate(2026, 5, 4), QTime(7, 5, 0))));
    // A tick that came late still raises it.
    EXPECT_TRUE(alarm.due(QDateTime(QDate(2026, 5, 5), QTime(0, 0, 1))));
    alarm.clear();
    EXPECT_FALSE(alarm.due(QDateTime(QDate(2026, 5, 4), QTime(8, 0, 0))));
}

TEST(CalendarMonth, DaysFallInTheirCellsSundayFirst) {
    const struct {
        int year, month;
        int firstCell; // the cell of day 1
        int days;
        int lastCell;
    } cases[] = {
        {2026, 8, 7, 31, 37},  // begins on a Saturday: the sixth row
        {2026, 5, 6, 31, 36},  // begins on a Friday: the sixth row too
        {2026, 2, 1, 28, 28},  // a Sunday-first February fills four rows
        {2024, 2, 5, 29, 33},  // leap year: the 29th
        {2023, 2, 4, 28, 31},  // not a leap year
        {2000, 2, 3, 29, 31},  // divisible by 400: a leap year
        {1900, 2, 5, 28, 32},  // divisible by 100 only: not one
        {2026, 11, 1, 30, 30}, // begins on a Sunday
        {2027, 1, 6, 31, 36},
    };
    for (const auto& c : cases) {
        const CalendarMonth month(c.year, c.month);
        const std::string at = std::to_string(c.year) + "-" + std::to_string(c.month);
        EXPECT_EQ(month.days(), c.days) << at;
        EXPECT_EQ(month.cellOfDay(1), c.firstCell) << at;
        EXPECT_EQ(month.cellOfDay(c.days), c.lastCell) << at;
        EXPECT_EQ(month.dayInCell(c.firstCell), 1) << at;
        EXPECT_EQ(month.dayInCell(c.firstCell - 1), 0) << at;
        EXPECT_EQ(month.dayInCell(c.lastCell + 1), 0) << at;
        EXPECT_EQ(month.dayInCell(CalendarMonth::Cells), c.lastCell == 42 ? c.days : 0) << at;
    }
}

TEST(CalendarMonth, FinnishNames) {
    EXPECT_EQ(CalendarMonth(2026, 1).title(), "Tammikuu, 2026");
    EXPECT_EQ(CalendarMonth(2026, 6).title(), "Kesäkuu, 2026");
    EXPECT_EQ(CalendarMonth(1999, 12).title(), "Joulukuu, 1999");
    EXPECT_EQ(CalendarMonth::monthName(7), "Heinäkuu");
    EXPECT_EQ(CalendarMonth::monthName(0), "???");
    EXPECT_EQ(CalendarMonth::monthName(13), "???");
    EXPECT_EQ(CalendarMonth::weekdayNames(),
              (QStringList{"Sun", "Maa", "Tii", "Kes", "Tor", "Per", "Lau"}));
}

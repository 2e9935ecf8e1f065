/*
 * Feeds chosen seconds of the day to ElapsedClock and fixed dates to the date texts, so that the
 * results do not depend on when the tests run.
 */
#include "app/ElapsedClock.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace palvex;

TEST(ElapsedClock, CountsAcrossMidnightWithoutAJump) {
    ElapsedClock clock(86398.0); // 23:59:58
    clock.tick(86399.0);
    // A reading smaller than the last one means a new day: 1 second to 86399, 1.4 over midnight
    // and 0.6 to 1.0 make 3.
    clock.tick(0.4); // midnight passed
    clock.tick(1.0);
    EXPECT_EQ(clock.elapsedSeconds(), 3);
    EXPECT_EQ(clock.text(), "00:00:03");
}

TEST(ElapsedClock, ShowsTwoDigitsOfEachField) {
    ElapsedClock clock(0);
    clock.tick(3600 + 5 * 60 + 9);
    EXPECT_EQ(clock.text(), "01:05:09");
    // Past 99 hours only the last two digits of the hours stand.
    ElapsedClock longRun(0);
    // Each round adds 43200 + 43199 + 1 = 86400 seconds, and its last tick at 0 is where the next
    // round starts.
    for (int day = 0; day < 5; ++day) {
        longRun.tick(43200);
        longRun.tick(86399);
        longRun.tick(0);
    }
    longRun.tick(3723); // 120 hours, then 1:02:03
    EXPECT_EQ(longRun.elapsedSeconds(), 5 * 86400 + 3723);
    EXPECT_EQ(longRun.text(), "21:02:03");
}

TEST(DateTexts, WeekNumberCountsFromTheWeekHoldingFirstJanuary) {
    EXPECT_EQ(weekNumberHoldingJanuaryFirst(QDate(2026, 1, 1)), 1); // a Thursday
    EXPECT_EQ(weekNumberHoldingJanuaryFirst(QDate(2026, 1, 4)), 1); // Sunday of that week
    EXPECT_EQ(weekNumberHoldingJanuaryFirst(QDate(2026, 1, 5)), 2);
    // Week 1 began on Monday 29 December 2025; 31 December 2026 is 367 days later, 52 full weeks
    // and 3 days, hence week 53.
    EXPECT_EQ(weekNumberHoldingJanuaryFirst(QDate(2026, 12, 31)), 53);

    // 3 February is day 31 + 3 = 34.
    const QString hover = dateHoverText(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6)));
    EXPECT_TRUE(hover.contains(". 6. vko, 34. pvä. Klo: ")) << hover.toStdString();
    EXPECT_TRUE(hover.endsWith('.'));
}

TEST(DateTexts, PanelAndHoverTextsAreFinnishOnAnEnglishSystem) {
    const QLocale previous;
    // The default locale belongs to the whole process, so it is put back at the end. The checks
    // are EXPECTs, which do not return early and skip that.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QDateTime at;
        const char* panel;
        const char* hover;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 22), QTime(15, 49, 21), Qt::UTC), "ti 22.12.2026",
         "tiistai 22. joulukuuta 2026. 52. vko, 356. pvä. Klo: 15:49:21."},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5)), "pe 1.1.2027",
         "perjantai 1. tammikuuta 2027. 1. vko, 1. pvä. Klo: 0:00:05."},
        {QDateTime(QDate(2024, 12, 31), QTime(9, 30, 0)), "ti 31.12.2024",
         "tiistai 31. joulukuuta 2024. 53. vko, 366. pvä. Klo: 9:30:00."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datePanelText(c.at), QString::fromUtf8(c.panel));
        EXPECT_EQ(dateHoverText(c.at), QString::fromUtf8(c.hover));
    }
    QLocale::setDefault(previous);
}

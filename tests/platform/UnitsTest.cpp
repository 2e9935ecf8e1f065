/*
 * Pins down the conversions between numbers, dates, screen units and their text forms. Parsing
 * accepts what the formatting functions write, including the leading blank, and stops quietly at
 * anything it cannot use. Date and pixel values are also converted there and back to show that
 * nothing is lost.
 */
#include "platform/Units.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(NumberText, NonNegativeNumbersCarryALeadingBlank) {
    EXPECT_EQ(numberText(qint64(5)), " 5");
    EXPECT_EQ(numberText(qint64(0)), " 0");
    EXPECT_EQ(numberText(qint64(-1)), "-1");
    EXPECT_EQ(numberText(9.75), " 9.75");
    EXPECT_EQ(numberText(-0.5), "-0.5");
}

TEST(NumberParse, IsLenient) {
    struct Case {
        const char* text;
        double value;
    };
    // Parsing takes the longest numeric start and ignores the rest: "13,5" stops at the comma and
    // gives 13, and "7e" drops the exponent that has no digits. Text without a number gives 0.
    const Case cases[] = {
        {"13,5", 13},
        {"9.75", 9.75},
        {"", 0},
        {"abc", 0},
        {" 1215", 1215},
        {"-1", -1},
        {" 0", 0},
        {"12abc", 12},
        {".5", 0.5},
        {"-", 0},
        {"1E3", 1000},
        {"7e", 7},
        {"  -3.25x", -3.25},
        {"16711680", 16711680},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseInteger("13,5"), 13);
    EXPECT_EQ(parseInteger(" 1215"), 1215);
    EXPECT_EQ(parseInteger("1E300"), 0); // too large for an integer: no overflow
}

TEST(DateSerial, CountsDaysSince30December1899WithTimeAsFraction) {
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    EXPECT_DOUBLE_EQ(toDateSerial(epoch), 0.0);
    const QDateTime noon(QDate(1900, 1, 1), QTime(12, 0));
    // From 30 December 1899 to 1 January 1900 is 2 days, and noon adds 0.5.
    EXPECT_DOUBLE_EQ(toDateSerial(noon), 2.5);
    EXPECT_DOUBLE_EQ(toDateSerial(QDateTime(QDate(2026, 12, 22), QTime(0, 0))), 46378.0);

    const QDateTime when(QDate(2026, 12, 22), QTime(18, 30, 15));
    // 18:30:15 is 66615 of 86400 seconds, a fraction a double cannot hold exactly, so converting
    // back must still land on the same second.
    EXPECT_EQ(fromDateSerial(toDateSerial(when)), when);
    EXPECT_EQ(fromDateSerial(parseNumber(dateSerialText(when))), when);
    // Unlike numberText, the serial's text has no leading blank.
    EXPECT_EQ(dateSerialText(noon), "2.5");
}

TEST(Twips, ConvertThroughTheLogicalDpi) {
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(15, 96), 1);
    EXPECT_EQ(pixelsToTwips(96, 96), 1440);
    EXPECT_EQ(pixelsToTwips(120, 120), 1440);
    // At 96 dpi a pixel is exactly 1440 / 96 = 15 twips, so 37 pixels become 555 twips and come
    // back as 37.
    for (int pixels : {0, 1, 37, 500, 1919})
        EXPECT_EQ(twipsToPixels(pixelsToTwips(pixels, 96), 96), pixels);
}

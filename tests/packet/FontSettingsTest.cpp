/*
 * Checks the text form in which font sizes and colours are kept. Both are written as decimal
 * numbers with a leading blank and must read back as the same value, apart from rounding noise and
 * bits above the colour.
 */
#include "packet/FontSettings.h"
#include "platform/Units.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(FontSettings, SizesAreWrittenSoThatTheyReadBackWhole) {
    const struct {
        double chosen;
        const char* written;
        double readBack;
    } cases[] = {
        {10.5, " 10.5", 10.5},
        {9.75, " 9.75", 9.75},
        {13, " 13", 13},
        {8.25, " 8.25", 8.25},
        // What a font system gives for 10.5 after a round trip through pixels.
        {10.499999999, " 10.5", 10.5},
        {72, " 72", 72},
    };
    for (const auto& c : cases) {
        const QString text = fontSizeText(c.chosen);
        EXPECT_EQ(text, c.written) << c.chosen;
        EXPECT_DOUBLE_EQ(parseNumber(text), c.readBack) << c.chosen;
    }
}

TEST(FontSettings, ColoursAsDecimalText) {
    EXPECT_EQ(colorText(16711680), " 16711680");
    EXPECT_EQ(colorText(0), " 0");
    EXPECT_EQ(colorText(0xFF0000FF), " 255"); // only the 24 colour bits
    // Reading accepts the number with or without its leading blank, and an empty text gives 0.
    EXPECT_EQ(colorValue(" 65280"), 65280u);
    EXPECT_EQ(colorValue("255"), 255u);
    EXPECT_EQ(colorValue(""), 0u);
}

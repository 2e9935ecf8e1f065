/*
 * Checks that SSPanel shows its caption until the flood bar is turned on, and then the percentage,
 * held between 0 and 100, as text and as bar width.
 */
#include "platform/ui/SSPanel.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(SSPanel, FloodBarShowsTheClampedPercentage) {
    SSPanel panel;
    panel.setCaption("Odota");
    panel.resize(210, 30);
    EXPECT_EQ(panel.shownText(), "Odota");
    EXPECT_EQ(panel.floodWidth(), 0);

    panel.setFloodShown(true);
    const int inner = panel.contentsRect().width();
    struct Case {
        int asked;
        int shown;
    };
    for (const Case& c : {Case{0, 0}, Case{25, 25}, Case{100, 100}, Case{140, 100}, Case{-5, 0}}) {
        panel.setFloodPercent(c.asked);
        EXPECT_EQ(panel.floodPercent(), c.shown);
        EXPECT_EQ(panel.shownText(), QString::number(c.shown) + "%");
        // Whole pixels, rounded down: an inner width of 206 at 25 % gives 5150 / 100 = 51.
        EXPECT_EQ(panel.floodWidth(), inner * c.shown / 100);
    }
}

// The fixed-pitch font of a drawn PC screen: the largest size, in quarter
// points, at which 80 columns fit the pane. The answer is kept from one
// message to the next; a pane of another width or another font gets its own.
#include "reader/ui/AnsiDocument.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

double screenWidth(const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(QString(AnsiScreenWidth, QLatin1Char('M')));
}

} // namespace

TEST(ScreenFont, IsTheLargestThatFitsForEachPaneAndFontAskedInTurn) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont other = fixed;
    other.setBold(true);
    struct Case {
        QFont font;
        double largest;
        int width;
    } cases[] = {
        {fixed, 12, 900}, {fixed, 12, 900}, {fixed, 12, 500}, {fixed, 12, 900},
        {fixed, 10, 900}, {other, 12, 500}, {fixed, 12, 500}, {fixed, 12, 100},
    };
    for (const Case& c : cases) {
        const QFont font = screenFontFitting(c.font, c.largest, c.width);
        const double size = font.pointSizeF();
        EXPECT_EQ(font.bold(), c.font.bold()) << c.width;
        EXPECT_LE(size, c.largest) << c.width;
        EXPECT_GE(size, MinimumScreenPointSize) << c.width;
        if (size > MinimumScreenPointSize) {
            EXPECT_LE(screenWidth(font), c.width) << c.width << " " << size;
        }
        if (size < c.largest) {
            QFont larger = c.font;
            larger.setPointSizeF(size + 0.25);
            EXPECT_GT(screenWidth(larger), c.width) << c.width << " " << size;
        }
    }
}

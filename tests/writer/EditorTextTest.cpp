#include "writer/EditorText.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(EditorText, LongTextIsCutToTheLimitAndFillsEightyEightPercent) {
    const QString quote = QString(30000, QLatin1Char('x'));
    const QString shown = editorOpeningText(quote);
    EXPECT_EQ(shown.size(), 27000);
    EXPECT_EQ(fillPercent(shown.size()), 88);
    EXPECT_EQ(fillPercent(0), 0);
    EXPECT_EQ(fillPercent(30720), 100);
}

TEST(EditorText, StoredLineEndsBecomeTheTextBoxsOwn) {
    EXPECT_EQ(editorOpeningText(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a\nb\n"));
    // A stored text gives back the line end its saving added.
    EXPECT_EQ(editorOpeningText(QStringLiteral("a\r\nb\r\n"), true), QStringLiteral("a\nb"));
    EXPECT_EQ(editorOpeningText(QStringLiteral("a\r\n\r\n"), true), QStringLiteral("a\n"));
}

TEST(EditorText, StatusFields) {
    EXPECT_EQ(characterCountText(27000), QStringLiteral("Kirjaimia:  27000"));
    EXPECT_EQ(lineFieldText(0, 3, 81), QStringLiteral("Rivi: 1/3 (81)"));
    EXPECT_FALSE(lineTooLong(80));
    EXPECT_TRUE(lineTooLong(81));
}

TEST(EditorText, EveryShownLineIsEndedByCrLf) {
    EXPECT_EQ(storedText({QStringLiteral("Hei "), QStringLiteral("sinä"), QString()}),
              QStringLiteral("Hei \r\nsinä\r\n\r\n"));
    EXPECT_EQ(storedText({QString()}), QStringLiteral("\r\n"));
}

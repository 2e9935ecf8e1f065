#include "reader/SavedMessage.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(SavedMessage, TheTextGoesOutWithCrLfInTheChosenSet) {
    const QString text = QString::fromUtf8("Hyvää\nyötä\r\n");
    const struct {
        int set;
        QByteArray bytes;
    } cases[] = {
        {7, "Hyv{{\r\ny|t{\r\n\r\n"},
        {8, "Hyv\x84\x84\r\ny\x94t\x84\r\n\r\n"},
        {9, "Hyv\xe4\xe4\r\ny\xf6t\xe4\r\n\r\n"},
        {0, "Hyv\xe4\xe4\r\ny\xf6t\xe4\r\n\r\n"}, // no choice yet: as shown
    };
    for (const auto& c : cases) {
        const BbsText saved = savedMessageBytes(text, c.set);
        EXPECT_TRUE(saved.ok()) << c.set;
        EXPECT_EQ(saved.text, c.bytes) << c.set;
    }
    // The euro sign has no place in the PC set: nothing is converted.
    const BbsText euro = savedMessageBytes(QString::fromUtf8("5 €"), 8);
    EXPECT_EQ(euro.unheld, QString::fromUtf8("€"));
    EXPECT_TRUE(euro.text.isEmpty());
}

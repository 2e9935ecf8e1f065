#include "platform/ui/FontDialog.h"
#include "platform/ui/QtDesktop.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

// The desktop's font dialog gives sizes with their fraction, as typed.
TEST(FontDialog, ASizeWithAFractionIsTheChoice) {
    const struct {
        const char* typed;
        double size;
    } cases[] = {{"10.5", 10.5}, {"9.75", 9.75}, {"12", 12}};
    for (const auto& c : cases) {
        QtDesktop desktop;
        FontChoice start{"Arial", 13, true, false, 16711680};
        onNextModal(
            [&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Fontti");
                auto* size = child<QDoubleSpinBox>(dialog, "FontSize");
                EXPECT_DOUBLE_EQ(size->value(), 13);
                EXPECT_TRUE(child<QCheckBox>(dialog, "FontBold")->isChecked());
                EXPECT_EQ(child<QFontComboBox>(dialog, "FontFamily")->currentText(), "Arial");
                size->setFocus();
                size->selectAll();
                for (const char* p = c.typed; *p; ++p)
                    QTest::keyClick(size, *p);
                QCheckBox* italic = child<QCheckBox>(dialog, "FontItalic");
                clickOn(italic, QPoint(4, italic->height() / 2));
                clickOn(child<QPushButton>(dialog, "buttonOk"));
            },
            "FontDialog");
        const std::optional<FontChoice> chosen = desktop.chooseFont(start);
        ASSERT_TRUE(chosen) << c.typed;
        EXPECT_DOUBLE_EQ(chosen->size, c.size) << c.typed;
        EXPECT_EQ(chosen->name, "Arial");
        EXPECT_TRUE(chosen->bold);
        EXPECT_TRUE(chosen->italic);
        EXPECT_EQ(chosen->color, 16711680u);
    }
}

TEST(FontDialog, CancelGivesNothing) {
    QtDesktop desktop;
    onNextModal([](QWidget* dialog) { clickOn(child<QPushButton>(dialog, "buttonCancel")); },
                "FontDialog");
    EXPECT_FALSE(desktop.chooseFont(FontChoice{"Courier", 9.75, false, false, 0}));
}

/*
 * Drives the font dialog of QtDesktop::chooseFont by keys and clicks and compares the returned
 * FontChoice with what was entered. chooseFont blocks while the dialog is open, so onNextModal
 * must be given its action before the call; the action closes the dialog and the call then
 * returns. Controls are found by object name and type, so a rename in the dialog has to be made
 * here too.
 */
#include "platform/ui/FontDialog.h"
#include "platform/ui/QtDesktop.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

// The desktop's font dialog gives sizes with their fraction, as typed.
TEST(FontDialog, ASizeWithAFractionIsTheChoice) {
    // Two sizes with a fraction and a whole one, so that neither form is forced on the other.
    const struct {
        const char* typed;
        double size;
    } cases[] = {{"10.5", 10.5}, {"9.75", 9.75}, {"12", 12}};
    for (const auto& c : cases) {
        QtDesktop desktop;
        // Only the size and italic are changed in the dialog; the name, bold and the colour must
        // come back as they are here.
        FontChoice start{"Arial", 13, true, false, 16711680};
        onNextModal(
            [&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Fontti");
                auto* size = child<QDoubleSpinBox>(dialog, "FontSize");
                EXPECT_DOUBLE_EQ(size->value(), 13);
                EXPECT_TRUE(child<QCheckBox>(dialog, "FontBold")->isChecked());
                EXPECT_EQ(child<QFontComboBox>(dialog, "FontFamily")->currentText(), "Arial");
                size->setFocus();
                // The typed size has to replace the 13 and not join it.
                size->selectAll();
                // Key by key, so the field also has to accept the unfinished texts on the way:
                // "1", "10", "10." and then "10.5".
                for (const char* p = c.typed; *p; ++p)
                    QTest::keyClick(size, *p);
                QCheckBox* italic = child<QCheckBox>(dialog, "FontItalic");
                // Near the left edge, where the check mark is: a check box can be wider than the
                // part of it that takes clicks.
                clickOn(italic, QPoint(4, italic->height() / 2));
                clickOn(child<QPushButton>(dialog, "buttonOk"));
            },
            "FontDialog");
        const std::optional<FontChoice> chosen = desktop.chooseFont(start);
        // ASSERT, because the lines below read the optional, which must not be done when it is
        // empty.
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
    // The optional itself is tested: Cancel gives no value, not the font the dialog started with.
    EXPECT_FALSE(desktop.chooseFont(FontChoice{"Courier", 9.75, false, false, 0}));
}

// Each access key reaches its own control: Alt+K the size, Alt+I the family
// and Alt+O the OK button, which closes the dialog with the choice.
TEST(FontDialog, EachAccessKeyReachesItsOwnControl) {
    QtDesktop desktop;
    onNextModal(
        [](QWidget* dialog) {
            // Shortcuts work only in the active window, so the keys must wait for it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            typeKey(Qt::Key_K, Qt::AltModifier);
            auto* size = child<QDoubleSpinBox>(dialog, "FontSize");
            EXPECT_TRUE(size->hasFocus());
            // With the old 10 selected, the digits 1 and 4 replace it and give the 14 expected
            // below.
            size->selectAll();
            for (Qt::Key digit : {Qt::Key_1, Qt::Key_4})
                typeKey(digit);
            typeKey(Qt::Key_I, Qt::AltModifier);
            EXPECT_TRUE(child<QFontComboBox>(dialog, "FontFamily")->lineEdit()->hasFocus());
            typeKey(Qt::Key_O, Qt::AltModifier);
        },
        "FontDialog");
    const std::optional<FontChoice> chosen = desktop.chooseFont(FontChoice{"Arial", 10, {}, {}, 0});
    ASSERT_TRUE(chosen);
    EXPECT_DOUBLE_EQ(chosen->size, 14);
    EXPECT_EQ(chosen->name, "Arial");
}

// The family field takes a family of the desktop or the stored name, in any
// letter case, and gives it as spelt there; other keys are refused, and OK
// waits while the field holds only the start of a name.
TEST(FontDialog, TheFamilyIsAnInstalledOneOrTheStoredName) {
    // Fonts differ between machines, so the test takes the first suitable family it finds and is
    // skipped when there is none.
    QString installed;
    for (const QString& family : QFontDatabase::families()) {
        // Letters and spaces only, so the name can be typed as plain key clicks. Names starting
        // with MS are passed over, since they would share their start with the stored "MS Sans
        // Serif" and blur what the cases show.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z ]+$"));
        if (plain.match(family).hasMatch() && !family.startsWith("MS", Qt::CaseInsensitive)) {
            installed = family;
            break;
        }
    }
    if (installed.isEmpty())
        GTEST_SKIP() << "no font family installed";
    // In the first case the keys are refused, so the selected stored name stays and OK remains
    // enabled. The second finds an installed family from its lower-case form. The third stops at
    // "ms sa", which is only the start of a name, and then types the whole name in mixed case.
    const struct {
        QString typed;
        QString partly; // typed first: OK waits
        QString name;
    } cases[] = {
        {"10.5", {}, "MS Sans Serif"},
        {installed.toLower(), {}, installed},
        {"ms sans SERIF", "ms sa", "MS Sans Serif"},
    };
    for (const auto& c : cases) {
        QtDesktop desktop;
        onNextModal(
            [&](QWidget* dialog) {
                QLineEdit* field = child<QFontComboBox>(dialog, "FontFamily")->lineEdit();
                auto* ok = child<QPushButton>(dialog, "buttonOk");
                field->setFocus();
                field->selectAll();
                // An empty text sends no keys, so the first two cases go straight on to the full
                // text.
                QTest::keyClicks(field, c.partly);
                if (!c.partly.isEmpty()) {
                    EXPECT_FALSE(ok->isEnabled()) << field->text().toStdString();
                }
                // Selected again, so that the full text replaces the partial one instead of
                // following it.
                field->selectAll();
                QTest::keyClicks(field, c.typed);
                EXPECT_TRUE(ok->isEnabled()) << field->text().toStdString();
                clickOn(ok);
            },
            "FontDialog");
        const std::optional<FontChoice> chosen =
            desktop.chooseFont(FontChoice{"MS Sans Serif", 10, {}, {}, 0});
        ASSERT_TRUE(chosen) << c.typed.toStdString();
        EXPECT_EQ(chosen->name, c.name) << c.typed.toStdString();
    }
}

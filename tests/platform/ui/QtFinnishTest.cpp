#include "platform/QtFinnish.h"
#include "platform/ui/QtDesktop.h"
#include "support/ui/ModalDriver.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QObject>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(QtFinnish, QtsDialogsSpeakFinnishAndTheMessageBoxesKeepTheirButtonNames) {
    QObject owner; // the translation goes when the test ends
    ASSERT_TRUE(installQtFinnish(&owner)) << "qt6-translations-l10n puuttuu";

    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList fileButtons;
    for (QAbstractButton* b : files.findChild<QDialogButtonBox*>()->buttons())
        fileButtons << b->text();
    fileButtons.sort();
    EXPECT_EQ(fileButtons, QStringList({"&Avaa", "Peru"})); // "&Open", "Cancel"

    // The texts of the system say "vastaa YES" and "Cancel peruuttaa".
    QtDesktop qt;
    Desktop& desktop = qt;
    QStringList boxButtons;
    onNextModal([&](QWidget* modal) {
        auto box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            boxButtons << b->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(desktop.messageBox("Jatketaanko?", MsgIcon::Question, MsgButtons::YesNoCancel),
              MsgAnswer::Cancel);
    boxButtons.sort();
    EXPECT_EQ(boxButtons, QStringList({"&No", "&Yes", "Cancel"}));

    QStringList inputButtons;
    onNextModal([&](QWidget* modal) {
        for (QAbstractButton* b : modal->findChild<QDialogButtonBox*>()->buttons())
            inputButtons << b->text();
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(desktop.inputBox("Nimi:"), std::nullopt);
    inputButtons.sort();
    EXPECT_EQ(inputButtons, QStringList({"Cancel", "OK"}));
}

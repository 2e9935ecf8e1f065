/*
 * Checks Qt's own dialogs with the Finnish translation installed: the button texts of the file
 * dialog, message box and input box, and the sizes, times and column widths of the file list. The
 * calls made through Desktop return only when their dialog closes, so each is preceded by
 * onNextModal(), whose callback reads the widgets and then closes the dialog from inside. What the
 * callback gathers in local lists is compared after the call returns.
 */
#include "platform/QtFinnish.h"
#include "platform/ui/QtDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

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
    // Sorted because the button box lays its buttons out in an order that depends on the
    // platform's style; "&" sorts before the letters.
    fileButtons.sort();
    EXPECT_EQ(fileButtons, QStringList({"&Avaa", "Peru"})); // "&Open", "Cancel"

    // The program's own texts say "vastaa YES" and "Cancel peruuttaa".
    QtDesktop qt;
    Desktop& desktop = qt;
    QStringList boxButtons;
    // Registered before messageBox() is called, as nothing after that call runs until the box
    // closes. The click on Cancel closes it and gives the answer expected below.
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
        // Rejecting the dialog must give no value at all, which the caller can tell from an empty
        // text that was accepted.
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(desktop.inputBox("Nimi:"), std::nullopt);
    inputButtons.sort();
    EXPECT_EQ(inputButtons, QStringList({"Cancel", "OK"}));
}

TEST(QtFinnish, TheFileDialogShowsFinnishSizesAndTimesInColumnsThatHoldThem) {
    QObject owner;
    installQtFinnish(&owner);
    EXPECT_EQ(QLocale().language(), QLocale::Finnish);

    QTemporaryDir dir;
    const QString packet = QDir(dir.path()).filePath("KELLARI.QWK");
    // 62259 / 1024 = 60.799, which the Finnish locale shows with two decimals and a comma as
    // "60,80".
    writeFile(packet, QByteArray(62259, 'q'));
    {
        QFile file(packet);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 25), QTime(7, 5)),
                                     QFileDevice::FileModificationTime));
    }
    // Qt's file dialog keeps its column widths in the user's settings: the
    // dialog opens here as on a first start.
    QTemporaryDir settings;
    // Holds for the whole process and for settings objects made after it, so it has to come before
    // the dialog is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QtDesktop qt;
    Desktop& desktop = qt;
    QStringList shown;
    onNextModal([&](QWidget* modal) {
        auto view = modal->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        // The dialog's file model reads the directory in the background, so the row is waited for
        // before its texts are read.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }));
        for (int column = 0; column < 4; ++column)
            shown << view->model()->index(0, column, view->rootIndex()).data().toString();
        // Every column holds its text whole, in a dialog of the size it opens
        // in on a desktop.
        modal->resize(620, 420);
        QCoreApplication::processEvents();
        // Item views keep this margin on both sides of a cell's text; a column only as wide as the
        // text would cut it short.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (int column = 0; column < 4; ++column)
            EXPECT_GE(view->header()->sectionSize(column),
                      view->fontMetrics().horizontalAdvance(shown[column]) + margins)
                << shown[column].toStdString();
        qobject_cast<QDialog*>(modal)->reject();
    });
    FileDialogRequest request;
    request.title = "Avaa uusi istunto";
    request.filter = "Omen ja QWK-tiedostot|OMEN*.* *.QWK";
    request.directory = dir.path();
    EXPECT_EQ(desktop.openFileName(request), QString());
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], "KELLARI.QWK");
    EXPECT_TRUE(shown[1].startsWith("60,80 ")) << shown[1].toStdString();
    EXPECT_EQ(shown[3], "25.12.2026 7:05");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

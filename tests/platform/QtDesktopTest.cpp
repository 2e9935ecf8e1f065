#include "platform/QtDesktop.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(QtDesktop, MessageBoxShowsTextIconButtonsAndTheProgramTitle) {
    QtDesktop qt;
    Desktop& desktop = qt;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // The handler must be in place before messageBox is called, since that call returns only once
    // the box is answered. It copies what it sees into the locals, so the checks can run after the
    // box has closed.
    onNextModal([&](QWidget* modal) {
        auto box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        box->button(QMessageBox::No)->click();
    });
    const MsgAnswer answer = desktop.messageBox(QString::fromUtf8("Tuhotaanko istunto?"),
                                                MsgIcon::Question, MsgButtons::YesNoCancel);
    EXPECT_EQ(answer, MsgAnswer::No);
    // No title was passed, so the box carries the program's own.
    EXPECT_EQ(title, ProgramTitle);
    EXPECT_EQ(text, QString::fromUtf8("Tuhotaanko istunto?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, 3);

    onNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
    });
    // A title given as the last argument takes the place of the program title.
    EXPECT_EQ(desktop.messageBox("x", MsgIcon::Stop, MsgButtons::OkCancel, "Hakemisto"),
              MsgAnswer::Cancel);
    EXPECT_EQ(title, "Hakemisto");
}

TEST(QtDesktop, InputBoxGivesTheTextOrNothingOnCancel) {
    QtDesktop qt;
    Desktop& desktop = qt;
    onNextModal([](QWidget* modal) {
        auto dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The third argument of inputBox is the text already in the field when the dialog opens.
        EXPECT_EQ(dialog->textValue(), "5");
        dialog->setTextValue("10");
        dialog->accept();
    });
    EXPECT_EQ(desktop.inputBox("Sekunteja:", "Selaus", "5"), std::optional<QString>("10"));
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // Cancelling gives nullopt, not the preset "5", so a caller can tell it from an accepted text.
    EXPECT_EQ(desktop.inputBox("Sekunteja:", "Selaus", "5"), std::nullopt);
}

TEST(QtDesktop, FilterTextBecomesQtFiltersInBothLetterCases) {
    // Each pattern with letters is listed in capitals and in lower case, so *.zip becomes "*.ZIP
    // *.zip"; *.* has no letters and stays single.
    EXPECT_EQ(QtDesktop::qtFilter("Paketit|*.zip;*.qwk|Kaikki|*.*"),
              "Paketit (*.ZIP *.zip *.QWK *.qwk);;Kaikki (*.*)");
    // Patterns may be separated by blanks as well as by semicolons.
    EXPECT_EQ(QtDesktop::qtFilter("Omen ja QWK-tiedostot|OMEN*.* *.QWK"),
              "Omen ja QWK-tiedostot (OMEN*.* omen*.* *.QWK *.qwk)");
}

#ifndef Q_OS_WIN
// Programs here have no extension: the program filter lists the executable
// files, under its own caption.
TEST(QtDesktop, TheProgramFilterShowsTheExecutableFiles) {
    EXPECT_EQ(QtDesktop::qtFilter("EXE -Files |*.EXE"), "EXE -Files (*)");

    QTemporaryDir dir;
    const QDir at(dir.path());
    writeFile(at.filePath("pvxzip"), "#!/bin/sh\n");
    // The owner's execute permission is what gets pvxzip into the list; lueminut.txt is written
    // without it.
    QFile::setPermissions(at.filePath("pvxzip"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(at.filePath("lueminut.txt"), "teksti\n");
    // This name matches *.EXE but the file is not executable, so it must stay out of the list.
    writeFile(at.filePath("VANHA.EXE"), "");
    at.mkdir("bin");

    QtDesktop qt;
    Desktop& desktop = qt;
    QStringList listed;
    QString caption;
    onNextModal([&](QWidget* modal) {
        auto dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->selectedNameFilter();
        auto view = dialog->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        // Waits for the two expected rows; the pause after it gives any unwanted row time to turn
        // up as well. If the rows never come, the comparison of listed at the end fails.
        QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; });
        QTest::qWait(200); // the directory is read in the background
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        auto name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, "pvxzip");
        // Return accepts the typed name, which closes the dialog and lets openFileName return.
        QTest::keyClick(name, Qt::Key_Return);
    });
    FileDialogRequest request;
    request.title = "Select Packer for Palvex";
    request.filter = "EXE -Files |*.EXE";
    request.directory = dir.path();
    request.mustExist = true;
    EXPECT_EQ(desktop.openFileName(request), at.filePath("pvxzip"));
    EXPECT_EQ(caption, "EXE -Files (*)");
    // Sorting makes the comparison independent of the order in the view. The folder bin is listed
    // too, as directories stay open to browsing.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"bin", "pvxzip"}));
}
#endif

TEST(ScriptedDesktop, RecordsCallsAndAnswersFromTheScript) {
    ScriptedDesktop scripted;
    Desktop& desktop = scripted;
    // Only one answer is scripted: the first box takes it, and the second falls back to Yes.
    scripted.answerMessage(MsgAnswer::No);
    EXPECT_EQ(desktop.messageBox("a", MsgIcon::Question, MsgButtons::YesNo, ""), MsgAnswer::No);
    EXPECT_EQ(desktop.messageBox("b", MsgIcon::Stop, MsgButtons::YesNo, ""), MsgAnswer::Yes);
    scripted.answerInput(std::nullopt);
    EXPECT_EQ(desktop.inputBox("p", "", "d"), std::nullopt);
    // With the script used up, the input box returns its preset text, as if the user had accepted
    // it unchanged.
    EXPECT_EQ(desktop.inputBox("p", "", "d"), std::optional<QString>("d"));
    EXPECT_EQ(desktop.openFileName({}), "");
    EXPECT_EQ(scripted.messages(), QStringList({"a", "b"}));
    EXPECT_EQ(scripted.calls()[0].title, ProgramTitle);
    {
        // BusyPointer raises the depth when constructed and lowers it when destroyed, so the inner
        // block has to end before the count is back at 0.
        BusyPointer busy(desktop);
        EXPECT_EQ(scripted.busyDepth(), 1);
    }
    EXPECT_EQ(scripted.busyDepth(), 0);
}

#include "platform/QtDesktop.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(QtDesktop, MessageBoxShowsTextIconButtonsAndTheProgramTitle) {
    QtDesktop qt;
    Desktop& desktop = qt;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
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
    EXPECT_EQ(title, ProgramTitle);
    EXPECT_EQ(text, QString::fromUtf8("Tuhotaanko istunto?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, 3);

    onNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
    });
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
        EXPECT_EQ(dialog->textValue(), "5");
        dialog->setTextValue("10");
        dialog->accept();
    });
    EXPECT_EQ(desktop.inputBox("Sekunteja:", "Selaus", "5"), std::optional<QString>("10"));
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(desktop.inputBox("Sekunteja:", "Selaus", "5"), std::nullopt);
}

TEST(QtDesktop, FilterTextBecomesQtFiltersInBothLetterCases) {
    EXPECT_EQ(QtDesktop::qtFilter("EXE -Files |*.EXE"), "EXE -Files (*.EXE *.exe)");
    EXPECT_EQ(QtDesktop::qtFilter("Paketit|*.zip;*.qwk|Kaikki|*.*"),
              "Paketit (*.ZIP *.zip *.QWK *.qwk);;Kaikki (*.*)");
}

TEST(ScriptedDesktop, RecordsCallsAndAnswersFromTheScript) {
    ScriptedDesktop scripted;
    Desktop& desktop = scripted;
    scripted.answerMessage(MsgAnswer::No);
    EXPECT_EQ(desktop.messageBox("a", MsgIcon::Question, MsgButtons::YesNo, ""), MsgAnswer::No);
    EXPECT_EQ(desktop.messageBox("b", MsgIcon::Stop, MsgButtons::YesNo, ""), MsgAnswer::Yes);
    scripted.answerInput(std::nullopt);
    EXPECT_EQ(desktop.inputBox("p", "", "d"), std::nullopt);
    EXPECT_EQ(desktop.inputBox("p", "", "d"), std::optional<QString>("d"));
    EXPECT_EQ(desktop.openFileName({}), "");
    EXPECT_EQ(scripted.messages(), QStringList({"a", "b"}));
    EXPECT_EQ(scripted.calls()[0].title, ProgramTitle);
    {
        BusyPointer busy(desktop);
        EXPECT_EQ(scripted.busyDepth(), 1);
    }
    EXPECT_EQ(scripted.busyDepth(), 0);
}

/*
 * Builds a modal picker whose widgets are made once in the constructor and refilled on each call
 * of pick(). The two button handlers store their result in m_choice before they close the dialog,
 * and pick() reads it once exec() has returned.
 */
#include "Sessions.h"

#include "platform/Desktop.h"
#include "platform/ui/DropDownList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

Sessions::Sessions(QWidget* mainWindow) : QDialog(mainWindow) {
    setObjectName(QStringLiteral("Sessions"));
    setWindowTitle(ProgramTitle);
    auto layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("Panel3D1"));
    m_prompt->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_prompt);

    m_list = new DropDownList(this);
    m_list->setObjectName(QStringLiteral("Combo1"));
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setMinimumWidth(260);
    layout->addWidget(m_list);

    auto buttons = new QHBoxLayout;
    auto ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto cancel = new QPushButton(QStringLiteral("&Ulos"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The result is the row index alone, so text typed into the edit field never reaches the
    // caller.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_choice = m_list->currentIndex();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_choice = -1;
        reject();
    });
}

int Sessions::pick(const QString& prompt, const QStringList& bbsNames, const QString& editText) {
    if (parentWidget())
        move(parentWidget()->pos());
    m_prompt->setText(prompt);
    m_list->clear();
    m_list->addItems(bbsNames);
    // The index is set before the edit text, because changing the index of an editable combo box
    // overwrites its line edit. With no names the index is -1, so OK then returns the same value
    // as cancelling.
    m_list->setCurrentIndex(bbsNames.isEmpty() ? -1 : 0);
    m_list->lineEdit()->setText(editText);
    // Each showing starts on the list, whichever button was used last.
    m_list->setFocus();
    // Escape and the window's close button run neither handler; without this reset they would
    // return the choice of the previous showing.
    m_choice = -1;
    exec();
    const int choice = m_choice;
    m_list->clear(); // the caller's list is emptied after every use
    return choice;
}

} // namespace palvex

/*
 * Lets the user pick a message from a drop-down list and reports it by number. The entries must
 * stand in message order, since the result is simply the selected row plus one. Entries are set
 * once, and each run of the dialog clears the old result before OK or leaving sets a new one.
 */
#include "PickSubject.h"

#include "writer/ui/OkExitButtons.h"

#include "platform/Desktop.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace palvex {

namespace {
const QString Prompt = QStringLiteral("Hiiri tai nuolinäppäimet.");
}

PickSubject::PickSubject(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PickSubject"));
    setWindowTitle(ProgramTitle);
    setModal(true);

    auto panel = new QLabel(QStringLiteral("  Hae viesti nimen tai aiheen perusteella"), this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    panel->setFont(font);

    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("Combo1"));
    m_list->setEditable(true);
    // Enter in the edit field must not add the typed text as a row without a message.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    // Tens of thousands of entries: the list's width is not measured from
    // them, and its popup takes every row as high as the first.
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_list->setMinimumContentsLength(60);
    m_list->setMaxVisibleItems(20);
    auto view = new QListView(m_list);
    view->setUniformItemSizes(true);
    m_list->setView(view);
    // setEntries casts the model back to this type, so the two must change together.
    m_list->setModel(new QStringListModel(m_list));

    QHBoxLayout* buttons =
        okExitButtons(this, QStringLiteral("Command2"), QStringLiteral("Command1"));
    buttons->insertStretch(0);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}

void PickSubject::setEntries(const QStringList& entries) {
    static_cast<QStringListModel*>(m_list->model())->setStringList(entries);
    // With no row current, OK gives -1 + 1 = 0, no message. Clearing the row also empties the
    // field, so the prompt is set after it.
    m_list->setCurrentIndex(-1);
    m_list->setEditText(Prompt);
}

int PickSubject::exec() {
    m_chosen = 0;
    m_list->setFocus();
    return QDialog::exec();
}

void PickSubject::accept() {
    // Stored before the base call ends exec.
    m_chosen = m_list->currentIndex() + 1;
    QDialog::accept();
}

void PickSubject::reject() {
    m_chosen = 0;
    QDialog::reject();
}

} // namespace palvex

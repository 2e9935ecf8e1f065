/*
 * Runs a dialog over a removal list in two views: one offers a candidate for adding, the other
 * shows the entries for removal. It opens in the adding view, and showEditingView() changes over
 * once the entries could be read. The buttons work on the list directly, and a failure is shown
 * while the dialog stays open. The combo box mirrors the list's order, because removeEntry() hands
 * its index to the list as the entry's position.
 */
#include "ListForm.h"

#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so the focused one would take Enter. Switched
    // off, Enter stays with the button setAddingButtons() chose.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The list and the desktop are kept as references and must outlive the dialog; the texts and the
// candidate are copied.
ListForm::ListForm(const ListFormTexts& texts, const RemovalList& list, Desktop& desktop,
                   const QString& bbsName, const QByteArray& candidate, QWidget* parent)
    : QDialog(parent), m_texts(texts), m_list(list), m_desktop(desktop), m_candidate(candidate) {
    setObjectName(texts.objectName);
    setWindowTitle(bbsName);
    setModal(true);

    m_frame = new QGroupBox(texts.addingFrame, this);
    m_frame->setObjectName(QStringLiteral("Frame3D1"));
    m_candidateLabel = new QLabel(QString::fromLatin1(candidate), m_frame);
    m_candidateLabel->setObjectName(QStringLiteral("Panel3D1"));
    m_candidateLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_candidateLabel->setMinimumWidth(420);
    m_entries = new QComboBox(m_frame);
    m_entries->setObjectName(QStringLiteral("Combo1"));
    m_entries->setMaxVisibleItems(20);
    m_entries->hide();
    auto inFrame = new QVBoxLayout(m_frame);
    inFrame->addWidget(m_candidateLabel);
    inFrame->addWidget(m_entries);

    m_add = button(this, texts.addCaption, "Command1");
    m_edit = button(this, QStringLiteral("&Muokkaa"), "Command2");
    m_remove = button(this, texts.removeCaption, "Command4");
    auto exit = button(this, QStringLiteral("&Ulos"), "Command3");
    m_add->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, &ListForm::addCandidate);
    connect(m_edit, &QPushButton::clicked, this, &ListForm::showEditingView);
    connect(m_remove, &QPushButton::clicked, this, &ListForm::removeEntry);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_edit);
    buttons->addWidget(exit);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    setAddingButtons(true);
}

void ListForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

// Of adding and removing only one is offered at a time, and the one shown also takes Enter.
void ListForm::setAddingButtons(bool adding) {
    m_add->setVisible(adding);
    m_remove->setVisible(!adding);
    (adding ? m_add : m_remove)->setDefault(true);
}

void ListForm::showFailure(const FileResult& result) {
    m_desktop.messageBox(result.error, MsgIcon::Exclamation);
}

// Only a successful addition closes the dialog. After the other outcomes it stays open with the
// same candidate, so the user can still go on to the editing view.
void ListForm::addCandidate() {
    const ListAddition added = m_list.add(m_candidate);
    switch (added.outcome) {
    case ListAddition::Added:
        accept();
        return;
    case ListAddition::AlreadyListed:
        m_desktop.messageBox(alreadyListedText(QString::fromLatin1(m_candidate)),
                             MsgIcon::Information);
        return;
    case ListAddition::TooLong:
        m_desktop.messageBox(QStringLiteral("Aihe on liian pitkä."), MsgIcon::Information);
        return;
    case ListAddition::Failed:
        showFailure({added.error});
        return;
    }
}

bool ListForm::fillList() {
    // Cleared before reading, so that a failed read leaves no old entries whose positions could
    // still be removed.
    m_entries->clear();
    const FileValue<QList<QByteArray>> read = m_list.entries();
    if (!read.ok()) {
        showFailure(read);
        return false;
    }
    for (const QByteArray& entry : read.value)
        m_entries->addItem(QString::fromLatin1(entry));
    // Filling an empty box can select its first item. Index -1 undoes that: the placeholder shows,
    // and removeEntry() can tell that nothing was chosen.
    m_entries->setCurrentIndex(-1);
    return true;
}

void ListForm::showEditingView() {
    setAddingButtons(false);
    // The buttons are switched already, so both early returns must switch them back. The frame and
    // the label change only after the entries are in.
    if (!m_list.exists()) {
        m_desktop.messageBox(m_texts.missingFile, MsgIcon::Information);
        setAddingButtons(true);
        return;
    }
    if (!fillList()) {
        setAddingButtons(true);
        return;
    }
    m_frame->setTitle(m_texts.editingFrame);
    m_candidateLabel->clear();
    m_candidateLabel->hide();
    m_entries->show();
    m_entries->setPlaceholderText(m_texts.pickPrompt);
    m_entries->setFocus();
}

void ListForm::removeEntry() {
    const int k = m_entries->currentIndex();
    if (k < 0) {
        // Without an entry chosen the whole list would go: only on the
        // user's word.
        const MsgAnswer answer =
            m_desktop.messageBox(QStringLiteral("Tyhjennetäänkö koko luettelo?"), MsgIcon::Question,
                                 MsgButtons::OkCancel, m_texts.editingFrame, MsgAnswer::Cancel);
        if (answer != MsgAnswer::Ok)
            return;
        if (const FileResult removed = m_list.removeAll(); !removed.ok()) {
            showFailure(removed);
            return;
        }
        m_entries->clear();
        return;
    }
    // k counts from 0 in the order fillList() added the entries: with A, B and C listed and B
    // chosen, k is 1.
    if (const FileResult removed = m_list.remove(k); !removed.ok()) {
        showFailure(removed);
        return;
    }
    if (m_texts.closeWhenEmptied && !m_list.exists()) {
        accept();
        return;
    }
    // After a removal the later entries have moved up by one, so the box is filled anew before
    // another index is used. This also drops the choice: pressing the button again without a pick
    // asks about the whole list.
    fillList();
    m_entries->setPlaceholderText(m_texts.removedPrompt);
}

} // namespace palvex

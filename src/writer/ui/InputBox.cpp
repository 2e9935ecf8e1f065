/*
 * Asks for one line of text and can fetch a name from the Users dialog instead. exec() clears
 * m_result, accept() fills it from the text box, and cancel() empties both. A search ends the
 * inner QDialog::exec() with a code of its own, after which the loop in exec() opens Users and
 * shows the box again.
 */
#include "InputBox.h"

#include "Users.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

InputBox::InputBox(const OpenSession& session, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_session(session), m_desktop(desktop) {
    setObjectName(QStringLiteral("inputpoksi"));
    setModal(true);

    m_prompt = new QLabel(QStringLiteral("Please Enter"), this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("textBox"));
    auto ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ok->setDefault(true);
    auto cancelButton = new QPushButton(QStringLiteral("&Peruuta"), this);
    cancelButton->setObjectName(QStringLiteral("buttonCancel"));
    m_search = new QPushButton(QStringLiteral("&Etsi"), this);
    m_search->setObjectName(QStringLiteral("buttonSearch"));

    // QDialog::accept is virtual, so this runs InputBox::accept(), which stores the text before
    // closing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &InputBox::cancel);
    connect(m_search, &QPushButton::clicked, this, [this]() { done(SearchRequested); });

    auto buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_search);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

void InputBox::setPrompt(const QString& prompt) {
    m_prompt->setText(prompt);
}
void InputBox::setText(const QString& text) {
    m_text->setText(text);
}
void InputBox::setSearchVisible(bool visible) {
    m_search->setVisible(visible);
}

int InputBox::exec() {
    m_result.clear();
    for (;;) {
        m_text->setFocus();
        const int code = QDialog::exec();
        // SearchRequested must differ from the accepted and rejected codes, since every other code
        // ends the loop.
        if (code != SearchRequested)
            return code;
        // done() has hidden this box, so Users gets the box's parent as its own. A search that is
        // cancelled or gives no name leaves the typed text as it was.
        Users users(m_session, m_desktop, parentWidget());
        if (users.exec() == QDialog::Accepted && !users.chosenName().isEmpty())
            m_text->setText(users.chosenName());
    }
}

void InputBox::accept() {
    m_result = m_text->text();
    QDialog::accept();
}

void InputBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

void InputBox::keyPressEvent(QKeyEvent* event) {
    // Handled here so that Esc empties the text as the cancel button does; QDialog alone would
    // only reject.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InputBox::cancel() {
    m_text->clear();
    m_result.clear();
    reject();
}

} // namespace palvex

#include "Finditem.h"

#include "writer/ui/OkExitButtons.h"

#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

Finditem::Finditem(const QString& searchText, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop), m_searchText(searchText) {
    setObjectName(QStringLiteral("finditem"));
    setWindowTitle(ProgramTitle);
    setModal(true);

    auto panel = new QLabel(QStringLiteral("Kirjoita etsittävä teksti"), this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    m_text = new QLineEdit(searchText, this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->selectAll();

    auto frame = new QGroupBox(QStringLiteral("Valitse suunta"), this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    m_forward = new QRadioButton(QStringLiteral("&Eteenpäin"), frame);
    m_forward->setObjectName(QStringLiteral("Option3D1"));
    m_forward->setChecked(true);
    m_backward = new QRadioButton(QStringLiteral("&Taakse"), frame);
    m_backward->setObjectName(QStringLiteral("Option3D2"));
    auto options = new QHBoxLayout(frame);
    options->addWidget(m_forward);
    options->addWidget(m_backward);

    QHBoxLayout* buttons =
        okExitButtons(this, QStringLiteral("Command2"), QStringLiteral("Command1"));
    buttons->insertStretch(0);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_text);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Wide enough for its title and a search text of a few words.
    setMinimumWidth(360);
    m_text->setFocus();
}

void Finditem::setForward(bool forward) {
    (forward ? m_forward : m_backward)->setChecked(true);
}

bool Finditem::forward() const {
    return m_forward->isChecked();
}

void Finditem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

void Finditem::accept() {
    m_searchText = m_text->text();
    QDialog::accept();
}

void Finditem::reject() {
    m_searchText.clear();
    QDialog::reject();
}

} // namespace palvex

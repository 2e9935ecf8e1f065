/*
 * Lets the user pick one of three character sets while the caption shows the BBS's name read
 * through the current choice. The radio buttons hold the tentative choice, and m_flags changes
 * only in accept, so closing the window otherwise leaves the given flags.
 */
#include "Skandit.h"

#include "OkExitButtons.h"

#include "packet/Charsets.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

Skandit::Skandit(const CharsetFlags& flags, const QString& bbsName, Desktop& desktop,
                 QWidget* parent)
    : QDialog(parent), m_bbsName(bbsName), m_flags(flags), m_desktop(desktop) {
    setObjectName(QStringLiteral("Skandit"));
    setModal(true);

    auto panel = new QLabel(QStringLiteral("Skandinaavinen merkistö"), this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    m_iso = new QRadioButton(QStringLiteral("&ISO"), this);
    m_iso->setObjectName(QStringLiteral("optionIso"));
    m_ibm = new QRadioButton(QStringLiteral("I&BM"), this);
    m_ibm->setObjectName(QStringLiteral("optionIbm"));
    m_sf7 = new QRadioButton(QStringLiteral("&SF7"), this);
    m_sf7->setObjectName(QStringLiteral("optionSf7"));
    m_ibm->setChecked(true);

    auto options = new QHBoxLayout;
    options->addWidget(m_iso);
    options->addWidget(m_ibm);
    options->addWidget(m_sf7);
    QHBoxLayout* buttons = okExitButtons(this);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(options);
    layout->addLayout(buttons);

    // Connected after the initial setChecked, so the first caption needs the direct call below.
    // Afterwards a change of set signals twice, for the button released and the one pressed.
    for (QRadioButton* option : {m_iso, m_ibm, m_sf7})
        connect(option, &QRadioButton::toggled, this, &Skandit::showCaption);
    showCaption();
}

// The buttons exclude each other, so one flag is true and the other two false.
CharsetFlags Skandit::selected() const {
    CharsetFlags flags;
    flags.set9 = m_iso->isChecked();
    flags.set8 = m_ibm->isChecked();
    flags.set7 = m_sf7->isChecked();
    return flags;
}

void Skandit::showCaption() {
    setWindowTitle(shownBbsName(selected(), m_bbsName));
}

void Skandit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

// Pressing OK at once replaces the given flags: given set7, the result is set8.
void Skandit::accept() {
    m_flags = selected();
    QDialog::accept();
}

} // namespace palvex

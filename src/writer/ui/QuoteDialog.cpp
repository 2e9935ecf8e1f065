/*
 * Asks for a quoting style and, on OK, stores it for one BBS in the settings file. The radio
 * buttons hold the state: quoteInitials() reads them directly, both for accept and for the caller
 * after the window has closed.
 */
#include "QuoteDialog.h"

#include "OkExitButtons.h"

#include "packet/IniFile.h"
#include "platform/Desktop.h"
#include "platform/Units.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

QuoteDialog::QuoteDialog(bool quoteInitials, const QString& baseDir, const QString& bbsName,
                         Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_baseDir(baseDir), m_bbsName(bbsName), m_desktop(desktop) {
    setObjectName(QStringLiteral("quote"));
    setWindowTitle(QStringLiteral("Lainaus"));
    setModal(true);

    auto panel = new QLabel(QStringLiteral("Valitse lainaustyyli"), this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    // Both radio buttons have the dialog as parent, which makes them exclusive without a button
    // group. Only this one is kept as a member, since the other is its opposite.
    m_initials = new QRadioButton(QStringLiteral("MV>"), this);
    m_initials->setObjectName(QStringLiteral("optionInitials"));
    auto plain = new QRadioButton(QStringLiteral(">"), this);
    plain->setObjectName(QStringLiteral("optionPlain"));
    (quoteInitials ? m_initials : plain)->setChecked(true);

    auto options = new QHBoxLayout;
    options->addWidget(m_initials);
    options->addWidget(plain);
    QHBoxLayout* buttons = okExitButtons(this);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(options);
    layout->addLayout(buttons);
}

bool QuoteDialog::quoteInitials() const {
    return m_initials->isChecked();
}

void QuoteDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

// A failed write is reported, but the dialog still closes as accepted, so the chosen style can be
// used even when it was not saved.
void QuoteDialog::accept() {
    // Booleans are stored as "-1" and " 0".
    IniFile ini = settingsFile(m_baseDir);
    if (!ini.write(m_bbsName, SettingsNames::QuoteInitials,
                   numberText(qint64(quoteInitials() ? -1 : 0))))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Exclamation);
    QDialog::accept();
}

} // namespace palvex

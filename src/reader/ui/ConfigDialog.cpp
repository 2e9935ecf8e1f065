/*
 * Lets the user pick a font with its text colour, or a background colour, and stores the pick. OK
 * runs accept(), which opens the desktop's chooser for the selected option, starting from what the
 * pane shows now. A pick goes to the pane first and then through write() into the settings section
 * named after the BBS. A cancelled chooser changes neither.
 */
#include "ConfigDialog.h"

#include "packet/FontSettings.h"
#include "packet/IniFile.h"
#include "packet/OpenSession.h"
#include "platform/Desktop.h"
#include "writer/ui/OkExitButtons.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

namespace Names = SettingsNames;

// The stored number holds red in its lowest byte, then green, then blue: 0x0000FF is pure red.
// Bits above the third byte are ignored.
QColor fromStored(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The inverse of fromStored(), with alpha dropped: red 255, green 128, blue 0 gives 0x0080FF.
quint32 toStored(const QColor& color) {
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

QString flagText(bool on) {
    return on ? Names::BoolTrue : QStringLiteral(" 0");
}

} // namespace

ConfigDialog::ConfigDialog(const OpenSession& session, Desktop& desktop, QPlainTextEdit* pane,
                           QWidget* parent)
    : QDialog(parent), m_session(session), m_desktop(desktop), m_pane(pane) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("Alustukset"));
    auto panel = new QGroupBox(QStringLiteral("Valitse alustuskohde"), this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    m_fonts = new QRadioButton(QStringLiteral("&Fontit ja niiden värit"), panel);
    m_fonts->setObjectName(QStringLiteral("Option1"));
    m_fonts->setChecked(true);
    auto backgrounds = new QRadioButton(QStringLiteral("&Taustavärit"), panel);
    backgrounds->setObjectName(QStringLiteral("Option2"));
    auto options = new QVBoxLayout(panel);
    options->addWidget(m_fonts);
    options->addWidget(backgrounds);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(okExitButtons(this));
}

// The dialog closes as accepted even when the chooser was cancelled or the settings could not be
// written.
void ConfigDialog::accept() {
    if (m_fonts->isChecked())
        chooseFont();
    else
        chooseBackground();
    QDialog::accept();
}

// Esc and the window's close button end here too, so they also leave the answer 3.
void ConfigDialog::reject() {
    DialogAnswer = 3;
    QDialog::reject();
}

void ConfigDialog::chooseFont() {
    const QFont current = m_pane->font();
    FontChoice start;
    start.name = current.family();
    start.size = current.pointSizeF();
    start.bold = current.bold();
    start.italic = current.italic();
    start.color = toStored(m_pane->palette().color(QPalette::Text));
    const std::optional<FontChoice> chosen = m_desktop.chooseFont(start);
    if (!chosen)
        return;
    QFont font(chosen->name);
    font.setPointSizeF(chosen->size);
    font.setBold(chosen->bold);
    font.setItalic(chosen->italic);
    m_pane->setFont(font);
    // Changing a copy of the pane's own palette keeps its other colours, the background among
    // them.
    QPalette p = m_pane->palette();
    p.setColor(QPalette::Text, fromStored(chosen->color));
    m_pane->setPalette(p);
    write({{Names::FontName.name, chosen->name},
           {Names::FontSize.name, fontSizeText(chosen->size)},
           {Names::FontItalic.name, flagText(chosen->italic)},
           {Names::FontBold.name, flagText(chosen->bold)},
           {Names::ForeColor.name, colorText(chosen->color)}});
}

void ConfigDialog::chooseBackground() {
    const std::optional<quint32> chosen =
        m_desktop.chooseColor(toStored(m_pane->palette().color(QPalette::Base)));
    if (!chosen)
        return;
    QPalette p = m_pane->palette();
    p.setColor(QPalette::Base, fromStored(*chosen));
    m_pane->setPalette(p);
    write({{Names::BackColor.name, colorText(*chosen)}});
}

// The pane already has the new look by now: a failed write brings a message, and the pane keeps
// the choice.
void ConfigDialog::write(const QList<QPair<QString, QString>>& values) {
    IniFile ini = settingsFile(m_session.baseDir());
    if (!ini.write(m_session.bbsName(), values))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
}

} // namespace palvex

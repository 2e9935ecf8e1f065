/*
 * Builds a modal, resizable window that shows one text read-only in a fixed-pitch font, with a
 * menu whose one entry closes it.
 */
#include "Nfiles.h"

#include "platform/ui/MenuTable.h"

#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace palvex {

Nfiles::Nfiles(const QString& title, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("nfiles"));
    setWindowTitle(title);
    setModal(true);
    setSizeGripEnabled(true);

    auto bar = new QMenuBar(this);
    buildMenuBar(bar, {{"filemenu", "&File", {{"exit", "E&xit", "", [this] { close(); }}}}});

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    // Must follow setReadOnly, which sets the interaction flags itself and would drop the
    // selection by keyboard.
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Unwrapped lines keep columns made with blanks in their places.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont terminal(QStringLiteral("Terminal"));
    terminal.setStyleHint(QFont::TypeWriter);
    terminal.setFixedPitch(true);
    // A QFont is only a request; QFontInfo tells what the system really gives. If the substitute
    // for Terminal is not fixed-pitch, the system's own fixed font is taken.
    if (!QFontInfo(terminal).fixedPitch()) {
        terminal = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        terminal.setFixedPitch(true);
    }
    m_text->setFont(terminal);
    m_text->setPlainText(text);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addWidget(m_text);
    resize(640, 480);
}

} // namespace palvex

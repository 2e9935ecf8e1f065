#include "Qwk2Omen.h"

#include "packet/ProgramState.h"
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace palvex {

QWK2Omen::QWK2Omen(ProgramState& state, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_state(state), m_desktop(desktop), m_panel(new QProgressBar(this)) {
    setObjectName(QStringLiteral("QWK2Omen"));
    setWindowTitle(QStringLiteral("QWK -> Omen. Odota..."));
    m_panel->setObjectName(QStringLiteral("Panel3D1"));
    m_panel->setRange(0, 100);
    m_panel->setValue(0);
    m_panel->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    // At the main window's top-left corner.
    if (parent)
        move(parent->frameGeometry().topLeft());
}

void QWK2Omen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &QWK2Omen::convert);
    }
}

void QWK2Omen::convert() {
    QwkConversionProgress progress;
    progress.producerFound = [this](const QByteArray& producer) {
        setWindowTitle(windowTitle() + QStringLiteral(" (") + QString::fromLatin1(producer) +
                       QStringLiteral(")"));
    };
    progress.percentDone = [this](int percent) {
        m_panel->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    {
        BusyPointer busy(m_desktop);
        m_outcome = convertQwkPacket(m_state.BaseDir, m_state.SessionId, progress);
    }
    if (!m_outcome.ok()) {
        m_desktop.messageBox(m_outcome.error, MsgIcon::Stop, MsgButtons::Ok);
        reject();
        return;
    }
    // A packet cut short was read as far as it goes; the user learns what is missing.
    if (!m_outcome.note.isEmpty())
        m_desktop.messageBox(m_outcome.note, MsgIcon::Exclamation, MsgButtons::Ok);
    m_state.BbsName = QString::fromLatin1(m_outcome.bbsName);
    accept();
}

} // namespace palvex

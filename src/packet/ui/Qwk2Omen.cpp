#include "Qwk2Omen.h"

#include "packet/ProgramState.h"
#include "platform/Desktop.h"
#include "platform/ProgressPacing.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace palvex {

QWK2Omen::QWK2Omen(ProgramState& state, QString sessionId, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_state(state), m_sessionId(std::move(sessionId)), m_desktop(desktop),
      m_panel(new QProgressBar(this)) {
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

int QWK2Omen::exec() {
    setResult(QDialog::Rejected);
    convert();
    hide();
    return result();
}

void QWK2Omen::convert() {
    ProgressPacing pacing;
    // A shown bar repaints at once when its value changes: it is set only
    // when the window is drawn, and at the end.
    const auto paced = [this, &pacing](int percent) {
        if (!pacing.due(isVisible())) {
            if (percent >= 100)
                m_panel->setValue(percent);
            return;
        }
        m_panel->setValue(percent);
        if (!isVisible()) {
            setWindowModality(Qt::ApplicationModal);
            show();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QwkConversionProgress progress;
    progress.producerFound = [this](const QByteArray& producer) {
        setWindowTitle(windowTitle() + QStringLiteral(" (") + QString::fromLatin1(producer) +
                       QStringLiteral(")"));
    };
    progress.percentDone = paced;
    {
        BusyPointer busy(m_desktop);
        m_outcome = convertQwkPacket(m_state.BaseDir, m_sessionId, progress, m_held);
        m_held = {};
    }
    if (!m_outcome.ok()) {
        m_desktop.messageBox(m_outcome.error, MsgIcon::Stop, MsgButtons::Ok);
        setResult(QDialog::Rejected);
        return;
    }
    // A packet cut short was read as far as it goes; the user learns what is missing.
    if (!m_outcome.note.isEmpty())
        m_desktop.messageBox(m_outcome.note, MsgIcon::Exclamation, MsgButtons::Ok);
    setResult(QDialog::Accepted);
}

} // namespace palvex

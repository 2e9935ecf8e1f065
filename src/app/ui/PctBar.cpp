/*
 * Shows how far a long job has come in a sunken flood panel, and brings it to the screen from
 * within setPercent(), so that a caller who never returns to the event loop still shows its
 * progress.
 */
#include "PctBar.h"

#include "platform/Units.h"
#include "platform/ui/SSPanel.h"
#include "platform/ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace palvex {

PctBar::PctBar(QWidget* mainWindow) : QWidget(mainWindow, Qt::Dialog) {
    setObjectName(QStringLiteral("PctBar"));
    setWindowTitle(QStringLiteral("Odota hetki, työskentelen lujasti..."));
    const double dpi = logicalDpi();
    auto layout = new QVBoxLayout(this);
    m_panel = new SSPanel(this);
    m_panel->setObjectName(QStringLiteral("Panel3D1"));
    m_panel->setBevel(SSPanel::Bevel::Inset);
    m_panel->setFloodShown(true);
    m_panel->setMinimumSize(twipsToPixels(4095, dpi), twipsToPixels(375, dpi));
    layout->addWidget(m_panel);
    if (mainWindow)
        move(mainWindow->pos());
}

// User input stays queued while events run here, so a click cannot start another command in the
// middle of the caller's work. A hidden window is not painted.
void PctBar::setPercent(int percent) {
    m_panel->setFloodPercent(percent);
    if (isVisible())
        m_panel->repaint();
    // The builder runs on this thread: let the window appear and the clocks tick.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int PctBar::percent() const {
    return m_panel->floodPercent();
}

} // namespace palvex

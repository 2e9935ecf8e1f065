#pragma once

#include "packet/QwkConversion.h"

#include <QDialog>

class QProgressBar;

namespace palvex {

class Desktop;
struct ProgramState;

// The conversion window "QWK -> Omen. Odota...": exec() converts the packet
// unpacked in the QWK directory into the files of session sessionId
// and closes the window at the end. The window appears, modal, only when the
// conversion lasts longer than a moment (ProgressPacing), and its progress
// is redrawn at most every 50 ms. On success outcome() names the BBS and
// exec() returns Accepted (the note of a packet cut short is shown
// first); an error is shown through the desktop and exec() returns Rejected.
class QWK2Omen : public QDialog {
    Q_OBJECT
public:
    QWK2Omen(ProgramState& state, QString sessionId, Desktop& desktop, QWidget* parent = nullptr);

    const QwkConversionResult& outcome() const { return m_outcome; }
    // What the opening already holds of the packet; let go after the conversion.
    void setHeld(QwkPacketHeld held) { m_held = std::move(held); }

    int exec() override;

private:
    void convert();

    ProgramState& m_state;
    QString m_sessionId;
    Desktop& m_desktop;
    QProgressBar* m_panel;
    QwkConversionResult m_outcome;
    QwkPacketHeld m_held;
};

} // namespace palvex

#pragma once

#include "packet/QwkConversion.h"

#include <QDialog>

class QProgressBar;

namespace palvex {

class Desktop;
struct ProgramState;

// The conversion window "QWK -> Omen. Odota...": shown modal, it converts
// the packet unpacked in the QWK directory into the session files of
// state.SessionId, shows its progress, and closes itself at the end. On
// success state.BbsName is the BBS's name and exec() returns Accepted (the
// note of a packet cut short is shown first); an error is shown through the
// desktop and exec() returns Rejected.
class QWK2Omen : public QDialog {
    Q_OBJECT
public:
    QWK2Omen(ProgramState& state, Desktop& desktop, QWidget* parent = nullptr);

    const QwkConversionResult& outcome() const { return m_outcome; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void convert();

    ProgramState& m_state;
    Desktop& m_desktop;
    QProgressBar* m_panel;
    QwkConversionResult m_outcome;
    bool m_started = false;
};

} // namespace palvex

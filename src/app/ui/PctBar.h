#pragma once

#include <QWidget>

namespace palvex {

class SSPanel;

// The progress window shown while the message index is built: a flood bar
// with the percentage done, at the top-left corner of the main window.
class PctBar : public QWidget {
    Q_OBJECT
public:
    explicit PctBar(QWidget* mainWindow);

    // Shows the percentage at once, also while the caller keeps the event
    // loop busy.
    void setPercent(int percent);
    int percent() const;

private:
    SSPanel* m_panel;
};

} // namespace palvex

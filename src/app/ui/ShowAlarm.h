#pragma once

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;

namespace palvex {

// "HÄLYTYS!": the alarm has come; the time runs in Label1 until Command1
// closes the window.
class ShowAlarm : public QDialog {
    Q_OBJECT
public:
    explicit ShowAlarm(std::function<QDateTime()> clock, QWidget* parent = nullptr);

private:
    void showTime();

    std::function<QDateTime()> m_clock;
    QLabel* m_time = nullptr;
    QTimer m_timer; // Timer1
};

} // namespace palvex

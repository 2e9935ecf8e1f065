#pragma once

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QRadioButton;
class QScrollBar;

namespace palvex {

class AlarmClock;
class Desktop;

// "Hälytyskello": sets the alarm of the reader to an hour and minute of
// today with "&Hälytys päälle" and "&OK", or clears it with "&Ulos".
class Alarmclock : public QDialog {
    Q_OBJECT
public:
    Alarmclock(AlarmClock& alarm, Desktop& desktop, std::function<QDateTime()> clock,
               QWidget* parent = nullptr);

private:
    void confirm();
    void clearAlarm();
    void showTime();

    AlarmClock& m_alarm;
    std::function<QDateTime()> m_clock;
    QLabel* m_time = nullptr;
    QScrollBar* m_hours = nullptr;
    QScrollBar* m_minutes = nullptr;
    QRadioButton* m_on = nullptr;
    QTimer m_timer;
};

} // namespace palvex

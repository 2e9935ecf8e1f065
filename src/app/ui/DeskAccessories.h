#pragma once

#include "app/AlarmClock.h"

#include <QObject>

namespace palvex {

class Desktop;
class Readmsg;

// The alarm clock and the calendar of the reader's menu, and the alarm test
// of its clock. The alarm lives as long as the program: one set while
// reading is still pending when the reader opens again.
class DeskAccessories : public QObject {
    Q_OBJECT
public:
    DeskAccessories(Desktop& desktop, QObject* parent);

    void attach(Readmsg& reader);
    AlarmClock& alarm() { return m_alarm; }

private:
    void openAlarmClock(Readmsg& reader);
    void openCalendar(Readmsg& reader);
    void checkAlarm(Readmsg& reader, const QDateTime& now);

    Desktop& m_desktop;
    AlarmClock m_alarm;
    bool m_showing = false; // the alarm window is open; the ticks go on meanwhile
};

// Gives a reader the desk accessories of owner (made on the first call).
void attachDeskAccessories(Readmsg& reader, Desktop& desktop, QObject* owner);

} // namespace palvex

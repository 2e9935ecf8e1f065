#pragma once

#include <QDateTime>

namespace palvex {

// The alarm of the reader: pending or not, and the moment it is due, a time
// of the day it was set on, to the minute.
class AlarmClock {
public:
    bool pending() const { return m_pending; }
    QDateTime time() const { return m_time; }

    // "&OK" with the alarm on: due today at hour:minute:00.
    void set(const QDate& today, int hour, int minute);
    // "&Ulos", and the alarm window once closed.
    void clear() { m_pending = false; }

    // The test of every clock tick: pending and the time has come.
    bool due(const QDateTime& now) const { return m_pending && now >= m_time; }

private:
    bool m_pending = false;
    QDateTime m_time;
};

} // namespace palvex

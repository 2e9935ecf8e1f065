/*
 * Arms the alarm for a minute of the given day, clamping the time, so 25:70 becomes 23:59.
 */
#include "AlarmClock.h"

namespace palvex {

void AlarmClock::set(const QDate& today, int hour, int minute) {
    m_time = QDateTime(today, QTime(qBound(0, hour, 23), qBound(0, minute, 59), 0));
    m_pending = true;
}

} // namespace palvex

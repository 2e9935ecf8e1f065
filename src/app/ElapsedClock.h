#pragma once

#include <QDateTime>
#include <QString>

namespace palvex {

// The main window's count of seconds since start-up. It is fed the
// seconds since midnight at each tick, so a run across midnight keeps
// counting without a jump.
class ElapsedClock {
public:
    explicit ElapsedClock(double secondsSinceMidnight = 0);

    void tick(double secondsSinceMidnight);
    qint64 elapsedSeconds() const { return m_elapsed; }
    // "hh:mm:ss", each field its last two digits.
    QString text() const;

    static double secondsSinceMidnight(const QTime& time);

private:
    qint64 m_elapsed = 0;
    double m_reference = 0;
};

// The date panel: abbreviated weekday, a blank and the short date.
QString datePanelText(const QDateTime& now);
// The status line text shown when the mouse is over the date panel.
QString dateHoverText(const QDateTime& now);
// Week 1 is the week (Monday to Sunday) that holds 1 January.
int weekNumberHoldingJanuaryFirst(const QDate& date);

} // namespace palvex

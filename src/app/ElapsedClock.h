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

// The date panel: abbreviated weekday, a blank and the short date
// ("ti 22.12.2026"), in Finnish.
QString datePanelText(const QDateTime& now);
// The status line text shown when the mouse is over the date panel: full
// weekday, long date, week, day of the year and time, in Finnish
// ("tiistai 22. joulukuuta 2026. 52. vko, 356. pvä. Klo: 15:49:21.").
QString dateHoverText(const QDateTime& now);
// Week 1 is the week (Monday to Sunday) that holds 1 January.
int weekNumberHoldingJanuaryFirst(const QDate& date);

} // namespace palvex

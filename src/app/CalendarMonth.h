#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace palvex {

// One month on the calendar's grid of 7 columns by 6 rows, Sunday first.
// Cells are numbered 1-42 row by row from the top left; day d of the month
// is in cell d + (weekday of the first - 1), where Sunday counts 1.
class CalendarMonth {
public:
    static constexpr int Columns = 7;
    static constexpr int Rows = 6;
    static constexpr int Cells = Columns * Rows;

    CalendarMonth(int year, int month);

    int year() const { return m_first.year(); }
    int month() const { return m_first.month(); }
    int days() const { return m_first.daysInMonth(); }

    // The cell of a day of this month.
    int cellOfDay(int day) const { return day + m_firstCell - 1; }
    // The day in a cell; 0 for a cell before the first or after the last day.
    int dayInCell(int cell) const;
    QDate date(int day) const { return QDate(year(), month(), day); }

    // "Toukokuu, 2026": the month name, "," and the year with a leading blank.
    QString title() const;

    // "Tammikuu" ... "Joulukuu"; "???" for any other number.
    static QString monthName(int month);
    // "Sun", "Maa", "Tii", "Kes", "Tor", "Per", "Lau".
    static QStringList weekdayNames();

private:
    QDate m_first;
    int m_firstCell = 1;
};

} // namespace palvex

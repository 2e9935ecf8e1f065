#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QScrollBar;

namespace palvex {

class Desktop;
class CalendarGrid;
class CalendarHeader;

// "KP-Palvex kalenteri": a month on a grid of 7 x 6 days, Sunday first,
// with bars for the month and the year. A click selects the day under the
// pointer; a double click (or Enter) on a day chooses it and closes the
// calendar; "&Ulos" closes it with nothing chosen.
class CalendarBox : public QDialog {
    Q_OBJECT
public:
    // Opens at start, or at today when none is given.
    CalendarBox(Desktop& desktop, std::optional<QDate> start = std::nullopt,
                QWidget* parent = nullptr);

    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    int selectedDay() const { return m_day; }

    // The chosen date, or the starting date when nothing was chosen.
    QDate resultDate() const { return m_result; }
    bool chosen() const { return m_chosen; }

private:
    friend class CalendarGrid;
    void showDate(const QDate& date);
    void monthMoved(int month);
    void yearMoved(int year);
    void selectDay(int day);
    void choose(int day);
    void leave();

    QDate m_start;
    int m_year = 0;
    int m_month = 0;
    int m_day = 1;
    QDate m_result;
    bool m_chosen = false;
    CalendarHeader* m_header = nullptr;
    CalendarGrid* m_grid = nullptr;
    QScrollBar* m_monthBar = nullptr;
    QScrollBar* m_yearBar = nullptr;
};

} // namespace palvex

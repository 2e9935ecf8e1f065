/*
 * Lets the user pick a date from a month grid, by mouse or keyboard. The dialog holds the shown
 * year, month and day; the header and the grid keep only a reference to it and work out the month
 * anew whenever they paint or handle input. A change therefore needs just new values and an
 * update() of the pictures. Clicks and arrow keys move the marked day, while a double click or
 * Enter makes it the result and closes the window. Until then the result remains the starting
 * date.
 */
#include "CalendarBox.h"

#include "app/CalendarMonth.h"
#include "platform/ui/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace palvex {

// The header picture: the month and year, and the weekday names over the
// columns of the grid.
class CalendarHeader : public QWidget {
public:
    explicit CalendarHeader(const CalendarBox& box, QWidget* parent) : QWidget(parent), m_box(box) {
        setObjectName(QStringLiteral("Picture1"));
        setMinimumSize(7 * 44, 48);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const CalendarMonth month(m_box.shownYear(), m_box.shownMonth());
        const int half = height() / 2;
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(0, 0, width(), half), Qt::AlignCenter, month.title());
        p.setFont(font());
        const double column = width() / double(CalendarMonth::Columns);
        // Only the fourth name is measured, and it decides for the whole row, so full and
        // shortened names never stand side by side.
        QStringList names = CalendarMonth::weekdayNames();
        // Narrow columns take the first two letters of every name.
        if (p.fontMetrics().horizontalAdvance(names[3]) > column) {
            for (QString& name : names)
                name.truncate(2);
        }
        for (int c = 0; c < CalendarMonth::Columns; ++c)
            p.drawText(QRectF(c * column, half, column, height() - half), Qt::AlignCenter,
                       names[c]);
    }

private:
    const CalendarBox& m_box;
};

// The grid picture: the days of the shown month, the selected one marked.
class CalendarGrid : public QWidget {
public:
    explicit CalendarGrid(CalendarBox& box, QWidget* parent) : QWidget(parent), m_box(box) {
        setObjectName(QStringLiteral("Picture2"));
        setMinimumSize(7 * 44, 6 * 30);
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    // The rectangle of a cell, 1-42 row by row.
    QRectF cellRect(int cell) const {
        const double w = width() / double(CalendarMonth::Columns);
        const double h = height() / double(CalendarMonth::Rows);
        // Cells count from 1, the arithmetic from 0: cell 10 has index 9, which is column 2 of row
        // 1.
        const int index = cell - 1;
        return QRectF((index % CalendarMonth::Columns) * w, (index / CalendarMonth::Columns) * h, w,
                      h);
    }

    // The reverse of cellRect, with 0 for a point outside the grid. At 308 by 180 pixels the point
    // (100, 40) gives column 2 and row 1, thus cell 10. The limits keep column and row inside the
    // grid whatever the rounding.
    int cellAt(const QPoint& pos) const {
        if (!rect().contains(pos))
            return 0;
        const int column = qMin(CalendarMonth::Columns - 1,
                                int(pos.x() * CalendarMonth::Columns / double(width())));
        const int row =
            qMin(CalendarMonth::Rows - 1, int(pos.y() * CalendarMonth::Rows / double(height())));
        return row * CalendarMonth::Columns + column + 1;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const CalendarMonth month(m_box.shownYear(), m_box.shownMonth());
        p.setPen(palette().color(QPalette::Mid));
        for (int c = 1; c < CalendarMonth::Columns; ++c) {
            const int x = int(c * width() / double(CalendarMonth::Columns));
            p.drawLine(x, 0, x, height());
        }
        for (int r = 1; r < CalendarMonth::Rows; ++r) {
            const int y = int(r * height() / double(CalendarMonth::Rows));
            p.drawLine(0, y, width(), y);
        }
        const int selected = month.cellOfDay(m_box.selectedDay());
        for (int cell = 1; cell <= CalendarMonth::Cells; ++cell) {
            const int day = month.dayInCell(cell);
            if (!day)
                continue;
            const QRectF r = cellRect(cell);
            if (cell == selected) {
                // The marked day is drawn with text and background colours swapped. The fill stays
                // one pixel inside the cell so that the grid lines remain visible.
                p.fillRect(r.adjusted(1, 1, -1, -1), palette().color(QPalette::Text));
                p.setPen(palette().color(QPalette::Base));
            } else {
                p.setPen(palette().color(QPalette::Text));
            }
            p.drawText(r, Qt::AlignCenter, QString::number(day));
        }
        // Drawn last, so that a marked cell at the edge does not cover the focus frame.
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.drawRect(rect().adjusted(1, 1, -1, -1));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_box.selectDay(dayAt(event->position().toPoint()));
    }

    // The first press of the double click has already marked the day. On an empty cell nothing is
    // chosen and the window stays open.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        if (const int day = dayAt(event->position().toPoint()))
            m_box.choose(day);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int step = event->key() == Qt::Key_Left    ? -1
                         : event->key() == Qt::Key_Right ? 1
                         : event->key() == Qt::Key_Up    ? -7
                         : event->key() == Qt::Key_Down  ? 7
                                                         : 0;
        const CalendarMonth month(m_box.shownYear(), m_box.shownMonth());
        // Arrow keys stay within the shown month: Down on day 28 would give 35 and does nothing.
        // The key counts as handled even then and is not passed on.
        if (step) {
            const int day = m_box.selectedDay() + step;
            if (day >= 1 && day <= month.days())
                m_box.selectDay(day);
            return;
        }
        // Handled here so that Enter chooses the day instead of reaching the dialog, where it
        // could press a button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_box.choose(m_box.selectedDay());
            return;
        }
        // Other keys go on to the dialog, which closes on Escape.
        QWidget::keyPressEvent(event);
    }

private:
    int dayAt(const QPoint& pos) const {
        const CalendarMonth month(m_box.shownYear(), m_box.shownMonth());
        return month.dayInCell(cellAt(pos));
    }

    CalendarBox& m_box;
};

namespace {

QScrollBar* bar(QWidget* parent, const QString& name, int minimum, int maximum) {
    auto b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(name);
    b->setRange(minimum, maximum);
    // A click beside the slider moves one month or one year; Qt's default page step would be ten.
    b->setPageStep(1);
    b->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar turns its arrow keys round; Right goes forward here.
    b->setInvertedControls(false);
    return b;
}

// Adding the content to the layout makes the group box its parent, whatever parent it was created
// with.
QGroupBox* frame(QWidget* parent, const QString& name, const QString& title, QWidget* content) {
    auto box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

CalendarBox::CalendarBox(Desktop& desktop, std::optional<QDate> start, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CalendarBox"));
    setWindowTitle(QStringLiteral("KP-Palvex kalenteri"));
    // A missing or invalid start date becomes today's date.
    m_start = start && start->isValid() ? *start : QDate::currentDate();
    m_result = m_start;

    m_header = new CalendarHeader(*this, this);
    m_grid = new CalendarGrid(*this, this);
    m_monthBar = bar(this, QStringLiteral("MonthBar"), 1, 12);
    m_yearBar = bar(this, QStringLiteral("YearBar"), 1, 9999);
    connect(m_monthBar, &QScrollBar::valueChanged, this, &CalendarBox::monthMoved);
    connect(m_yearBar, &QScrollBar::valueChanged, this, &CalendarBox::yearMoved);

    auto today = new QPushButton(QStringLiteral("&Tänään"), this);
    today->setObjectName(QStringLiteral("buttonToday"));
    // Goes back to m_start, the date that the window opened with.
    connect(today, &QPushButton::clicked, this, [this] { showDate(m_start); });
    auto exit = new QPushButton(QStringLiteral("&Ulos"), this);
    exit->setObjectName(QStringLiteral("buttonExit"));
    connect(exit, &QPushButton::clicked, this, &CalendarBox::leave);

    auto bars = new QHBoxLayout;
    bars->addWidget(
        frame(this, QStringLiteral("MonthFrame"), QStringLiteral("Kuukausi"), m_monthBar));
    bars->addWidget(frame(this, QStringLiteral("YearFrame"), QStringLiteral("Vuosi"), m_yearBar));
    auto buttons = new QHBoxLayout;
    buttons->addWidget(today);
    buttons->addWidget(exit);
    auto column = new QVBoxLayout(this);
    // Without a gap the weekday names sit right on the grid, and with equal widths their columns
    // line up.
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_grid, 1);
    column->addSpacing(6);
    column->addLayout(bars);
    column->addLayout(buttons);

    showDate(m_start);
    // The grid takes the focus so that the arrow keys move the day from the start.
    m_grid->setFocus();
    adjustSize();
    centerForm(this, desktop);
}

// Without the blockers, monthMoved and yearMoved would set the day to 1, and 17 March would open
// as 1 March. As those handlers do not run, the pictures are updated here.
void CalendarBox::showDate(const QDate& date) {
    m_year = date.year();
    m_month = date.month();
    m_day = date.day();
    // Setting the bars is not a move of theirs.
    const QSignalBlocker monthBlock(m_monthBar);
    const QSignalBlocker yearBlock(m_yearBar);
    m_monthBar->setValue(m_month);
    m_yearBar->setValue(m_year);
    m_header->update();
    m_grid->update();
}

// The day goes back to 1 because the old one may not exist in the new month: from 31 January the
// bar can move to February.
void CalendarBox::monthMoved(int month) {
    m_month = month;
    m_day = 1;
    m_header->update();
    m_grid->update();
}

// The day is reset here for the same reason: 29 February is missing from most years.
void CalendarBox::yearMoved(int year) {
    m_year = year;
    m_day = 1;
    m_header->update();
    m_grid->update();
}

// Moves the mark only; m_result does not change until choose().
void CalendarBox::selectDay(int day) {
    // An empty cell selects nothing.
    if (!day || day == m_day)
        return;
    m_day = day;
    m_grid->update();
}

// The day must exist in the shown month, or the date made here would be invalid. The result is set
// before accept(), which ends the dialog.
void CalendarBox::choose(int day) {
    m_day = day;
    m_result = QDate(m_year, m_month, m_day);
    m_chosen = true;
    accept();
}

// Gives up the marked day: the result is the starting date again, and m_chosen tells that nothing
// was picked.
void CalendarBox::leave() {
    m_result = m_start;
    m_chosen = false;
    reject();
}

} // namespace palvex

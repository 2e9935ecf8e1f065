/*
 * Shows a window whose label is refilled from a supplied clock once a second. The constructor
 * fills the label, then starts the timer, which is a member and so stops when the dialog is
 * destroyed.
 */
#include "ShowAlarm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace palvex {

// clock must hold a callable: showTime() calls it without a check, the first time while the
// constructor is still running.
ShowAlarm::ShowAlarm(std::function<QDateTime()> clock, QWidget* parent)
    : QDialog(parent), m_clock(std::move(clock)) {
    setObjectName(QStringLiteral("show_alarm"));
    setWindowTitle(QStringLiteral("HÄLYTYS!"));

    auto picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("Label1"));
    QFont big = m_time->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    m_time->setFont(big);
    m_time->setAlignment(Qt::AlignCenter);
    auto close = new QPushButton(QStringLiteral("&OK"), this);
    close->setObjectName(QStringLiteral("Command1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(m_time, 1);
    auto column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(close);

    // Called once by hand, since the timer's first timeout comes only after 1000 ms and the label
    // would be blank until then.
    showTime();
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ShowAlarm::showTime);
    m_timer.start();
}

void ShowAlarm::showTime() {
    m_time->setText(m_clock().toString(QStringLiteral("hh:mm:ss")));
}

} // namespace palvex

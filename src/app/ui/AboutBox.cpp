/*
 * Builds a small dialog from top to bottom: the program's name, its version, the time of the last
 * run and a button that closes it. All texts are made once in the constructor, so the window shows
 * the state at its opening.
 */
#include "AboutBox.h"

#include "platform/Desktop.h"
#include "platform/FinnishDates.h"
#include "platform/Units.h"
#include "platform/Version.h"

#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

AboutBox::AboutBox(const QString& lastRun, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutZUV"));
    setWindowTitle(ProgramTitle + QStringLiteral(" v.") + VersionText);
    auto layout = new QVBoxLayout(this);
    auto name = new QLabel(QStringLiteral("Palvex"), this);
    name->setObjectName(QStringLiteral("Panel3D1"));
    name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    name->setAlignment(Qt::AlignCenter);
    name->setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
    layout->addWidget(name);
    auto version = new QLabel(QStringLiteral("Versio ") + VersionText, this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    layout->addWidget(version);

    // This text stays when no last run is stored; an empty value is not sent through the number
    // and date conversion.
    QString lastText = QStringLiteral("Ei tietoa.");
    if (!lastRun.isEmpty()) {
        // The one stored number gives both the date and the time of day shown below.
        const QDateTime when = fromDateSerial(parseNumber(lastRun));
        lastText = finnishShortWeekday(when.date()) + QStringLiteral("  ") +
                   finnishShortDate(when.date()) + QStringLiteral("   klo ") +
                   finnishShortTime(when.time());
    }
    auto last = new QLabel(QStringLiteral("Ajettu viimeksi: ") + lastText, this);
    last->setObjectName(QStringLiteral("LastRunLabel"));
    layout->addWidget(last);
    auto ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(ok);
}

} // namespace palvex

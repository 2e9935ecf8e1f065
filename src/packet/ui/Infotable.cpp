/*
 * Builds a modal window from a title and a text, with the text in a scrolling area above an OK
 * button. The constructor makes the whole layout, and the position is set when the window is
 * shown.
 */
#include "Infotable.h"

#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace palvex {

Infotable::Infotable(const QString& title, const QString& text, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop) {
    setObjectName(QStringLiteral("infotable"));
    setWindowTitle(ProgramTitle);
    setModal(true);

    auto titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont big = titleLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    titleLabel->setFont(big);

    // The label gets no parent here because setWidget below hands it to the scroll area, which
    // then owns it. CR LF pairs become LF, so no CR of a line end reaches the label.
    auto textLabel = new QLabel(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    textLabel->setObjectName(QStringLiteral("Label2"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long information file scrolls instead of growing past the screen.
    auto scroll = new QScrollArea(this);
    scroll->setWidget(textLabel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The minimum follows the text up to a limit: a text 300 wide and 1000 high gives 324 by 420,
    // and the rest is reached by scrolling.
    scroll->setMinimumSize(qMin(textLabel->sizeHint().width() + 24, 700),
                           qMin(textLabel->sizeHint().height() + 8, 420));

    auto ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
}

void Infotable::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at show and not in the constructor, as the layout has given the window its size by
    // then.
    centerForm(this, m_desktop);
}

} // namespace palvex

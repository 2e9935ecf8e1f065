/*
 * Builds the shared button row and wires it to the dialog's accept and reject.
 */
#include "OkExitButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace palvex {

// The dialog owns the buttons, but the returned layout has no parent yet: the caller must add it
// to a layout of its own.
QHBoxLayout* okExitButtons(QDialog* dialog, const QString& okName, const QString& exitName) {
    auto ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(okName);
    ok->setDefault(true);
    auto exit = new QPushButton(QStringLiteral("&Ulos"), dialog);
    exit->setObjectName(exitName);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    return buttons;
}

} // namespace palvex

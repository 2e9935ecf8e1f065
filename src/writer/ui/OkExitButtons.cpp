#include "OkExitButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace palvex {

QHBoxLayout* okExitButtons(QDialog* dialog) {
    auto ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ok->setDefault(true);
    auto exit = new QPushButton(QStringLiteral("&Ulos"), dialog);
    exit->setObjectName(QStringLiteral("buttonExit"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    return buttons;
}

} // namespace palvex

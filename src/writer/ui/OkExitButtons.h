#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;

namespace palvex {

// The row of "&OK" (object name buttonOk, the default button: accept()) and
// "&Ulos" (buttonExit: reject()) that the small dialogs share. accept and
// reject are virtual, so a dialog's own versions are the ones called. A
// window that names its buttons otherwise gives their object names.
QHBoxLayout* okExitButtons(QDialog* dialog, const QString& okName = QStringLiteral("buttonOk"),
                           const QString& exitName = QStringLiteral("buttonExit"));

} // namespace palvex

#pragma once

class QDialog;
class QHBoxLayout;

namespace palvex {

// The row of "&OK" (object name buttonOk, the default button: accept()) and
// "&Ulos" (buttonExit: reject()) that the small dialogs share. accept and
// reject are virtual, so a dialog's own versions are the ones called.
QHBoxLayout* okExitButtons(QDialog* dialog);

} // namespace palvex

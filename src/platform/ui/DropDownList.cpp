#include "DropDownList.h"

#include <QFocusEvent>

namespace palvex {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {}

void DropDownList::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // A dialog being shown tells its first widget of the focus before the
    // focus is there, with the reason of a Tab; that is no move of the user.
    if (!hasFocus())
        return;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        if (count() > 0)
            showPopup();
        break;
    default: // the popup closing, the window activated, the mouse, the program
        break;
    }
}

} // namespace palvex

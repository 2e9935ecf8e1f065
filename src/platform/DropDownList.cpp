#include "DropDownList.h"

#include <QFocusEvent>

namespace palvex {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {}

void DropDownList::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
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

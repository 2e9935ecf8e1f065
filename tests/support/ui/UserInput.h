#pragma once

#include <Qt>

class QComboBox;
class QPoint;
class QWidget;

namespace palvex::test {

// Keys and clicks as a user gives them: through the window system, so that
// an open popup takes the keys and a click outside it only closes it, as on
// a real desktop.

// A key typed on the keyboard: its press and its release each go to the
// open popup, or else to the window that has the keyboard focus.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click on the middle of widget (or at pos inside it).
void clickOn(QWidget* widget);
void clickOn(QWidget* widget, const QPoint& pos);
// A click on the arrow of a drop-down list.
void clickArrow(QComboBox* list);
// A click on entry row of the list's open popup.
void clickEntry(QComboBox* list, int row);
// The list's popup is open. Events are processed first, so that a popup
// that would open again later is seen open.
bool isDropped(QComboBox* list);

} // namespace palvex::test

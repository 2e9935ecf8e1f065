#pragma once

#include <QComboBox>

namespace palvex {

// A drop-down list that opens by itself when the user moves the keyboard
// focus to it (Tab, Shift+Tab or an access key). The focus that comes back
// when its own popup closes, when its window is activated again or when the
// program sets it leaves the list closed, so that a closed list never drops
// down again over the buttons below it. A mouse click opens it as any
// drop-down list does.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace palvex

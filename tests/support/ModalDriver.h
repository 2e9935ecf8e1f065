#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace palvex::test {

// Acts on the next modal window of the program: once a modal window (of the
// given object name, when one is given) is active, action runs on it. Call
// it before the code that opens the window with exec(). The action usually
// clicks a button or closes the window, so that exec() returns.
// If no such window appears within timeoutMs, nothing happens.
void onNextModal(std::function<void(QWidget*)> action, const QString& objectName = QString(),
                 int timeoutMs = 5000);

// Finds a child of a window by its object name; fails the test when missing.
template <typename T> T* child(QWidget* window, const QString& objectName) {
    return window ? window->findChild<T*>(objectName) : nullptr;
}

} // namespace palvex::test

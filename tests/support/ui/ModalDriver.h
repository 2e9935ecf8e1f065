#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <source_location>
#include <type_traits>

namespace palvex::test {

// Acts on the next modal window of the program: once a modal window (of the
// given object name, when one is given) is active, action runs on it. Call
// it before the code that opens the window with exec(). The action usually
// clicks a button or closes the window, so that exec() returns; an action
// that fails the test and leaves its window open has the window rejected, so
// that exec() returns all the same.
// A window that does not come within timeoutMs fails the test, and so does
// one still awaited when the test ends.
void onNextModal(std::function<void(QWidget*)> action, const QString& objectName = QString(),
                 int timeoutMs = 5000,
                 std::source_location where = std::source_location::current());

// Fails the test for each modal window still awaited and stops waiting for
// it. Runs by itself at the end of every test.
void failAwaitedModals();

namespace detail {
void reportMissingChild(QWidget* window, const QString& objectName, const char* typeName,
                        const std::source_location& where);
// Keeps a stand-in widget until the end of the test.
void keepStandIn(QWidget* standIn);
} // namespace detail

// Finds a child of a window by its object name. A missing one fails the test
// with its name and type; the test then goes on with a hidden stand-in widget
// (when T can be made) instead of crashing on a null pointer.
template <typename T>
T* child(QWidget* window, const QString& objectName,
         std::source_location where = std::source_location::current()) {
    if (T* found = window ? window->findChild<T*>(objectName) : nullptr)
        return found;
    detail::reportMissingChild(window, objectName, T::staticMetaObject.className(), where);
    if constexpr (std::is_default_constructible_v<T>) {
        T* standIn = new T;
        detail::keepStandIn(standIn);
        return standIn;
    } else {
        return nullptr;
    }
}

} // namespace palvex::test

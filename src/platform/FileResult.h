#pragma once

#include <QString>

#include <utility>

namespace palvex {

// The outcome of a file operation: the Finnish message to show when it
// failed, empty when it succeeded. A result that tells more derives from it
// and is marked [[nodiscard]] itself: the mark is not inherited.
struct [[nodiscard]] FileResult {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A value read from a file, or the message why it could not be read (the
// value is then empty).
template <class T> struct [[nodiscard]] FileValue : FileResult {
    T value{};

    static FileValue of(T value) {
        FileValue result;
        result.value = std::move(value);
        return result;
    }
    static FileValue failed(QString error) {
        FileValue result;
        result.error = std::move(error);
        return result;
    }
};

} // namespace palvex

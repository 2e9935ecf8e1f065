#pragma once

#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// How a started program's window is shown.
enum class WindowState { Normal, Minimized, Maximized, DefaultSize };

// What became of a program start. A program that ran to its end has
// started = true and its exit code; one that could not be started has
// started = false, notFound telling a missing file from other errors, and
// the operating system's error text as error; a program that crashed has
// its error too.
struct [[nodiscard]] ProgramStart : FileResult {
    bool started = false;
    bool notFound = false;
    int exitCode = -1; // runAndWait only; -1 also when the program crashed
    QString output;    // runAndWait only: what the program printed
};

} // namespace palvex

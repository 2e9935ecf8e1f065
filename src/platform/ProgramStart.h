#pragma once

#include <QString>

namespace palvex {

// How a started program's window is shown.
enum class WindowState { Normal, Minimized, Maximized, DefaultSize };

// What became of a program start. A program that ran to its end has
// started = true and its exit code; one that could not be started has
// started = false, notFound telling a missing file from other errors, and
// the system's error text.
struct ProgramStart {
    bool started = false;
    bool notFound = false;
    QString error;
    int exitCode = -1; // runAndWait only; -1 also when the program crashed
    QString output;    // runAndWait only: what the program printed
};

} // namespace palvex

#pragma once

#include <QString>

namespace palvex {

struct ProgramState;
struct ProgramStart;

// "&Soita": the command line of the terminal program, [USER] TerminalPrg
// ("terminal.exe" when none is set). The window starts it in a normal window
// without waiting.
QString terminalCommandLine(const ProgramState& state);

// The message shown when the terminal program could not be started;
// empty when it started.
QString terminalStartMessage(const QString& program, const ProgramStart& start);

} // namespace palvex

#pragma once

#include <QString>

namespace palvex {

class Desktop;
struct ProgramState;
struct ProgramStart;

// The message shown when the terminal program could not be started;
// empty when it started.
QString terminalStartMessage(const QString& program, const ProgramStart& start);

// "&Soita": starts the terminal program of [USER] TerminalPrg in a normal
// window without waiting; a program that cannot be started is reported.
void callTerminal(const ProgramState& state, Desktop& desktop);

} // namespace palvex

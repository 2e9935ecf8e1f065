#pragma once

#include "platform/ProcessRunner.h"

namespace palvex {

// Opens the program's own help viewer (at the help context of "-n N", with
// the help file named on the command line) or its clipboard viewer, as a
// ProcessRunner's opener of own windows. A help file that is not there or
// cannot be read is reported as a failed start.
OwnWindowStart openOwnWindow(const CommandLine& command, WindowState state, const QString& workDir);

} // namespace palvex

#pragma once

#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// Completes or rolls back every commit that a kill cut short in the working
// directory, in its ARKISTO and in its QWK work area, so that no file of
// theirs is read half written. Run at start, before anything else reads
// them; the message says what could not be done.
FileResult recoverWorkingDirectory(const QString& baseDir);

} // namespace palvex

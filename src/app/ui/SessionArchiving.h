#pragma once

#include <QString>

namespace palvex {

class Desktop;

// "Kopioi istunto arkistoon" and the archiving before packing: asks the
// user for a note and copies the session into the first free slot of the
// archive, telling every refusal and failure. False when nothing was
// archived.
bool archiveSessionAsking(const QString& baseDir, const QString& sessionId, Desktop& desktop);

} // namespace palvex

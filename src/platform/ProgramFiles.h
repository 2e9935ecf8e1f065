#pragma once

#include <QString>
#include <QStringList>

namespace palvex {

// The program's own files: its helper programs (the archivers) and its data
// (the help file). They are looked up beside the executable first, which is
// where a build tree holds them, then where an installation puts them,
// relative to the executable so that an installation may be moved.
enum class ProgramFileKind { Helper, Data };

// The directories searched for a kind of file, in order.
QStringList programFileDirs(const QString& executableDir, ProgramFileKind kind);

// The full path of the first file of that name (letter case ignored);
// empty when none of the directories holds it.
QString findProgramFile(const QString& executableDir, const QString& name, ProgramFileKind kind);

// The directory of the first that holds every one of the names; the
// executable's own directory when none does.
QString programFileDir(const QString& executableDir, const QStringList& names,
                       ProgramFileKind kind);

} // namespace palvex

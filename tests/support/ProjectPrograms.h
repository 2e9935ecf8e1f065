#pragma once

#include <QString>
#include <QStringList>

namespace palvex::test {

// The directory where the build puts palvex and the archiver programs.
QString programDir();
QString packerProgram();   // palvex-zip
QString unpackerProgram(); // palvex-unzip

struct ProgramRun {
    int exitCode = -1;
    QString output; // standard output and error together
    bool started = false;
};

// Runs a program in workDir and waits for it.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& workDir);

// Moves files of dir into the archive dir/archive with the project's packer;
// the archive's path, or empty when the packer failed (its output then goes
// to packerOutput).
QString packFiles(const QString& dir, const QString& archive, const QStringList& names,
                  QString* packerOutput = nullptr);

} // namespace palvex::test

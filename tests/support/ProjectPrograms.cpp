/*
 * Runs the project's archiver programs as child processes and collects their output. packFiles()
 * goes through runProgram() with dir as the working directory, so the bare file names resolve
 * there.
 */
#include "ProjectPrograms.h"

#include "packet/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace palvex::test {

QString programDir() {
    return QStringLiteral(PALVEX_PROGRAM_DIR);
}
QString packerProgram() {
    return QDir(programDir()).filePath(packerProgramName());
}
QString unpackerProgram() {
    return QDir(programDir()).filePath(unpackerProgramName());
}

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QString& workDir) {
    ProgramRun run;
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    run.started = process.waitForStarted(10000);
    // The result keeps exitCode -1 and an empty output here.
    if (!run.started)
        return run;
    process.waitForFinished(60000);
    run.output = QString::fromLocal8Bit(process.readAll());
    // A crash has no valid exit code, so it is reported as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

QString packFiles(const QString& dir, const QString& archive, const QStringList& names,
                  QString* packerOutput) {
    const ProgramRun run =
        runProgram(packerProgram(), QStringList{QStringLiteral("-m"), archive} + names, dir);
    if (packerOutput)
        *packerOutput = run.output;
    const QString path = QDir(dir).filePath(archive);
    // An exit code of 0 is not enough: the archive must also exist before its path is returned.
    if (!run.started || run.exitCode != 0 || !QFile::exists(path))
        return QString();
    return path;
}

} // namespace palvex::test

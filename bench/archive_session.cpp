// Archives a session of about 100 MB and compares it with a plain copy of the
// same four files, the speed limit of archiving.
#include "packet/SessionArchive.h"
#include "packet/SessionFileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

using namespace palvex;

namespace {

// Times the archiving of a session against a bare copy of its files. main points workDir at its
// own temporary directory and writes the session first, since both benchmarks read those files and
// scale their rate by sessionBytes. Each benchmark then empties its target directory with the
// clock stopped, so that the next iteration starts without the files of the last. RatioReporter
// keeps the times under the benchmark names, and main looks them up there once the runs are over.
QTemporaryDir* workDir = nullptr;
const QString SessionId = QStringLiteral("05");
qint64 sessionBytes = 0;

QString base() {
    return workDir->path();
}

bool writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(base()).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A session whose message file is about 100 MB, with a full index.
bool writeSession() {
    // repeated applies to the text line alone, so a message is one header, thirty text lines and
    // one closing line.
    const QByteArray message =
        QByteArray("\x01#1234 YLEINEN: 22.12.2026 12:00\r\nLähettäjä => Kaikki\r\nAihe\r\n") +
        QByteArray("Tämä on viestin tekstiä, jota on rivillä noin seitsemänkymmentä.\r\n")
            .repeated(30) +
        "\x02\r\n";
    const QByteArray messages = message.repeated(int(100'000'000 / message.size()));
    // The sizes of the four files written below: the index takes 11 * 2978 = 32758 bytes, the
    // system file 4000, and the info file, 12 lines of 16 bytes or 192 in all, is rounded to 200.
    sessionBytes = messages.size() + 11 * 2978 + 4000 + 200;
    return writeBytes(messageFileName(SessionId), messages) &&
           writeBytes(indexFileName(SessionId), QByteArray(11 * 2978, '0')) &&
           writeBytes(systemFileName(SessionId), QByteArray(4000, 'S')) &&
           writeBytes(infoFileName(SessionId), QByteArray("ORIGIN:TESTBBS\r\n").repeated(12));
}

// Removes plain files and leaves the directory standing: plainCopy makes its target once, before
// its loop, and needs it in the later iterations.
void removeAll(const QString& dir) {
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        QFile::remove(QDir(dir).filePath(name));
}

void plainCopy(benchmark::State& state) {
    const QString target = QDir(base()).filePath(QStringLiteral("KOPIO"));
    QDir().mkpath(target);
    for (auto _ : state) {
        for (const ArchivedFile& file : archivedFiles(SessionId, 0))
            std::filesystem::copy_file(QDir(base()).filePath(file.sessionName).toStdString(),
                                       QDir(target).filePath(file.archiveName).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        removeAll(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * sessionBytes);
}

void archive(benchmark::State& state) {
    const QString archiveDir = QDir(base()).filePath(ArchiveDirectoryName);
    for (auto _ : state) {
        // The steps of the command, with a note typed.
        const bool prepared = prepareArchive(base()).ok();
        const FileValue<int> slot = freeArchiveSlot(archiveDir);
        // The slot is looked up after the archive is prepared, and || stops at the first failure,
        // so nothing is copied unless both steps succeeded.
        if (!prepared || !slot.ok() ||
            !copySessionToArchive(base(), SessionId, slot.value, QStringLiteral("Kesäkuun posti"))
                 .ok())
            state.SkipWithError("archiving failed");
        state.PauseTiming();
        removeAll(archiveDir);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * sessionBytes);
}

// Keeps the time per iteration of each run, to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Holds milliseconds, the unit both benchmarks are registered with. A failed run gets no
    // entry.
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    if (!writeSession()) {
        std::fprintf(stderr, "cannot write the session into %s\n", qPrintable(dir.path()));
        return 1;
    }
    std::printf("session: %.1f MB\n", sessionBytes / 1e6);

    benchmark::RegisterBenchmark("plainCopy/100MB", plainCopy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("copySessionToArchive/100MB", archive)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double copy = reporter.seconds["plainCopy/100MB"];
    const double archived = reporter.seconds["copySessionToArchive/100MB"];
    // operator[] gives 0 for a name that has no entry, so no ratio is printed when a filter left
    // one of the runs out. Bytes / 1e3 / milliseconds is MB/s: 100,000,000 bytes in 50 ms give
    // 100,000 / 50 = 2000.
    if (copy > 0 && archived > 0)
        std::printf("plain copy %8.1f MB/s, archiving %8.1f MB/s, archive/copy %.2fx (goal <= "
                    "1.5x)\n",
                    sessionBytes / 1e3 / copy, sessionBytes / 1e3 / archived, archived / copy);
    benchmark::Shutdown();
    return 0;
}

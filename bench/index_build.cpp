// Builds the message index of generated message files and compares it with
// a plain sequential read of the same file, the speed limit of the build.
#include "packet/MessageIndex.h"
#include "support/PacketBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace palvex;

namespace {

// Times the building of a message index against reading the same file from start to end. main
// generates two message files in the directory behind workDir, a session-sized one and a large
// one, and registers the benchmarks with pointers to their descriptions. The read, the build and
// the build with area numbers run over the same file, so their times can be divided by one
// another. RatioReporter collects the times by name, and the loop at the end of main puts the
// names together again from a prefix and the file's label.
QTemporaryDir* workDir = nullptr;

struct Generated {
    QString messages;
    QString index;
    qint64 size = 0;
    int count = 0;
};

// A packet of count messages of about textLines lines each.
Generated generate(const QString& name, int count, int textLines) {
    test::OmenPacket packet;
    packet.area(1, "YLEINEN").area(300, "OHJELMAT");
    const QString line = QStringLiteral(
        "Tämä on viestin tekstiä, jota on rivillä noin seitsemänkymmentä merkkiä.\n");
    const QString text = line.repeated(textLines);
    // Messages take turns between areas 1 and 300. Those with i divisible by 5 go to Åke Testaaja,
    // the name the benchmarks pass to buildIndex: 596 of 2978.
    for (int i = 0; i < count; ++i)
        packet.message(i + 1, i % 2 ? 300 : 1, QStringLiteral("Lähettäjä %1").arg(i % 97),
                       i % 5 ? QStringLiteral("Kaikki") : QStringLiteral("Åke Testaaja"),
                       QStringLiteral("Aihe %1").arg(i), text);
    Generated g;
    g.messages = QDir(workDir->path()).filePath(name + ".TXT");
    // Just the path; the index file itself is made by buildIndex in the benchmarks.
    g.index = QDir(workDir->path()).filePath(name + ".ZUV");
    const QByteArray bytes = packet.messageFile();
    QFile file(g.messages);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(g.messages));
    g.size = bytes.size();
    g.count = count;
    return g;
}

void plainRead(benchmark::State& state, const Generated* g) {
    // One block of 1 MiB, allocated before the loop so that its allocation is not timed. Opening
    // the file is timed, as it is part of the build too.
    QByteArray block(1 << 20, '\0');
    for (auto _ : state) {
        QFile file(g->messages);
        file.open(QIODevice::ReadOnly);
        qint64 total = 0;
        // read returns 0 at the end of the file and -1 on an error, and both end the loop.
        for (qint64 got; (got = file.read(block.data(), block.size())) > 0;)
            total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * g->size);
}

void indexBuild(benchmark::State& state, const Generated* g) {
    const CharsetFlags iso{false, false, true};
    for (auto _ : state) {
        const FileResult result =
            buildIndex(g->messages, g->index, iso, QStringLiteral("Åke Testaaja"));
        if (!result.ok())
            state.SkipWithError(qPrintable(result.error));
    }
    state.SetBytesProcessed(state.iterations() * g->size);
    state.counters["messages"] = g->count;
}

// The build as a session start does it: the index and the full area
// numbers beside it, both replacing the files of the previous build.
void sessionIndexBuild(benchmark::State& state, const Generated* g) {
    const CharsetFlags iso{false, false, true};
    // Appended to the whole index name: FULL.ZUV gets FULL.ZUV.AREANO beside it, so the two
    // generated sets do not share a file.
    const QString areas = g->index + QStringLiteral(".AREANO");
    for (auto _ : state) {
        const FileResult result =
            buildIndex(g->messages, g->index, iso, QStringLiteral("Åke Testaaja"), {}, areas);
        if (!result.ok())
            state.SkipWithError(qPrintable(result.error));
    }
    state.SetBytesProcessed(state.iterations() * g->size);
    state.counters["messages"] = g->count;
}

// Keeps the time per iteration of each run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Aggregates and failed runs are left out. If a benchmark is repeated, the last repetition
    // replaces the earlier ones.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Must be set before the two sets below, as generate takes its paths from it. Being static
    // inside main, they are built when control gets here, and they stay valid for the pointers
    // handed to the benchmarks.
    workDir = &dir;
    // 2978 messages: a session of 32767 bytes of index.
    static const Generated full = generate("FULL", 2978, 20);
    // About 100 MB.
    static const Generated large = generate("LARGE", 46000, 30);
    std::printf("FULL: %d messages, %.1f MB; LARGE: %d messages, %.1f MB\n", full.count,
                full.size / 1e6, large.count, large.size / 1e6);

    // The part after the slash is the label the loop below searches by; a name changed here has to
    // be changed there as well.
    benchmark::RegisterBenchmark("plainRead/2978", plainRead, &full)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("buildIndex/2978", indexBuild, &full)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sessionIndex/2978", sessionIndexBuild, &full)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plainRead/100MB", plainRead, &large)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("buildIndex/100MB", indexBuild, &large)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    for (const auto& [name, size] :
         {std::pair{"2978", full.size}, std::pair{"100MB", large.size}}) {
        const double read = reporter.seconds[std::string("plainRead/") + name];
        const double build = reporter.seconds[std::string("buildIndex/") + name];
        // A time of 0 means the run was filtered out or failed, and the division would have no
        // meaning. Worked through for 100,000,000 bytes: a read of 50 ms is 2000 MB/s, a build of
        // 80 ms is 1250 MB/s, and the ratio is 1.60.
        if (read <= 0 || build <= 0)
            continue;
        // GetAdjustedRealTime is in the run's unit: milliseconds here.
        std::printf(
            "%-6s plain read %8.1f MB/s, index build %8.1f MB/s, build/read %.2fx (goal <= 2x)\n",
            name, size / 1e3 / read, size / 1e3 / build, build / read);
        // Tested apart from the other two, so their line is printed even when this benchmark did
        // not run.
        const double session = reporter.seconds[std::string("sessionIndex/") + name];
        if (session > 0)
            std::printf("%-6s index and area numbers as a session start builds them %.3f ms, "
                        "build/read %.2fx\n",
                        name, session, session / read);
    }
    benchmark::Shutdown();
    return 0;
}

// The subject picker's list and a text search that finds nothing, each
// against a plain read of the message file they work on: sessions of 2978
// and 50000 messages of real length (a few hundred to a few thousand
// characters, Finnish text, quotes). The goal is at most three times the
// plain read.
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/SessionFiles.h"
#include "reader/ReaderModel.h"
#include "reader/SubjectList.h"
#include "reader/TextSearch.h"
#include "reader/ui/PickSubject.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include "MedianReporter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace palvex;

namespace {

// One generated packet with everything read from it. The temporary directory lives as long as the
// struct, so the paths built from state.BaseDir hold until main deletes it.
struct Session {
    QTemporaryDir dir;
    ProgramState state;
    QString sessionId;
    SessionBbs bbs;
    MessageIndex index;
    AreaList areas;
    QByteArray indexBytes; // as built: every message unread
    qint64 fileSize = 0;
};

std::map<int, Session*> sessions;

// Builds the packet for a message count at the first call and returns the same one afterwards, so
// repetitions and the different benchmarks work on the same files. s is a reference to the map's
// slot: assigning to it stores the new session. Callers fetch it before their timed loop, which
// keeps the building out of the figures.
Session& session(int count) {
    Session*& s = sessions[count];
    if (s)
        return *s;
    s = new Session;
    test::OmenPacket packet;
    packet.area(1, "YLEINEN").area(2, "OHJELMOINTI").area(1017, "MYYDÄÄN");
    const QString line =
        QStringLiteral("Hei, tässä vähän pohdintaa äänikorteista ja öljynvaihdosta. ");
    const QString quote = QStringLiteral("> Kirjoitit aiemmin jotain aivan muuta.\n");
    for (int i = 0; i < count; ++i) {
        // 7919 and 45 share no factor, so 45 messages in a row take every length from 5 to 49
        // lines once, in a scattered but repeatable order: i = 0 gives 5, i = 1 gives 49, i = 2
        // gives 48. At 50000 messages the product stays near 396 million, within an int.
        const int lines = 5 + (i * 7919) % 45; // 300 ... 2900 characters
        QString text = quote.repeated(i % 4);
        for (int l = 0; l < lines; ++l)
            text += line + QString::number(l) + QLatin1Char('\n');
        // Every third message goes to area 1017 and the others to 1 or 2 by parity: i = 0 to 5
        // gives 1, 2, 1017, 2, 1, 1017. Every fifth is addressed to the name set as the user's
        // below.
        packet.message(100000 + i, i % 3 == 2 ? 1017 : 1 + i % 2,
                       QStringLiteral("Lähettäjä %1").arg(i % 211),
                       i % 5 ? QStringLiteral("Kaikki") : QStringLiteral("Åke Testaaja"),
                       QStringLiteral("Subj: Aihe numero %1").arg(i), text);
    }
    packet.write(s->dir.path());
    ProgramState& st = s->state;
    st.BaseDir = s->dir.path();
    st.User.name = QStringLiteral("Åke Testaaja");
    s->sessionId = packet.sessionId;
    const QString& id = s->sessionId;
    s->bbs = {packet.bbsName, systemFilePath(st.BaseDir, id),
              charsetFlagsFromCode(QStringLiteral("9"))};
    const CharsetFlags& charset = s->bbs.charset;
    const QString indexPath = indexFilePath(st.BaseDir, id);
    // The packet must be on disk and the user's name set by now, since the index is built from
    // both. If building fails, index keeps its default value.
    if (buildIndex(messageFilePath(st.BaseDir, id), indexPath, charset, st.User.name).ok())
        s->index = loadIndex(indexPath).value;
    s->indexBytes = test::readFile(indexPath);
    s->areas = loadAreaList(systemFilePath(st.BaseDir, id), charset).areas;
    s->fileSize = QFileInfo(messageFilePath(st.BaseDir, id)).size();
    return *s;
}

void report(benchmark::State& bench, const Session& s) {
    bench.counters["messages"] = double(s.index.MessageCount);
    bench.counters["MB"] = double(s.fileSize) / 1e6;
}

void BM_PlainRead(benchmark::State& bench) {
    Session& s = session(int(bench.range(0)));
    const QString path = messageFilePath(s.state.BaseDir, s.sessionId);
    for (auto _ : bench) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            bench.SkipWithError("the message file cannot be read");
        benchmark::DoNotOptimize(file.readAll().size());
    }
    report(bench, s);
}

// The session is opened once, outside the loop, so the time is that of making the entries. Their
// number must equal the index's message count, or a short list would pass for a fast one.
void BM_SubjectList(benchmark::State& bench) {
    Session& s = session(int(bench.range(0)));
    OpenSession files(s.state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
    for (auto _ : bench) {
        const FileValue<QStringList> entries = subjectListEntries(files, s.bbs.charset);
        if (entries.value.size() != s.index.MessageCount)
            bench.SkipWithError("entries missing");
        benchmark::DoNotOptimize(entries.value.size());
    }
    report(bench, s);
}

// The list as the reader makes it at the first opening: built and put
// into the picker's drop-down list.
void BM_SubjectPickerFilled(benchmark::State& bench) {
    Session& s = session(int(bench.range(0)));
    OpenSession files(s.state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
    for (auto _ : bench) {
        // A new picker each round, so its construction and destruction are timed along with the
        // filling.
        PickSubject picker;
        picker.setEntries(subjectListEntries(files, s.bbs.charset).value);
        benchmark::DoNotOptimize(&picker);
    }
    report(bench, s);
}

// From the first message forwards through every message; unread: each
// search starts on the index as built, so it marks every message read.
void searchNothing(benchmark::State& bench, bool unread) {
    Session& s = session(int(bench.range(0)));
    const QString indexPath = indexFilePath(s.state.BaseDir, s.sessionId);
    for (auto _ : bench) {
        bench.PauseTiming();
        // The search marks messages read, so the index file is put back before anything opens it,
        // and state and index are this round's own copies. Without that, a later round would start
        // from what the one before it left.
        test::writeFile(indexPath, s.indexBytes);
        ProgramState state = s.state;
        MessageIndex index = unread ? s.index : loadIndex(indexPath).value;
        OpenSession files(state.BaseDir, s.sessionId, index, s.areas, s.bbs);
        // For the read case, all messages are marked while the clock is stopped, so the search
        // itself finds none left to mark.
        if (!unread)
            (void)files.markRead(1, index.MessageCount);
        ReaderModel model(state, files);
        if (!model.open())
            bench.SkipWithError("the reader did not open");
        bench.ResumeTiming();
        const SearchOutcome outcome =
            searchMessages(model, s.bbs.charset, QStringLiteral("ei löydy mistään"), true).outcome;
        // Not finding the text is not enough: the reader must also stand on the last message,
        // which shows that the search did not stop early.
        if (outcome != SearchOutcome::NotFound || model.CurrentMessage != index.MessageCount)
            bench.SkipWithError("the search did not go through every message");
    }
    report(bench, s);
}
void BM_SearchNothingUnread(benchmark::State& bench) {
    searchNothing(bench, true);
}
void BM_SearchNothingRead(benchmark::State& bench) {
    searchNothing(bench, false);
}

BENCHMARK(BM_PlainRead)
    ->Arg(2978)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SubjectList)
    ->Arg(2978)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SubjectPickerFilled)
    ->Arg(2978)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
// Registered for 50000 only; main asks for the same count, and BM_PlainRead must have it too, as
// the ratio needs both.
BENCHMARK(BM_SearchNothingUnread)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SearchNothingRead)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Looks both medians up by the full name of the run, such as "BM_SubjectList/2978/repeats:5". The
// suffix comes from Repetitions(5), so the two must change together. When either median is absent,
// for instance because a filter left that benchmark out, nothing is printed.
void printRatio(const palvex::bench::MedianReporter& reporter, const char* what,
                const std::string& name, int count) {
    // Appended rather than "/" + ...: GCC 12 warns falsely (-Wrestrict) on
    // the operator+ of a literal and a temporary in a Release build.
    std::string arg = "/";
    arg += std::to_string(count);
    const double* read = reporter.median("BM_PlainRead" + arg + "/repeats:5");
    const double* work = reporter.median(name + arg + "/repeats:5");
    if (!read || !work)
        return;
    std::printf("%-46s %6d messages: %8.2f ms, plain read %7.2f ms, %.2f x the read\n", what, count,
                *work, *read, *work / *read);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which chooses its platform plugin when constructed. A value
    // already set is kept, so the picker can still be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    palvex::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    for (int count : {2978, 50000}) {
        printRatio(reporter, "subject picker list", "BM_SubjectList", count);
        printRatio(reporter, "subject picker list in the window", "BM_SubjectPickerFilled", count);
    }
    printRatio(reporter, "search finding nothing, every message unread", "BM_SearchNothingUnread",
               50000);
    printRatio(reporter, "search finding nothing, every message read", "BM_SearchNothingRead",
               50000);
    // The map holds plain pointers, so the sessions are deleted by hand; that also removes their
    // temporary directories.
    for (auto& s : sessions)
        delete s.second;
    return 0;
}

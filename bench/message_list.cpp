// The message list with threads against the subject picker's list of the
// same session, in the same run: a session of 50000 messages of real
// length, three of four a reply to a message six before it in the same
// area. The goals: the list opens in at most 150 ms and sorts again in at
// most 100 ms, and takes at most 200 bytes per message.
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/SessionFiles.h"
#include "reader/MessageList.h"
#include "reader/MessageThreads.h"
#include "reader/ReaderModel.h"
#include "reader/SubjectList.h"
#include "reader/ui/ThreadList.h"
#include "support/PacketBuilder.h"

#include "MedianReporter.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace palvex;

namespace {

// Times the message list's work, from linking the threads to opening the window, sorting and
// searching, beside the subject picker's list as the yardstick. The benchmarks share one generated
// session, which session() builds at its first call and main drops at the end. Each takes its own
// OpenSession on it and, except for the search, compares the number of rows with the index, so
// that a short list is not timed as a good one. The medians reach main through MedianReporter, the
// memory figure through bytesPerMessage.
constexpr int Messages = 50000;

// dir comes first and is therefore destroyed last, after the members that describe the files in
// it.
struct Session {
    QTemporaryDir dir;
    ProgramState state;
    QString sessionId;
    SessionBbs bbs;
    MessageIndex index;
    AreaList areas;
};

std::unique_ptr<Session> built;
// Set by BM_ThreadsAndRows; it stays 0 when that benchmark is filtered out, and main then prints
// no memory line.
double bytesPerMessage = 0;

// The call stands before the timing loop in each benchmark, so the long first build is not part of
// a result.
Session& session() {
    if (built)
        return *built;
    built = std::make_unique<Session>();
    Session& s = *built;
    test::OmenPacket packet;
    packet.area(1, "YLEINEN").area(2, "OHJELMOINTI").area(1017, "MYYDÄÄN");
    const QString line =
        QStringLiteral("Hei, tässä vähän pohdintaa äänikorteista ja öljynvaihdosta. ");
    const QString quote = QStringLiteral("> Kirjoitit aiemmin jotain aivan muuta.\n");
    for (int i = 0; i < Messages; ++i) {
        // From 5 to 49 lines: i = 0 gives 5, and i = 1 gives 7919 % 45 = 44, so 49. The largest
        // product, 49999 * 7919, is about 396 million and fits an int.
        const int lines = 5 + (i * 7919) % 45; // 300 ... 2900 characters
        QString text = quote.repeated(i % 4);
        for (int l = 0; l < lines; ++l)
            text += line + QString::number(l) + QLatin1Char('\n');
        // i >= 6 makes sure that the message six before exists. Odd numbers are not divisible by
        // 4, so they form three chains of over 8000 messages, a hard case for anything that walks
        // a thread. Replies with i % 4 == 2 answer a message that starts a thread.
        const bool reply = i % 4 != 0 && i >= 6;
        // The area depends on i % 3 and i % 2, which repeat together after six messages. That is
        // what puts a reply in the area of its parent: 7 and 1 are both in area 2.
        packet.message(100000 + i, i % 3 == 2 ? 1017 : 1 + i % 2,
                       QStringLiteral("Lähettäjä %1").arg((i * 37) % 211),
                       i % 5 ? QStringLiteral("Kaikki") : QStringLiteral("Åke Testaaja"),
                       QStringLiteral("Subj: %1Aihe numero %2")
                           .arg(reply ? QStringLiteral("Re: ") : QString())
                           .arg((i * 7) % 9973),
                       text);
        // The parent's number by the same rule as above: message 100007 refers to 100001.
        if (reply)
            packet.messages.last().reference = 100000 + i - 6;
    }
    packet.write(s.dir.path());
    ProgramState& st = s.state;
    st.BaseDir = s.dir.path();
    st.User.name = QStringLiteral("Åke Testaaja");
    s.sessionId = packet.sessionId;
    const QString& id = s.sessionId;
    s.bbs = {packet.bbsName, systemFilePath(st.BaseDir, id),
             charsetFlagsFromCode(QStringLiteral("9"))};
    const QString indexPath = indexFilePath(st.BaseDir, id);
    // The index is built from the message file that packet.write has just put on disk, so the
    // write has to come first.
    if (buildIndex(messageFilePath(st.BaseDir, id), indexPath, s.bbs.charset, st.User.name).ok())
        s.index = loadIndex(indexPath).value;
    s.areas = loadAreaList(systemFilePath(st.BaseDir, id), s.bbs.charset).areas;
    return s;
}

// The reference: the subject picker's list of the same session.
void BM_SubjectList(benchmark::State& bench) {
    Session& s = session();
    OpenSession files(s.state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
    for (auto _ : bench) {
        const FileValue<QStringList> entries = subjectListEntries(files, s.bbs.charset);
        if (entries.value.size() != s.index.MessageCount)
            bench.SkipWithError("entries missing");
        benchmark::DoNotOptimize(entries.value.size());
    }
}

// The threads read from the message file and linked, and the rows of the
// list in thread order: what the list's first opening waits for.
void BM_ThreadsAndRows(benchmark::State& bench) {
    Session& s = session();
    OpenSession files(s.state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
    // The session files object is made once outside the loop; reading and linking the threads is
    // repeated in every iteration.
    for (auto _ : bench) {
        const FileValue<MessageThreads> threads = sessionThreads(files, {});
        const std::vector<MessageListRow> rows =
            messageListRows(threads.value, s.index, s.bbs.charset, {});
        if (int(rows.size()) != s.index.MessageCount)
            bench.SkipWithError("rows missing");
        // Capacity is counted instead of size, because reserved space takes memory too. The last
        // term is one int for each message and one more, about 4 bytes per message with a 4-byte
        // int. The value is overwritten in each iteration, and the last one stays.
        bytesPerMessage =
            double(threads.value.memoryBytes() +
                   qsizetype(rows.capacity() * sizeof(MessageListRow)) +
                   qsizetype(sizeof(int)) * (threads.value.count() + 1)) / // the model's rowOf
            threads.value.count();
        benchmark::DoNotOptimize(rows.data());
    }
}

// The window opened from the reader: the threads built, the window made,
// its rows put in its view.
void BM_ListWindowOpens(benchmark::State& bench) {
    Session& s = session();
    for (auto _ : bench) {
        bench.PauseTiming();
        // The reader gets its own copy of the state, so that what it changes there does not carry
        // over into the next iteration or another benchmark. The objects below are each given
        // earlier ones and are destroyed in the opposite order.
        ProgramState state = s.state;
        auto files =
            std::make_unique<OpenSession>(state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
        auto model = std::make_unique<ReaderModel>(state, *files);
        if (!model->open())
            bench.SkipWithError("the reader did not open");
        bench.ResumeTiming();
        // Asked for after the clock is started again, so the time includes getting the threads
        // from the model.
        const MessageThreads* threads = model->threads();
        ThreadList list(*model, *threads);
        list.show();
        // show() by itself leaves work in the event queue; handling the events here brings it into
        // the measured time.
        QCoreApplication::processEvents();
        if (list.model()->rowCount() != s.index.MessageCount)
            bench.SkipWithError("rows missing");
        bench.PauseTiming();
        list.hide();
        bench.ResumeTiming();
    }
}

// Sorting again: the rows of every order and of the unread, from the table
// built once, into the window's model.
void resort(benchmark::State& bench, ListOrder order) {
    Session& s = session();
    OpenSession files(s.state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
    // Read once before the loop, so the time covers making the rows and handing them to the model,
    // without reading the message file.
    const FileValue<MessageThreads> threads = sessionThreads(files, {});
    ThreadListModel model(threads.value, s.index, s.bbs.charset);
    MessageListOptions options;
    options.order = order;
    for (auto _ : bench) {
        model.setRows(messageListRows(threads.value, s.index, s.bbs.charset, options));
        // Just the order differs from the default options, and an order must not drop rows, so the
        // full count is expected.
        if (model.rowCount() != s.index.MessageCount)
            bench.SkipWithError("rows missing");
    }
}
// The benchmark's name comes from the function's name, and main looks the medians up by it, hence
// a function for each order.
void BM_ResortThreads(benchmark::State& bench) {
    resort(bench, ListOrder::Threads);
}
void BM_ResortDate(benchmark::State& bench) {
    resort(bench, ListOrder::Date);
}
void BM_ResortSender(benchmark::State& bench) {
    resort(bench, ListOrder::Sender);
}
void BM_ResortSubject(benchmark::State& bench) {
    resort(bench, ListOrder::Subject);
}

// A search typed into the list: every row's sender, recipient and subject
// read against it.
void BM_SearchAsTyped(benchmark::State& bench) {
    Session& s = session();
    OpenSession files(s.state.BaseDir, s.sessionId, s.index, s.areas, s.bbs);
    const FileValue<MessageThreads> threads = sessionThreads(files, {});
    MessageListOptions options;
    // Senders are numbered from 0 to 210, so apart from the capital letter this is how the names
    // with 17 and 170 to 179 begin. The search may leave out rows, so their number is not checked.
    options.search = QStringLiteral("lähettäjä 17");
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            messageListRows(threads.value, s.index, s.bbs.charset, options).size());
}

// The repetitions are what gives MedianReporter a median to keep. They also add "/repeats:5" to
// the run's name, which printAgainstPicker spells out: with another number here and the old one
// there, its lines would not be printed.
#define PALVEX_BENCH(name)                                                                         \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()
PALVEX_BENCH(BM_SubjectList);
PALVEX_BENCH(BM_ThreadsAndRows);
PALVEX_BENCH(BM_ListWindowOpens);
PALVEX_BENCH(BM_ResortThreads);
PALVEX_BENCH(BM_ResortDate);
PALVEX_BENCH(BM_ResortSender);
PALVEX_BENCH(BM_ResortSubject);
PALVEX_BENCH(BM_SearchAsTyped);

void printAgainstPicker(const palvex::bench::MedianReporter& reporter, const char* what,
                        const std::string& name, double goal) {
    const double* picker = reporter.median("BM_SubjectList/repeats:5");
    const double* work = reporter.median(name + "/repeats:5");
    // Both medians are needed, so a filter has to let BM_SubjectList through as well to get a
    // line. A picker of 50 ms and work of 100 ms print as 2.00 x.
    if (!picker || !work)
        return;
    std::printf("%-40s %8.2f ms (goal %3.0f ms), subject picker list %7.2f ms, %.2f x\n", what,
                *work, goal, *picker, *work / *picker);
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform when the QApplication is made, so this has to come before it. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    palvex::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%d messages\n", Messages);
    // The names must match the benchmark functions exactly. The goals are printed beside the times
    // and do not affect the exit code.
    printAgainstPicker(reporter, "threads and rows", "BM_ThreadsAndRows", 150);
    printAgainstPicker(reporter, "the list window opens", "BM_ListWindowOpens", 150);
    printAgainstPicker(reporter, "sorted again by thread", "BM_ResortThreads", 100);
    printAgainstPicker(reporter, "sorted again by date", "BM_ResortDate", 100);
    printAgainstPicker(reporter, "sorted again by sender", "BM_ResortSender", 100);
    printAgainstPicker(reporter, "sorted again by subject", "BM_ResortSubject", 100);
    printAgainstPicker(reporter, "search as typed", "BM_SearchAsTyped", 100);
    if (bytesPerMessage > 0)
        std::printf("memory: %.1f bytes per message (goal 200)\n", bytesPerMessage);
    // Deletes the session and its temporary directory while the QApplication still exists, instead
    // of leaving them to the destruction of globals after main.
    built.reset();
    return 0;
}

// Time from a next-message key press in the reader's body pane to the
// refreshed display, in a session of 2978 messages of 31000 characters each.
// Every step shows a message for the first time, so it also marks the message
// read in the index file. Then the next-area key (R) across an area of 2977
// such messages, all unread, against a plain read of the message file.
// Run it with QT_QPA_PLATFORM=xcb on an X server too: the painted figures
// then include the real drawing.
#include "packet/IniFile.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ScriptedDesktop.h"

#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/SessionFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace palvex;

namespace {

constexpr int MessageCount = 2978;
constexpr int MessageChars = 31000; // the whole text read for one message

struct Session {
    QTemporaryDir dir;
    ProgramState state;
    QString sessionId;
    SessionBbs bbs;
    MessageIndex index;
    AreaList areas;
};

Session* session = nullptr;
std::vector<double> stepMicros;    // key press handled, display fields set
std::vector<double> paintedMicros; // and the window painted

// areaRun: every message in area 1 but the last, which is in area 2;
// otherwise the areas alternate.
Session* writeSession(bool areaRun = false) {
    Session* made = new Session;
    test::OmenPacket packet;
    packet.area(1, "YLEINEN").area(2, "OHJELMAT");
    // Every message as long as the pane holds at most: the widest one is
    // exactly MessageChars long from its "#" to the next message's 0x01,
    // the others a few characters shorter.
    const QString line = QStringLiteral("Äiti ja Åke söivät pähkinöitä ja lukivat viestejä. ");
    QString text = line.repeated(MessageChars / line.size() + 1).left(MessageChars);
    for (;;) {
        packet.messages.clear();
        for (int i = 0; i < MessageCount; ++i)
            packet.message(i + 1, areaRun ? 1 + (i == MessageCount - 1) : 1 + i % 2,
                           QStringLiteral("Lähettäjä %1").arg(i % 97), QStringLiteral("Kaikki"),
                           QStringLiteral("Subj: Aihe %1").arg(i), text);
        const QList<qint64> starts = packet.messageOffsets();
        qint64 widest = 0;
        for (qsizetype i = 0; i + 1 < starts.size(); ++i)
            widest = std::max(widest, starts[i + 1] - starts[i]);
        if (widest <= MessageChars)
            break;
        text.chop(int(widest - MessageChars));
    }
    packet.write(made->dir.path());

    ProgramState& s = made->state;
    s.BaseDir = made->dir.path();
    s.User.name = QStringLiteral("Åke Testaaja");
    made->sessionId = packet.sessionId;
    const QString& id = made->sessionId;
    made->bbs = {packet.bbsName, systemFilePath(s.BaseDir, id),
                 charsetFlagsFromCode(QStringLiteral("9"))};
    const CharsetFlags& charset = made->bbs.charset;
    const QString indexPath = indexFilePath(s.BaseDir, id);
    if (buildIndex(messageFilePath(s.BaseDir, id), indexPath, charset, s.User.name).ok())
        made->index = loadIndex(indexPath).value;
    made->areas = loadAreaList(systemFilePath(s.BaseDir, id), charset).areas;
    (void)settingsFile(s.BaseDir).write(QStringLiteral("Pakki"), QStringLiteral("active"),
                                        QStringLiteral("0"));
    return made;
}

// painted: the window is also repainted at once, as the screen would show it.
void nextMessageKey(benchmark::State& bench, bool painted) {
    test::ScriptedDesktop desktop;
    desktop.setRunPrograms(false);
    ProgramState state = session->state;
    // Every run starts from the index as built, all messages unread.
    OpenSession files(state.BaseDir, session->sessionId, session->index, session->areas,
                      session->bbs);
    Readmsg reader(state, desktop, files);
    reader.show();
    if (!reader.open()) {
        bench.SkipWithError("the reader did not open");
        return;
    }
    QPlainTextEdit* pane = reader.bodyPane();
    pane->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        if (reader.model().CurrentMessage >= MessageCount - 1) {
            bench.PauseTiming();
            reader.model().loadMessage(1);
            reader.refreshDisplay();
            bench.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(pane, Qt::Key_Right);
        if (painted)
            reader.repaint();
        (painted ? paintedMicros : stepMicros).push_back(timer.nsecsElapsed() / 1000.0);
    }
    if (reader.model().message().MessageBody.size() < MessageChars - 200)
        bench.SkipWithError("the messages are shorter than intended");
    bench.counters["body_chars"] = double(reader.model().message().MessageBody.size());
}
void BM_NextMessageKey(benchmark::State& bench) {
    nextMessageKey(bench, false);
}
void BM_NextMessageKeyPainted(benchmark::State& bench) {
    nextMessageKey(bench, true);
}
BENCHMARK(BM_NextMessageKey)->Unit(benchmark::kMillisecond)->Iterations(1500);
BENCHMARK(BM_NextMessageKeyPainted)->Unit(benchmark::kMillisecond)->Iterations(1500);

void printMedian(const char* what, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    std::printf("%s, %zu presses, 31000-character messages, %d-message session: median %.3f ms, "
                "90th percentile %.3f ms, max %.3f ms\n",
                what, micros.size(), MessageCount, micros[micros.size() / 2] / 1000.0,
                micros[micros.size() * 9 / 10] / 1000.0, micros.back() / 1000.0);
}

double plainReadMs(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray block(1 << 20, '\0');
    qint64 total = 0;
    for (qint64 got; (got = file.read(block.data(), block.size())) > 0;)
        total += got;
    benchmark::DoNotOptimize(total);
    return timer.nsecsElapsed() / 1e6;
}

// R from the first message of an area of 2977 unread messages to the
// refreshed and painted window on the last message.
void nextAreaFigures() {
    std::unique_ptr<Session> s(writeSession(true));
    const QString indexPath = indexFilePath(s->state.BaseDir, s->sessionId);
    const QString messagePath = messageFilePath(s->state.BaseDir, s->sessionId);
    std::vector<double> press, floor;
    for (int run = 0; run < 7; ++run) {
        // Every run starts with all messages unread, on disk as in memory.
        QFile index(indexPath);
        index.open(QIODevice::WriteOnly);
        index.write(s->index.IndexText);
        index.close();
        (void)settingsFile(s->state.BaseDir)
            .write(s->bbs.bbsName, QStringLiteral("LastRead"), QStringLiteral(" 1"));
        test::ScriptedDesktop desktop;
        desktop.setRunPrograms(false);
        ProgramState state = s->state;
        OpenSession files(state.BaseDir, s->sessionId, s->index, s->areas, s->bbs);
        Readmsg reader(state, desktop, files);
        reader.show();
        if (!reader.open())
            return;
        QPlainTextEdit* pane = reader.bodyPane();
        pane->setFocus();
        QCoreApplication::processEvents();
        floor.push_back(plainReadMs(messagePath));
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(pane, Qt::Key_R);
        reader.repaint();
        press.push_back(timer.nsecsElapsed() / 1e6);
        if (reader.model().CurrentMessage != MessageCount ||
            loadIndex(indexPath).value.status(MessageCount - 1) != StatusRead) {
            std::printf("next area did not reach the last message\n");
            return;
        }
        reader.close();
    }
    std::sort(press.begin(), press.end());
    std::sort(floor.begin(), floor.end());
    const double median = press[press.size() / 2];
    const double floorMedian = floor[floor.size() / 2];
    std::printf("next area (R) across %d unread 31000-character messages, %zu runs: median "
                "%.1f ms (%.1f-%.1f), goal <= 50 ms; plain read of the message file %.1f ms "
                "(%.1f-%.1f); ratio %.2fx\n",
                MessageCount - 1, press.size(), median, press.front(), press.back(), floorMedian,
                floor.front(), floor.back(), median / floorMedian);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    session = writeSession();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printMedian("next-message key to refreshed display", stepMicros);
    printMedian("next-message key to refreshed and painted window", paintedMicros);
    delete session;
    nextAreaFigures();
    return 0;
}

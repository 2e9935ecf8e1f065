// The QWK conversion of a generated packet of 2978 messages and of one with
// 100 MB of messages.dat, against a plain copy of messages.dat (the limit
// the conversion is measured against: the goal is within 3x of the copy).
#include "packet/QwkConversion.h"
#include "support/QwkPacketBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

using palvex::test::QwkPacket;

namespace {

constexpr qint64 HundredMegabytes = 100LL * 1024 * 1024;

// A packet written once into its own directory: `messages` messages, or as
// many as fill `bytes` of messages.dat.
struct GeneratedPacket {
    QTemporaryDir source;
    QTemporaryDir work;
    qint64 messagesSize = 0;
};

QString messageText(int i) {
    QString text;
    const int lines = 5 + i % 40;
    for (int line = 0; line < lines; ++line)
        text += QStringLiteral("Rivi %1 viestiss\u00e4 %2: t\u00e4m\u00e4 on testiteksti\u00e4 "
                               "pakettia varten.\n")
                    .arg(line)
                    .arg(i);
    return text;
}

GeneratedPacket& packet(int kind) {
    static std::map<int, std::unique_ptr<GeneratedPacket>> packets;
    auto& slot = packets[kind];
    if (slot)
        return *slot;
    slot = std::make_unique<GeneratedPacket>();
    QwkPacket p;
    for (int c = 0; c < 20; ++c)
        p.conference(c, QStringLiteral("Alue %1").arg(c));
    qint64 size = 128;
    for (int i = 0; kind == 0 ? i < 2978 : size < HundredMegabytes; ++i) {
        p.message(i % 20, QStringLiteral("L\u00e4hett\u00e4j\u00e4 %1").arg(i % 97), "ALL",
                  QStringLiteral("Aihe %1").arg(i), messageText(i));
        if (i % 10 == 0)
            p.messages.last().status = '*';
        size += 128 + (messageText(i).size() + 1 + 127) / 128 * 128;
    }
    p.write(slot->source.path());
    QDir(slot->work.path()).mkdir(QStringLiteral("QWK"));
    slot->messagesSize = QFileInfo(QDir(slot->source.path()).filePath("MESSAGES.DAT")).size();
    return *slot;
}

void linkPacketInto(const GeneratedPacket& g) {
    const QDir source(g.source.path());
    const QString qwk = QDir(g.work.path()).filePath(QStringLiteral("QWK"));
    for (const QString& name : source.entryList(QDir::Files)) {
        std::filesystem::create_hard_link(source.filePath(name).toStdString(),
                                          QDir(qwk).filePath(name).toStdString());
    }
}

void removeSessionFiles(const GeneratedPacket& g) {
    const QDir work(g.work.path());
    for (const QString& name : work.entryList(QDir::Files))
        QFile::remove(work.filePath(name));
}

void BM_QwkConversion(benchmark::State& state) {
    GeneratedPacket& g = packet(int(state.range(0)));
    int messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeSessionFiles(g);
        linkPacketInto(g);
        state.ResumeTiming();
        const palvex::QwkConversionResult result = palvex::convertQwkPacket(g.work.path(), "TS");
        if (!result.ok()) {
            state.SkipWithError(result.error.toStdString().c_str());
            break;
        }
        messages = result.messageCount;
    }
    state.SetBytesProcessed(state.iterations() * g.messagesSize);
    state.counters["messages"] = messages;
    state.counters["MB"] = double(g.messagesSize) / (1024 * 1024);
}

// A plain copy of messages.dat: read and written by 64 KB blocks.
void BM_PlainCopy(benchmark::State& state) {
    GeneratedPacket& g = packet(int(state.range(0)));
    const QString from = QDir(g.source.path()).filePath("MESSAGES.DAT");
    const QString to = QDir(g.work.path()).filePath("COPY.DAT");
    QByteArray buffer(64 * 1024, '\0');
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(to);
        state.ResumeTiming();
        QFile in(from);
        QFile out(to);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot open");
            break;
        }
        for (qint64 got; (got = in.read(buffer.data(), buffer.size())) > 0;)
            out.write(buffer.constData(), got);
    }
    state.SetBytesProcessed(state.iterations() * g.messagesSize);
    state.counters["MB"] = double(g.messagesSize) / (1024 * 1024);
}

// The same copy as the file system does it (QFile::copy).
void BM_SystemCopy(benchmark::State& state) {
    GeneratedPacket& g = packet(int(state.range(0)));
    const QString from = QDir(g.source.path()).filePath("MESSAGES.DAT");
    const QString to = QDir(g.work.path()).filePath("COPY.DAT");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(to);
        state.ResumeTiming();
        if (!QFile::copy(from, to)) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * g.messagesSize);
}

// Argument 0: 2978 messages; 1: 100 MB of messages.dat.
BENCHMARK(BM_QwkConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The QWK conversion through its window ("QWK -> Omen. Odota...") of a
// generated packet of 2978 messages and of one with some 100 MB of
// messages.dat, against a plain copy of messages.dat measured in the same
// run. Each run works on files the project's unpacker has just written, as
// opening a packet does. Goal: the conversion within 2x of the copy.
//
// Usage: bench_qwk_conversion [--runs N]
#include "packet/ProgramState.h"
#include "packet/SessionFileNames.h"
#include "packet/ui/Qwk2Omen.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using palvex::test::QwkPacket;

namespace {

constexpr qint64 HundredMegabytes = 100LL * 1024 * 1024;

// The text depends on i alone, which makePacket relies on: it calls this twice per message, once
// for the text and once for its size. Lengths run from 5 to 44 lines, so i = 43 gives 5 + 3 = 8.
QString messageText(int i) {
    QString text;
    const int lines = 5 + i % 40;
    for (int line = 0; line < lines; ++line)
        text += QStringLiteral("Rivi %1 viestissä %2: tämä on testitekstiä pakettia varten.\n")
                    .arg(line)
                    .arg(i);
    return text;
}

// kind 0: 2978 messages; 1: as many as fill 100 MB of messages.dat.
QString makePacket(const QString& dir, int kind) {
    QwkPacket p;
    for (int c = 0; c < 20; ++c)
        p.conference(c, QStringLiteral("Alue %1").arg(c));
    // Counts the leading 128-byte block of messages.dat, which comes before the first message.
    qint64 size = 128;
    // For kind 1 the size is tested before a message is added, so the last one carries the total
    // to the limit or just past it.
    for (int i = 0; kind == 0 ? i < 2978 : size < HundredMegabytes; ++i) {
        p.message(i % 20, QStringLiteral("Lähettäjä %1").arg(i % 97), "ALL",
                  QStringLiteral("Aihe %1").arg(i), messageText(i));
        if (i % 10 == 0)
            p.messages.last().status = '*';
        // One 128-byte header block, then the text plus one more character, rounded up to whole
        // blocks. 300 characters give (300 + 1 + 127) / 128 = 3 blocks, so 128 + 384 = 512 bytes;
        // exactly 128 characters already need two text blocks.
        size += 128 + (messageText(i).size() + 1 + 127) / 128 * 128;
    }
    return p.zip(dir);
}

// Waits without a time limit. A program that can't be started makes waitForFinished return false,
// so that counts as failure too.
bool unpack(const QString& packet, const QString& qwkDir) {
    QProcess process;
    process.start(palvex::test::unpackerProgram(), {QStringLiteral("-o"), packet, qwkDir});
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

double copyMs(const QString& from, const QString& to) {
    QElapsedTimer timer;
    timer.start();
    QFile in(from);
    QFile out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    QByteArray buffer(64 * 1024, '\0');
    for (qint64 got; (got = in.read(buffer.data(), buffer.size())) > 0;)
        out.write(buffer.constData(), got);
    // Closing inside the timed span makes the figure include writing out what QFile still buffers.
    out.close();
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    std::vector<double> v;
    // Sorts a copy, so v keeps the order of the runs. With an even count this is the upper middle
    // value: s[2] of four. Like min and max, it needs at least one value.
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
    double min() const { return *std::min_element(v.begin(), v.end()); }
    double max() const { return *std::max_element(v.begin(), v.end()); }
};

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, which picks its platform then; a value set by
    // the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--runs"))
        runs = args[2].toInt();

    QTemporaryDir source;
    for (int kind : {0, 1}) {
        const QString packet = makePacket(source.path(), kind);
        Figures convert, copy;
        qint64 messagesSize = 0;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir work;
            const QString qwk = QDir(work.path()).filePath(palvex::QwkDirectoryName);
            QDir().mkpath(qwk);
            if (!unpack(packet, qwk))
                return 1;
            const QString messages = QDir(qwk).filePath(palvex::QwkMessagesFileName);
            messagesSize = QFileInfo(messages).size();
            const QString copied = QDir(work.path()).filePath(QStringLiteral("COPY.DAT"));
            copy.v.push_back(copyMs(messages, copied));
            // The window works in this same directory, so the copy is gone before the conversion
            // starts.
            QFile::remove(copied);

            palvex::ProgramState state;
            state.BaseDir = work.path();
            palvex::test::ScriptedDesktop desktop;
            QElapsedTimer timer;
            // Started before the window is constructed, so its set-up counts as well as exec.
            timer.start();
            palvex::QWK2Omen window(state, QStringLiteral("TS"), desktop);
            const int result = window.exec();
            convert.v.push_back(timer.nsecsElapsed() / 1e6);
            if (result != QDialog::Accepted)
                return 1;
        }
        // Sizes print in units of 1e6 bytes, so the 104857600-byte target shows as about 104.9 MB.
        // The goal is only printed; missing it doesn't change the exit code.
        std::printf("%s: %.1f MB of messages.dat, %d runs: conversion through its window %.1f ms "
                    "(%.1f-%.1f), copy %.1f ms (%.1f-%.1f), conversion/copy %.2fx (goal <= %s)\n",
                    kind == 0 ? "2978 messages" : "100 MB", messagesSize / 1e6, runs,
                    convert.median(), convert.min(), convert.max(), copy.median(), copy.min(),
                    copy.max(), convert.median() / copy.median(), kind == 0 ? "2x" : "1.5x");
        std::fflush(stdout);
    }
    return 0;
}

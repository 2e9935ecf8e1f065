// Finishing a session: a session of 99 OMEN replies packed into RETURN<id>.ZIP
// and one of 1000 QWK replies written into <BBSID>.MSG and packed into
// <BBSID>.REP, each with the project's packer, the check of the packet and
// the removal of the session files. Writing the session is not timed.
#include "app/FinishSession.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ReplyRecord.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "platform/ProcessRunner.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// Times the way from stored replies to a checked reply packet, once for OMEN and once for QWK, and
// the QWK encoding by itself. The two full runs write a new session into new temporary directories
// in each iteration, because an iteration ends by removing the session files. Their steps build on
// one another: the reply files are prepared, the packer runs on them, the packet is checked
// against the expected names, and the removal comes last. Texts and records are computed from the
// reply's number, so repeated runs get the same input.
QByteArray replyText(int i) {
    QByteArray text;
    for (int line = 0; line < 10 + i % 30; ++line)
        text += "> Lainattu rivi " + QByteArray::number(line) +
                " edellisest\xe4 viestist\xe4, ja vastaus sen per\xe4\xe4n.\r\n";
    return text;
}

// A session 05 of Kotiboksi with `replies` replies in baseDir.
void writeSession(const QString& baseDir, int replies) {
    OmenPacket p;
    p.sessionId = "05";
    p.bbsName = "Kotiboksi";
    p.info = {"ORIGIN:KOTIBOX", "SYSOP:Sysop"};
    for (int a = 1; a <= 20; ++a)
        p.area(a, QStringLiteral("Alue %1").arg(a));
    p.message(1, 1, "Ville", "Matti", "Hei", "Terve!");
    p.write(baseDir);
    QList<ReplySlot> records;
    for (int i = 0; i < replies; ++i) {
        ReplyRecord r;
        // With 99 replies, numbers 0, 7, ... 98 are private, 15 in all. The area below runs from 1
        // to 20 and starts again, which keeps it within the areas added above.
        r.kind = i % 7 == 0 ? ReplyRecord::PrivateMessage : ReplyRecord::PublicMessage;
        r.area = 1 + i % 20;
        r.number = 1000 + quint32(i);
        r.addressee = "Vastaanottaja " + QByteArray::number(i % 50);
        r.subject = "Re: Aihe " + QByteArray::number(i);
        records << r;
        // The number in the text file's name is the record's position in the header file, so both
        // must come from the same i.
        writeFile(QDir(baseDir).filePath(replyTextFileName("05", i)), replyText(i));
    }
    writeFile(QDir(baseDir).filePath(replyHeaderFileName("05")), encodeReplyHeader(records));
}

// The command line may hold arguments after the program; they go before the command's own. The
// program runs in baseDir, and exit code 0 counts as success.
bool pack(const PackerCommand& command, const QString& baseDir) {
    const CommandLine line = splitCommandLine(command.commandLine, baseDir);
    return runProgram(line.program, line.arguments + command.arguments, baseDir).exitCode == 0;
}

void BM_FinishOmen99(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir base, upload, download;
        writeSession(base.path(), 99);
        state.ResumeTiming();
        const OmenReplyParts parts = prepareOmenReplyParts(base.path(), "05");
        const QStringList contents = omenPacketContents(base.path(), "05", parts);
        const bool packed =
            pack(omenPackerCommand(packerProgram() + " ", upload.path(), "05", parts), base.path());
        const FileResult check =
            checkReplyPacket(QDir(upload.path()).filePath(omenReplyPacketName("05")), contents);
        // The packet of 99 replies must list 100 names, one more than the replies. Checking this
        // keeps a packet made from too few files from being timed as a good one.
        if (!packed || !check.ok() || contents.size() != 100) {
            state.SkipWithError("the OMEN reply packet was not made");
            // SkipWithError does not leave a range-based loop by itself, hence the return.
            return;
        }
        (void)removeSessionFiles(finishedSessionFiles("05"), base.path(), download.path());
    }
    state.counters["replies"] = 99;
}

void BM_FinishQwk1000(benchmark::State& state) {
    qint64 messageFileSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir base, upload, download;
        writeSession(base.path(), 1000);
        state.ResumeTiming();
        CharsetFlags iso;
        iso.set9 = true;
        const QwkReplyWrite written =
            writeQwkReplies(base.path(), "05", QStringLiteral("Matti Meik\u00e4l\u00e4inen"), iso);
        if (!written.ok() || written.messages != 1000) {
            state.SkipWithError("the QWK reply message file was not written");
            return;
        }
        // Read while the iteration's temporary directory still exists. The variable lives outside
        // the loop, so the counter reports the last iteration's size.
        messageFileSize = QFileInfo(written.path).size();
        const bool packed =
            pack(qwkPackerCommand(packerProgram() + " ", upload.path(), base.path(), written.bbsId),
                 base.path());
        const FileResult check =
            checkReplyPacket(QDir(upload.path()).filePath(qwkReplyPacketName(written.bbsId)),
                             {qwkReplyMessageName(written.bbsId)});
        if (!packed || !check.ok()) {
            state.SkipWithError("the QWK reply packet was not made");
            return;
        }
        (void)removeSessionFiles(finishedSessionFiles("05"), base.path(), download.path());
    }
    state.counters["replies"] = 1000;
    state.counters["MSG_bytes"] = double(messageFileSize);
}

// The QWK reply message file alone, written into a buffer.
void BM_EncodeQwk1000(benchmark::State& state) {
    // The records are built once, outside the timed loop. The text is given as a function, so
    // making a reply's text when the encoder asks for it counts in the time.
    QwkReplySource source;
    source.bbsId = "KOTIBOX";
    for (int i = 0; i < 1000; ++i) {
        ReplyRecord r;
        r.area = 1 + i % 20;
        r.number = quint32(i);
        r.addressee = "Vastaanottaja";
        r.subject = "Re: Aihe " + QByteArray::number(i);
        source.records << r;
    }
    source.text = [](int r) { return replyText(r); };
    source.senderName = "MATTI MEIKALAINEN";
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeQwkReplies(source).bytes.size());
}

} // namespace

// The packer is a separate process whose work does not show in this process's CPU time, so the two
// full runs are measured by the wall clock. The encoding runs in this process and keeps the
// default.
BENCHMARK(BM_FinishOmen99)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishQwk1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeQwk1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

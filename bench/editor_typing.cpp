// The editor on the longest text it opens (a 27000-character quote): the
// time to open it, and the status update after one typed character, taken
// key by key. Then the save of a message into a session that already holds
// 99 replies (the header file is read and written whole on every save).
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/ReplyFiles.h"
#include "packet/ReplyRecord.h"
#include "support/ScriptedDesktop.h"
#include "writer/HandOver.h"
#include "writer/ui/EditBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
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

constexpr int QuoteChars = 27000; // what the editor keeps of a longer text
constexpr int StoredReplies = 99;

std::vector<double> openMicros;
std::vector<double> keyMicros;
std::vector<double> saveMicros;

struct Session {
    QTemporaryDir dir;
    ProgramState state;
    std::unique_ptr<OpenSession> session;
    Session() {
        state.BaseDir = dir.path();
        SessionBbs bbs;
        bbs.bbsName = QStringLiteral("Testi-BBS");
        bbs.charset.set8 = true; // the PC set: every save converts
        session = std::make_unique<OpenSession>(dir.path(), QStringLiteral("01"), MessageIndex{},
                                                AreaList{}, bbs);
    }
};

// A quote as the reader builds it: prefixed lines of up to 69 characters,
// 30000 bytes, so that the editor keeps its first 27000 characters.
QByteArray quoteText() {
    const QByteArray line =
        "MV>Muistatteko viime kokouksen? P\x84\x84timme silloin, ett\x84 seuraava pidet\x84\x84n";
    QByteArray text;
    while (text.size() < 30000)
        text += line.left(72) + "\r\n";
    return text.left(30000);
}

EditorContext context() {
    EditorContext c;
    c.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    c.font.setPointSize(10);
    return c;
}

HandOver reply(QByteArray text) {
    HandOver h;
    h.EditText = std::move(text);
    h.WriteTo = QStringLiteral("Matti Virtanen");
    h.WriteSubject = QStringLiteral("Kokous");
    h.WriteAreaName = QStringLiteral("YLEINEN");
    h.WriteAreaNumber = 1203;
    return h;
}

void BM_OpenEditorOnLongQuote(benchmark::State& bench) {
    Session s;
    test::ScriptedDesktop desktop;
    const QByteArray quote = quoteText();
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        EditBox editor(reply(quote), s.state, *s.session, desktop, context());
        editor.show();
        QCoreApplication::processEvents();
        openMicros.push_back(timer.nsecsElapsed() / 1000.0);
        bench.PauseTiming();
        editor.hide();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorOnLongQuote)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TypeOneCharacter(benchmark::State& bench) {
    Session s;
    test::ScriptedDesktop desktop;
    EditBox editor(reply(quoteText()), s.state, *s.session, desktop, context());
    editor.show();
    QCoreApplication::processEvents();
    auto text = editor.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    // Typing in the middle of the text: every key rewraps its paragraph and
    // the status fields ask the text box for its line data.
    QTextCursor caret = text->textCursor();
    caret.setPosition(QuoteChars / 2);
    text->setTextCursor(caret);
    int typed = 0;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(text, (++typed % 20) ? 'a' : ' ');
        keyMicros.push_back(timer.nsecsElapsed() / 1000.0);
    }
    bench.counters["chars"] = double(text->document()->characterCount() - 1);
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_SaveIntoSessionOf99Replies(benchmark::State& bench) {
    Session s;
    test::ScriptedDesktop desktop;
    const ReplyFiles& files = s.session->replyFiles();
    ReplyRecord record;
    record.kind = ReplyRecord::PublicMessage;
    record.area = 1203;
    record.addressee = "Kaikki";
    record.subject = "Aihe";
    for (int i = 0; i < StoredReplies; ++i)
        if (!files.save(record, QByteArray(3000, 'x') + "\r\n", -1, true).ok()) {
            bench.SkipWithError("the replies could not be written");
            return;
        }
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += "Vastaus rivill\x84 " + QByteArray::number(i) + ", joka on hieman pidempi.\r\n";
    EditBox editor(reply(text), s.state, *s.session, desktop, context());
    editor.show();
    QCoreApplication::processEvents();
    auto box = editor.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    for (auto _ : bench) {
        bench.PauseTiming();
        QTest::keyClick(box, 'a'); // a change, so that the save has something new
        bench.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_F9);
        saveMicros.push_back(timer.nsecsElapsed() / 1000.0);
    }
    const auto records = files.records();
    if (!records.ok() || records.value.size() != StoredReplies + 1)
        bench.SkipWithError("the save did not write record 100");
}
BENCHMARK(BM_SaveIntoSessionOf99Replies)->Unit(benchmark::kMillisecond)->Iterations(200);

void printMedian(const char* what, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    std::printf("%s, %zu runs: median %.3f ms, 90th percentile %.3f ms, max %.3f ms\n", what,
                micros.size(), micros[micros.size() / 2] / 1000.0,
                micros[micros.size() * 9 / 10] / 1000.0, micros.back() / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printMedian("editor opened on a 27000-character quote", openMicros);
    printMedian("one typed character to updated status fields (27000 characters)", keyMicros);
    printMedian("saving a message as record 100 of the header file", saveMicros);
    return 0;
}

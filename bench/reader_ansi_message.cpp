// Next-message key to the painted reader in a session of ANSI art messages
// against the same session of plain messages of the same length, in one run,
// the two readers stepping in turn: drawing the colours may cost at most
// twice the plain text.
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/SessionFiles.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace palvex;

namespace {

constexpr int MessageCount = 400;
constexpr int Presses = 300;
constexpr int Rows = 24; // a screen of art, 79 columns a row

// A screen of colour blocks, a new colour every few cells, as ANSI art is.
QString artScreen(int seed, bool coloured) {
    QString text;
    for (int row = 0; row < Rows; ++row) {
        for (int cell = 0; cell < 79; cell += 4) {
            if (coloured)
                text += QStringLiteral("\x1b[%1;%2;%3m")
                            .arg((row + cell) % 2)
                            .arg(30 + (seed + cell) % 8)
                            .arg(40 + (seed + row) % 8);
            text += QString::fromUtf8("▓▒░█").left(std::min(4, 79 - cell));
        }
        text += coloured ? QStringLiteral("\x1b[0m\n") : QStringLiteral("\n");
    }
    return text;
}

// One session of art messages, coloured or plain, and its reader on screen.
struct ArtSession {
    QTemporaryDir dir;
    ProgramState state;
    MessageIndex index;
    AreaList areas;
    std::unique_ptr<OpenSession> files;
    test::ScriptedDesktop desktop;
    std::unique_ptr<Readmsg> reader;

    bool open(bool coloured) {
        test::OmenPacket packet;
        packet.charset = 8;
        packet.area(1, "TAIDE");
        for (int i = 0; i < MessageCount; ++i) {
            packet.message(i + 1, 1, QStringLiteral("Taiteilija"), QStringLiteral("Kaikki"),
                           QStringLiteral("Subj: Kuva %1").arg(i), artScreen(i, coloured));
            packet.messages.last().charset = 9; // the text as the BBS's own bytes
        }
        packet.write(dir.path());
        state.BaseDir = dir.path();
        state.User.name = QStringLiteral("Åke Testaaja");
        const CharsetFlags charset = charsetFlagsFromCode(QStringLiteral("8"));
        const QString id = packet.sessionId;
        const QString indexPath = indexFilePath(state.BaseDir, id);
        if (!buildIndex(messageFilePath(state.BaseDir, id), indexPath, charset, state.User.name)
                 .ok())
            return false;
        index = loadIndex(indexPath).value;
        areas = loadAreaList(systemFilePath(state.BaseDir, id), charset).areas;
        (void)settingsFile(state.BaseDir)
            .write(QStringLiteral("Pakki"), QStringLiteral("active"), QStringLiteral("0"));
        desktop.setRunPrograms(false);
        files = std::make_unique<OpenSession>(
            state.BaseDir, id, index, areas,
            SessionBbs{packet.bbsName, systemFilePath(state.BaseDir, id), charset});
        reader = std::make_unique<Readmsg>(state, desktop, *files);
        reader->show();
        if (!reader->open())
            return false;
        reader->bodyPane()->setFocus();
        QCoreApplication::processEvents();
        return true;
    }
    // Microseconds from the next-message key to the painted window.
    double step() {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(reader->bodyPane(), Qt::Key_Right);
        reader->repaint();
        return timer.nsecsElapsed() / 1000.0;
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The two readers take their steps in turn, so that a machine busy with
    // something else slows both alike; the ratio of each pair is kept too.
    ArtSession plainSession, ansiSession;
    if (!plainSession.open(false) || !ansiSession.open(true)) {
        std::fprintf(stderr, "the reader did not open\n");
        return 1;
    }
    std::vector<double> plain, ansi, ratios;
    for (int i = 0; i < Presses; ++i) {
        plain.push_back(plainSession.step());
        ansi.push_back(ansiSession.step());
        ratios.push_back(ansi.back() / plain.back());
    }
    std::vector<double> sortedRatios = ratios;
    std::sort(sortedRatios.begin(), sortedRatios.end());
    std::printf("next-message key to painted window, %d presses each in turn, %d-row screens: "
                "plain %.3f ms, ANSI %.3f ms, ratio %.2f (goal <= 2.0); ratio of the pairs: "
                "median %.2f, 10th-90th percentile %.2f-%.2f\n",
                Presses, Rows, median(plain) / 1000.0, median(ansi) / 1000.0,
                median(ansi) / median(plain), median(ratios), sortedRatios[Presses / 10],
                sortedRatios[Presses * 9 / 10]);
    return 0;
}

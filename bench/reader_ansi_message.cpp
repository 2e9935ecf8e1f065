// Next-message key to the painted reader in a session of ANSI art messages
// against the same session of plain messages of the same length, in one run:
// drawing the colours may cost at most twice the plain text.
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

// Median microseconds per next-message key, window painted, for one session.
double medianStep(bool coloured) {
    QTemporaryDir dir;
    test::OmenPacket packet;
    packet.charset = 8;
    packet.area(1, "TAIDE");
    for (int i = 0; i < MessageCount; ++i) {
        packet.message(i + 1, 1, QStringLiteral("Taiteilija"), QStringLiteral("Kaikki"),
                       QStringLiteral("Subj: Kuva %1").arg(i), artScreen(i, coloured));
        packet.messages.last().charset = 9; // the text as the BBS's own bytes
    }
    packet.write(dir.path());
    ProgramState state;
    state.BaseDir = dir.path();
    state.User.name = QStringLiteral("Åke Testaaja");
    const CharsetFlags charset = charsetFlagsFromCode(QStringLiteral("8"));
    const QString id = packet.sessionId;
    const QString indexPath = indexFilePath(state.BaseDir, id);
    if (!buildIndex(messageFilePath(state.BaseDir, id), indexPath, charset, state.User.name).ok())
        return -1;
    MessageIndex index = loadIndex(indexPath).value;
    AreaList areas = loadAreaList(systemFilePath(state.BaseDir, id), charset).areas;
    (void)settingsFile(state.BaseDir)
        .write(QStringLiteral("Pakki"), QStringLiteral("active"), QStringLiteral("0"));

    test::ScriptedDesktop desktop;
    desktop.setRunPrograms(false);
    OpenSession files(state.BaseDir, id, index, areas,
                      SessionBbs{packet.bbsName, systemFilePath(state.BaseDir, id), charset});
    Readmsg reader(state, desktop, files);
    reader.show();
    if (!reader.open())
        return -1;
    QPlainTextEdit* pane = reader.bodyPane();
    pane->setFocus();
    QCoreApplication::processEvents();
    std::vector<double> micros;
    for (int i = 0; i < Presses; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(pane, Qt::Key_Right);
        reader.repaint();
        micros.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    return micros[micros.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double plain = medianStep(false);
    const double ansi = medianStep(true);
    if (plain <= 0 || ansi <= 0) {
        std::fprintf(stderr, "the reader did not open\n");
        return 1;
    }
    std::printf("next-message key to painted window, %d presses, %d-row screens: plain %.3f ms, "
                "ANSI %.3f ms, ratio %.2f (goal <= 2.0)\n",
                Presses, Rows, plain / 1000.0, ansi / 1000.0, ansi / plain);
    return 0;
}

// Start to first message: the main window started and "&Avaa uusi paketti"
// on a downloaded QWK packet of 1000, 10000 and 50000 messages, through the
// main window's command with the real unpacker (palvex-unzip, so run in the
// process as the program does), the conversion window and the reader, until the reader
// shows and has painted its first message. The floor is a plain unpacking
// of the same packet by Info-ZIP's unzip (and by the project's own
// unpacker), measured in the same run. Then the peak memory (VmHWM) of a
// process that opens the 50000-message packet and keeps the session open.
//
// Usage: bench_open_packet [--runs N] [--sizes 1000,10000,50000]
#include "app/ui/Mainform.h"
#include "packet/ProgramState.h"
#include "reader/ReaderModel.h"
#include "reader/ui/Readmsg.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

using namespace palvex;

namespace {

// About 2 KB of text a message: 50000 messages make some 100 MB of
// messages.dat, as a large real packet. The words vary from line to line, as
// real text does, so that the archive packs no better than a real packet's.
QString messageText(int i) {
    static const char* const words[] = {
        "ja",       "on",       "ei",       "viesti",  "paketti",  "modeemi",     "linja",
        "yhteys",   "ohjelma",  "levyke",   "näyttö",  "sysop",    "boksi",       "alue",
        "vastaus",  "kysymys",  "tiedosto", "lataus",  "purku",    "nopeus",      "baudia",
        "eilen",    "huomenna", "kiitos",   "ongelma", "ratkaisu", "asetukset",   "muisti",
        "vanha",    "uusi",     "hyvä",     "huono",   "kaikki",   "järjestelmä", "käyttäjä",
        "salasana", "pelit",    "ääni",     "kortti",  "emolevy"};
    QRandomGenerator random{quint32(i)};
    QString text;
    const int lines = 10 + i % 40;
    for (int line = 0; line < lines; ++line) {
        QString row;
        while (row.size() < 60)
            row +=
                QString::fromUtf8(words[random.bounded(int(std::size(words)))]) + QLatin1Char(' ');
        text += row.trimmed() + QLatin1Char('\n');
    }
    return text;
}

QString makePacket(const QString& dir, int count) {
    test::QwkPacket p;
    for (int c = 0; c < 20; ++c)
        p.conference(c * 100, QStringLiteral("Alue %1").arg(c));
    for (int i = 0; i < count; ++i) {
        p.message((i % 20) * 100, QStringLiteral("Lähettäjä %1").arg(i % 997), "ALL",
                  QStringLiteral("Aihe %1").arg(i), messageText(i));
        if (i % 10 == 0)
            p.messages.last().status = '*';
    }
    QString output;
    const QString zip = p.zip(dir, &output);
    if (zip.isEmpty())
        std::fprintf(stderr, "packer failed: %s\n", qPrintable(output));
    return zip;
}

// A working directory as a user's: the settings name the unpacker and the
// download directory, and the BBS's character set is already chosen.
// extraSections: the sections of that many other BBSes, as a settings file
// of a user who has read many.
int extraSections = 0;

void writeSettings(const QString& work, const QString& download) {
    QFile ini(QDir(work).filePath("PALVEX.INI"));
    ini.open(QIODevice::WriteOnly);
    for (int i = 0; i < extraSections; ++i)
        ini.write("[Toinen BBS " + QByteArray::number(i) +
                  "]\r\nCharSet=8\r\nLastRead= 12\r\nInddat=01.02.2024 12:00:00\r\n"
                  "QWKUsed=-1\r\nLastUsedMode=0\r\nQWK-Door=Jokin ovi 1.0\r\n\r\n");
    ini.write("[USER]\r\nname=Matti Meik\xe4l\xe4inen\r\nDownload=" + download.toLocal8Bit() +
              "\r\nPkUnZip=" + test::unpackerProgram().toLocal8Bit() + "\r\nPkZip=" +
              test::packerProgram().toLocal8Bit() + "\r\n\r\n[Testi-BBS]\r\nCharSet=9\r\n");
}

// Opens the packet through the command; returns the milliseconds from the
// command to the painted first message, or -1. keep: the reader stays open.
double openThroughCommand(const QString& packet, const QString& work,
                          std::unique_ptr<Mainform>& main, ProgramState& state,
                          test::ScriptedDesktop& desktop) {
    QDir::setCurrent(work);
    writeSettings(work, QFileInfo(packet).absolutePath());
    // From the main window's start, as the user waits who opens a packet
    // from the command line (bench/open_to_first_message.py times the whole
    // process, its start and linking too).
    QElapsedTimer timer;
    timer.start();
    state.ProgramDir = test::programDir();
    main = std::make_unique<Mainform>(state, desktop);
    if (!main->startUp())
        return -1;
    main->show();
    QApplication::processEvents();
    desktop.answerFile(packet);
    main->command("opennew")->trigger();
    Readmsg* reader = main->findChild<Readmsg*>();
    if (!reader || reader->model().CurrentMessage != 1)
        return -1;
    reader->repaint();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

double runProcess(const QString& program, const QStringList& args) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAll().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
};

long vmHwmKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The child process of the memory figure: opens packet (or only starts the
// main window when packet is empty) and prints its peak memory.
int peakMemoryChild(const QString& packet) {
    QTemporaryDir work;
    ProgramState state;
    test::ScriptedDesktop desktop;
    desktop.setRunPrograms(true);
    std::unique_ptr<Mainform> main;
    if (packet.isEmpty()) {
        QDir::setCurrent(work.path());
        writeSettings(work.path(), work.path());
        main = std::make_unique<Mainform>(state, desktop);
        main->startUp();
        QApplication::processEvents();
    } else if (openThroughCommand(packet, work.path(), main, state, desktop) < 0) {
        return 1;
    }
    std::printf("%ld\n", vmHwmKb());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Readmsg*>(w))
            w->close();
    }
    main.reset();
    return 0;
}

long childPeakKb(const QString& self, const QString& packet) {
    QProcess child;
    child.start(self, {QStringLiteral("--peak-memory"), packet});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--peak-memory"))
        return peakMemoryChild(args.value(2));

    int runs = 5;
    QList<int> sizes = {1000, 10000, 50000};
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& s : args[i + 1].split(QLatin1Char(',')))
                sizes << s.toInt();
        }
    }
    const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    std::printf("platform %s, %d runs each\n", qPrintable(platform), runs);
    std::printf("%-8s %-28s %-24s %-24s %-10s %-10s\n", "messages", "open to first message ms",
                "unzip ms", "palvex-unzip ms", "open/unzip", "beyond ms");

    QTemporaryDir download;
    QString largest;
    QList<QPair<int, int>> cases; // messages, other BBS sections
    for (int count : sizes)
        cases.append({count, 0});
    cases.append({sizes.first(), 3000});
    for (const auto& [count, sections] : cases) {
        extraSections = sections;
        const QString dir = QDir(download.path())
                                .filePath(QString::number(count) + "-" + QString::number(sections));
        QDir().mkpath(dir);
        const QString packet = makePacket(dir, count);
        if (packet.isEmpty())
            return 1;
        if (sections == 0)
            largest = packet;
        Figures open, unzip, own;
        for (int run = 0; run < runs; ++run) {
            {
                QTemporaryDir out;
                unzip.add(runProcess(QStringLiteral("unzip"),
                                     {QStringLiteral("-o"), QStringLiteral("-qq"), packet,
                                      QStringLiteral("-d"), out.path()}));
            }
            {
                QTemporaryDir out;
                own.add(runProcess(test::unpackerProgram(),
                                   {QStringLiteral("-o"), packet, out.path()}));
            }
            QTemporaryDir work;
            ProgramState state;
            test::ScriptedDesktop desktop;
            desktop.setRunPrograms(true);
            std::unique_ptr<Mainform> main;
            const double ms = openThroughCommand(packet, work.path(), main, state, desktop);
            if (ms < 0) {
                std::fprintf(stderr, "the packet of %d messages did not open\n", count);
                return 1;
            }
            open.add(ms);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<Readmsg*>(w))
                    w->close();
            }
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            main.reset();
            QDir::setCurrent(download.path());
        }
        if (sections)
            std::printf("(the settings file holds %d other BBS sections:)\n", sections);
        std::printf("%-8d %7.1f (%6.1f-%6.1f)        %6.1f (%6.1f-%6.1f)    %6.1f (%6.1f-%6.1f)    "
                    "%5.2fx     %6.1f\n",
                    count, open.median(), open.min(), open.max(), unzip.median(), unzip.min(),
                    unzip.max(), own.median(), own.min(), own.max(), open.median() / unzip.median(),
                    open.median() - unzip.median());
        std::fflush(stdout);
    }

    extraSections = 0;
    const QString self = QCoreApplication::applicationFilePath();
    Figures idle, open;
    for (int run = 0; run < 3; ++run) {
        idle.add(double(childPeakKb(self, QString())));
        open.add(double(childPeakKb(self, largest)));
    }
    std::printf("peak memory (VmHWM): main window only %.1f MB, session of the largest packet "
                "open %.1f MB (%.1f-%.1f), goal <= 50 MB\n",
                idle.median() / 1024, open.median() / 1024, open.min() / 1024, open.max() / 1024);
    return 0;
}

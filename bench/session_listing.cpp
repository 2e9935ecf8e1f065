// Listing the sessions of a working directory of 3000 sessions (ten files
// each), and a case-insensitive look-up of a file that is not there, against
// a plain unsorted listing of the directory measured in the same run.
#include "packet/SessionList.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace palvex;

namespace {

// Runs work nine times and sorts the times, so ms[4] is the median and the two ends are the
// extremes. The first run counts like the rest, and low and high must not be null.
double medianMs(const std::function<void()>& work, double* low, double* high) {
    std::vector<double> ms;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    *low = ms.front();
    *high = ms.back();
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int sessions = 0;
    // The id is i as two digits in base 62. That gives 62 * 62 = 3844 ids, enough for 3000 without
    // a repeat; the last, i = 2999, splits into 48 and 23, "mN". Some ids differ by case alone, as
    // 0A (i = 10) and 0a (i = 36), so the file count needs case-sensitive file names.
    for (int i = 0; sessions < 3000; ++i, ++sessions) {
        const QString id = QString(alphabet[i / alphabet.size()]) + alphabet[i % alphabet.size()];
        for (const char* prefix : {"SYSTEM", "NEWMSG", "INFO", "INDEX", "USERS", "BULLET", "NFILE",
                                   "BNAMES", "HEADER", "SELECT"}) {
            const QString name = QString::fromLatin1(prefix);
            QFile file(QDir(dir.path()).filePath(name + id + ".BBS"));
            file.open(QIODevice::WriteOnly);
            // Only SYSTEM gets content: a length byte of 9, the nine characters and 31 zeros, 41
            // bytes in all. The other files stay empty.
            if (name == QLatin1String("SYSTEM"))
                file.write("\x09Testi-BBS" + QByteArray(40 - 9, '\0'));
        }
    }
    volatile qsizetype sink = 0;
    double lo, hi;
    const double floor = medianMs(
        [&] { sink = QDir(dir.path()).entryList(QDir::Files, QDir::Unsorted).size(); }, &lo, &hi);
    std::printf("plain unsorted listing of %d files: %.1f ms (%.1f-%.1f)\n", sessions * 10, floor,
                lo, hi);
    const double list = medianMs([&] { sink = listSessions(dir.path()).size(); }, &lo, &hi);
    std::printf("listSessions, %d sessions: %.1f ms (%.1f-%.1f), %.2fx the listing\n", sessions,
                list, lo, hi, list / floor);
    // No file made above has this name, so no match can end the search early.
    const double miss = medianMs(
        [&] { sink = findPath(dir.path(), QStringLiteral("stat7z.zuv")).size(); }, &lo, &hi);
    std::printf("failed case-insensitive look-up: %.1f ms (%.1f-%.1f), %.2fx the listing\n", miss,
                lo, hi, miss / floor);
    return 0;
}

// Writes a QWK packet for the whole-process benchmarks (scripts in bench/):
// COUNT messages of about 2 KB of varied Finnish-looking text each, in 40
// conferences, the same bytes every time for the same COUNT. With --real the
// packet is the real-shaped one of the tests (some two thousand messages in
// 70 conferences, colour codes, ANSI and CP437 graphics). Prints the
// packet's path and, after a tab, its BBS name.
//
// Usage: bench_make_qwk_packet COUNT|--real DIR
#include "support/QwkPacketBuilder.h"
#include "support/RealShapedQwk.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <cstdio>

using namespace palvex;

namespace {

// Generates a packet of made-up messages and has it zipped into the given directory. The choices
// come from one generator seeded with COUNT and handed by reference from main to messageText and
// sentence, so a draw added, removed or moved changes what follows it. main adds the conferences
// first, then the messages that refer to them by number, and last calls zip, whose result decides
// the exit code. The real-shaped packet skips the generation and joins at the zip step.
const char* const Words[] = {"ja",          "on",          "ei",
                             "se",          "että",        "kun",
                             "mutta",       "niin",        "kuin",
                             "tämä",        "viesti",      "paketti",
                             "modeemi",     "linja",       "yhteys",
                             "ohjelma",     "levyke",      "kiintolevy",
                             "näyttö",      "näppäimistö", "sysop",
                             "boksi",       "alue",        "konferenssi",
                             "vastaus",     "kysymys",     "tiedosto",
                             "lataus",      "purku",       "pakkaus",
                             "nopeus",      "baudia",      "aina",
                             "joskus",      "eilen",       "huomenna",
                             "kiitos",      "terveisin",   "toivottavasti",
                             "ongelma",     "ratkaisu",    "asetukset",
                             "muisti",      "megatavua",   "kilotavua",
                             "vanha",       "uusi",        "hyvä",
                             "huono",       "kaikki",      "jotain",
                             "kukaan",      "missä",       "miksi",
                             "milloin",     "kuka",        "mitä",
                             "voisiko",     "pitäisi",     "täytyy",
                             "ehkä",        "varmasti",    "Helsinki",
                             "Tampere",     "Oulu",        "Turku",
                             "järjestelmä", "käyttäjä",    "salasana",
                             "pelit",       "ääni",        "kortti",
                             "emolevy",     "prosessori",  "ajuri",
                             "versio",      "päivitys",    "virhe"};
// Counted from the table, so adding a word also changes the draws and with them the packet for a
// given COUNT. main names its 40 conferences after the first 40 words, so the table must not get
// shorter than that.
constexpr int WordCount = int(sizeof Words / sizeof *Words);

QString sentence(QRandomGenerator& random) {
    QString s;
    // bounded(10) gives 0 to 9, so a sentence has 4 to 13 words.
    const int words = 4 + int(random.bounded(10));
    for (int w = 0; w < words; ++w) {
        QString word = QString::fromUtf8(Words[random.bounded(WordCount)]);
        // The word is decoded from UTF-8 before this, so the first element is a whole letter and
        // "ääni" becomes "Ääni". The table must hold no empty word.
        if (w == 0)
            word[0] = word[0].toUpper();
        s += word;
        // The last word is followed by a full stop and a space; callers trim the space or skip the
        // empty part when splitting.
        s += w + 1 < words ? QStringLiteral(" ") : QStringLiteral(". ");
    }
    return s;
}

// About 2 KB: paragraphs of lines up to 72 characters, a quote now and then.
QString messageText(QRandomGenerator& random) {
    QString text;
    QString line;
    // Between 1200 and 2899 characters. The loop compares the finished lines alone, so the pending
    // line and the closing words come on top.
    const int target = 1200 + int(random.bounded(1700));
    while (text.size() < target) {
        const QString words = sentence(random);
        for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the space before the word: a line of 66 characters takes a word of 5 and is
            // then 72 long, while a word of 6 starts a new line.
            if (line.size() + word.size() + 1 > 72) {
                text += line + QLatin1Char('\n');
                line.clear();
            }
            line += line.isEmpty() ? word : QLatin1Char(' ') + word;
        }
        // About one sentence in six closes its paragraph, and one in three of those closings is
        // followed by a quote. The quote is written as a single line, without the wrapping above.
        if (random.bounded(6) == 0) {
            text += line + QStringLiteral("\n\n");
            line.clear();
            if (random.bounded(3) == 0)
                text += QStringLiteral(" > ") + sentence(random).trimmed() + QLatin1Char('\n');
        }
    }
    // The line still being filled is not yet in text and has to be added here.
    return text + line + QStringLiteral("\n\nTerveisin, ") +
           QString::fromUtf8(Words[random.bounded(WordCount)]) + QLatin1Char('\n');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_make_qwk_packet COUNT|--real DIR\n");
        return 2;
    }
    const QString dir = args[2];
    QDir().mkpath(dir);
    test::QwkPacket p;
    if (args[1] == QLatin1String("--real")) {
        p = test::realShapedQwk().packet;
    } else {
        // An argument that is not a number gives 0, which makes a packet with conferences and no
        // messages.
        const int count = args[1].toInt();
        QRandomGenerator random{quint32(count)};
        // The conference numbers are 0, 1007, 1014 and so on up to 1273. The message loop repeats
        // the formula, and the two must agree.
        for (int c = 0; c < 40; ++c)
            p.conference(c == 0 ? 0 : 1000 + c * 7,
                         QStringLiteral("Alue %1 %2").arg(c).arg(QString::fromUtf8(Words[c])));
        for (int i = 0; i < count; ++i) {
            const int c = int(random.bounded(40));
            // The subject is cut to 25 characters, then trimmed, as the cut can fall right after a
            // space.
            p.message(
                c == 0 ? 0 : 1000 + c * 7,
                QStringLiteral("%1 %2").arg(QString::fromUtf8(Words[random.bounded(WordCount)]),
                                            QString::number(i % 997)),
                i % 50 == 0 ? QStringLiteral("Matti Meikäläinen") : QStringLiteral("ALL"),
                sentence(random).left(25).trimmed(), messageText(random));
            // message has just appended its entry, so last() is the one to number, from 1 upwards.
            // One message in ten, beginning with the first, gets the star.
            p.messages.last().number = i + 1;
            if (i % 10 == 0)
                p.messages.last().status = '*';
        }
        p.indexFiles = true;
    }
    QString output;
    const QString zip = p.zip(dir, &output);
    // An empty path is how zip reports failure; the packer's output then goes to stderr, and
    // stdout stays empty for the calling script.
    if (zip.isEmpty()) {
        std::fprintf(stderr, "packer failed: %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\t%s\n", qPrintable(zip), p.bbsName.toUtf8().constData());
    return 0;
}

/*
 * Builds a large, artificial QWK packet together with the list of messages a conversion must make
 * of it. realShapedQwk() lists the conferences, then walks them and picks sender, recipient,
 * status and kind of text by arithmetic on running counters, without clock or random numbers. Text
 * gathers the packet's bytes and the expected reading of a message side by side, and addMessage()
 * files both, except for votes, which are only put in the packet. Changing one conference's
 * message count shifts the running index i, and with it the dates, senders and kinds of everything
 * after it.
 */
#include "RealShapedQwk.h"

#include "packet/Charsets.h"
#include "packet/QwkHeaderBlock.h"

namespace palvex::test {

namespace {

// Ends a line inside a QWK text, where one byte stands in place of CR LF. It has to be a char:
// added to a QByteArray it then appends exactly one byte.
constexpr char LineEnd = char(227);
// Opens a two-byte colour code: this byte and one letter after it. Both bytes must be gone from
// the expected text.
constexpr char Ctrl = '\x01';

// CP437 box drawing and shading.
constexpr char BoxH = char(0xC4);
constexpr char BoxV = char(0xB3);
constexpr char BoxTopLeft = char(0xDA);
constexpr char BoxTopRight = char(0xBF);
constexpr char BoxBottomLeft = char(0xC0);
constexpr char BoxBottomRight = char(0xD9);
constexpr char BoxDown = char(0xC2);
constexpr char BoxUp = char(0xC1);
constexpr char Shade = char(0xB1);

// Goes through Latin-1, so the literals here may only use characters that Latin-1 has. The result
// is one byte per character, which the padding of the boxes and tables relies on.
QByteArray pc(const QString& text) {
    return toPc(text.toLatin1());
}

QByteArray repeated(char c, int n) {
    return QByteArray(n, c);
}

// A field as the conversion leaves it: cut to its width, blanks around it gone.
QByteArray field(const QByteArray& bytes, int width) {
    // The cut comes before the trimming, so a blank that ends up last after the cut goes too. At a
    // width of 25, LongName becomes "Maximilian Aleksanteri Ko".
    return bytes.left(width).trimmed();
}

// A text as the packet holds it and as the reader shows it.
class Text {
public:
    // A line closed by 227.
    Text& line(const QByteArray& raw, const QByteArray& shown) {
        // The two sides grow by different amounts: one byte of line end here, two (CR LF) in the
        // shown text.
        m_raw += raw + LineEnd;
        m_shown += shown + "\r\n";
        return *this;
    }
    Text& line(const QByteArray& plain) { return line(plain, plain); }
    // A line the conversion takes out of the text.
    Text& takenLine(const QByteArray& raw) {
        // Only the raw side grows, so the packet holds the line while the expected text has no
        // trace of it, not even an empty line.
        m_raw += raw + LineEnd;
        return *this;
    }
    // A last line without 227.
    Text& openLine(const QByteArray& plain) {
        m_raw += plain;
        m_shown += plain;
        return *this;
    }
    // Counts the raw bytes, as these fill the packet's blocks; the shown text is longer by one
    // byte for each line it keeps.
    qsizetype size() const { return m_raw.size(); }
    const QByteArray& raw() const { return m_raw; }
    const QByteArray& shown() const { return m_shown; }

private:
    QByteArray m_raw;
    QByteArray m_shown;
};

// This list and Names are built during static initialisation, so realShapedQwk() must not be
// called from the initialiser of a global in another file.
const QStringList Sentences = {
    QStringLiteral("Hyvää päivää kaikille kellarin väelle!"),
    QStringLiteral("Löysin vanhan modeemin ullakolta, 2400 baudia ja toimii yhä."),
    QStringLiteral("Åbo Akademin kurssilla käytiin läpi sarjaliikenteen perusteet."),
    QStringLiteral("Onko kenelläkään ohjeita verkkosolmun pystytykseen?"),
    QStringLiteral("Äänestys päättyy perjantaina kello 18.00."),
    QStringLiteral("Öisin linja on vapaa, päivisin usein varattu."),
    QStringLiteral("Kiitos vastauksista, ongelma ratkesi lopulta."),
    QStringLiteral("Tässä vielä muutama rivi lisää, jotta viesti olisi pidempi."),
    QStringLiteral("Postipaketti tuli perille ennätysajassa: alle minuutissa."),
};

const QStringList Names = {
    QStringLiteral("Matti Meikäläinen"), QStringLiteral("Pekka Pälsi"),
    QStringLiteral("Kalle Kärkkäinen"),  QStringLiteral("Outi Östman"),
    QStringLiteral("Åke Lindqvist"),     QStringLiteral("Sysop"),
    QStringLiteral("Tuomas Virtanen"),   QStringLiteral("Jenni Heikkilä"),
    QStringLiteral("Hannu Mäkelä"),      QStringLiteral("Liisa Öhman"),
    QStringLiteral("Ville Väyrynen"),
};

// A recipient and a subject too long for their 25-byte fields.
const QString LongName = QStringLiteral("Maximilian Aleksanteri Korhonen-Virtanen");
const QString LongSubject =
    QStringLiteral("Kysymys vanhoista sarjaporttikorteista ja niiden ajureista");

// Wraps round at the end of the list, so callers may pass any index from 0 up. A negative one
// would stay negative after the % and miss the list.
QByteArray sentence(int i) {
    return pc(Sentences[i % Sentences.size()]);
}

void plainLines(Text& text, int i, int count) {
    for (int n = 0; n < count; ++n)
        text.line(sentence(i + n));
}

// All three lines are 32 bytes: 30 between two corners or sides. The name is padded after its
// conversion, and leftJustified() does not shorten, so a name over 29 characters would push the
// right side out.
QList<QByteArray> signatureBox(const QString& name) {
    return {BoxTopLeft + repeated(BoxH, 30) + BoxTopRight,
            BoxV + (" " + pc(name)).leftJustified(30, ' ') + BoxV,
            BoxBottomLeft + repeated(BoxH, 30) + BoxBottomRight};
}

// A monthly report of 659 blocks: a table drawn with box characters.
Text reportText() {
    Text text;
    text.line(pc(QStringLiteral("Kuukauden soittajatilasto")));
    const QByteArray rule =
        repeated(BoxH, 10) + BoxDown + repeated(BoxH, 40) + BoxDown + repeated(BoxH, 10);
    text.line(BoxTopLeft + rule + BoxTopRight);
    // One block of the total is the header, which leaves 658 for the text: 84224 bytes at 128
    // bytes a block.
    const qsizetype textBytes = (RealShapedQwk::LongMessageBlocks - 1) * QwkBlockSize;
    const int rowSize = 65; // with its 227
    // Goes on while both this row and the closing line still fit, hence twice the row size. The
    // title (26 bytes) and the top line (65) make 91; 1293 rows bring it to 84136 and the bottom
    // line to 84201. That is over 657 blocks (84096) and within 658, so the message takes exactly
    // LongMessageBlocks. A change to the width of a row must be made in rowSize as well.
    for (int row = 0; text.size() + 2 * rowSize <= textBytes; ++row) {
        const QByteArray name = pc(Names[row % Names.size()]) + ' ' + QByteArray::number(row);
        text.line(BoxV + QByteArray::number(row + 1).rightJustified(9, ' ') + ' ' + BoxV + ' ' +
                  name.leftJustified(39, ' ') + BoxV +
                  QByteArray::number(row * 37 % 1000).rightJustified(9, ' ') + ' ' + BoxV);
    }
    // The same rule with its column joints turned upwards; the top line needed them pointing down.
    QByteArray bottom = rule;
    bottom.replace(BoxDown, BoxUp);
    text.line(BoxBottomLeft + bottom + BoxBottomRight);
    return text;
}

Text pollText(int i) {
    Text text;
    text.line(pc(QStringLiteral("Mikä on paras tekstieditori?")));
    text.line(BoxTopLeft + repeated(BoxH, 40) + BoxTopRight);
    const QStringList options = {QStringLiteral("Rivieditori"), QStringLiteral("Täysruutu"),
                                 QStringLiteral("Oma ohjelma")};
    for (int o = 0; o < options.size(); ++o) {
        // Runs from 0 to 11, and the blanks after the bar make up the rest of 26, so with the 14
        // of the label each row fills the 40 of the frame. For i = 4 the three options get 4, 9
        // and 2 votes.
        const int votes = (i + o * 5) % 12;
        text.line(BoxV + (' ' + pc(options[o])).leftJustified(14, ' ') + repeated(Shade, votes) +
                  repeated(' ', 26 - votes) + BoxV);
    }
    text.line(BoxBottomLeft + repeated(BoxH, 40) + BoxBottomRight);
    return text;
}

// The text of message i of a discussion conference, by its kind.
// Kind 2 carries the long recipient and subject at the head of its text;
// the conversion takes those lines out only where they extend the header's
// fields (headerCut), and a message to someone else keeps them as text.
Text discussionText(int i, const QString& sender, int kind, bool headerCut = true) {
    Text text;
    switch (kind) {
    case 0:
        plainLines(text, i, 3 + i % 6);
        break;
    case 1: // colour codes
        // The empty QByteArray in front makes this a joining of bytes; Ctrl + 'h' alone would add
        // two numbers. What is shown lacks the codes but keeps everything between them.
        text.line(QByteArray() + Ctrl + 'h' + Ctrl + 'c' + sentence(i) + Ctrl + 'n', sentence(i));
        text.line(QByteArray() + Ctrl + 'y' + '*' + Ctrl + 'n' + ' ' + sentence(i + 1),
                  "* " + sentence(i + 1));
        text.line(sentence(i + 2) + Ctrl + 'r' + Ctrl + 'h' + '!' + Ctrl + 'n',
                  sentence(i + 2) + '!');
        break;
    case 2: // the full recipient and subject at the top of the text
        if (headerCut) {
            // These lines belong to the header, along with the blank one that parts them from the
            // text, so none of the three is expected in the shown text.
            text.takenLine("To: " + pc(LongName));
            text.takenLine("Subject: " + pc(LongSubject));
            text.takenLine("");
        } else {
            text.line("To: " + pc(LongName));
            text.line("Subject: " + pc(LongSubject));
            text.line("");
        }
        plainLines(text, i, 2 + i % 3);
        break;
    case 3: // a signature in a box, its way there marked by CP437 arrows (byte 26)
        plainLines(text, i, 2);
        text.line("Kellarin kuvat: Tiedostot \x1a Alueet \x1a Kuvat");
        text.line("");
        for (const QByteArray& line : signatureBox(sender))
            text.line(line);
        break;
    case 4:
        plainLines(text, i, 1 + i % 4);
        // The expected text ends without CR LF here, since no 227 closes the line.
        text.openLine(sentence(i + 5));
        break;
    case 5: // ANSI colours stay in the text
        text.line("\x1b[1;33m" + sentence(i) + "\x1b[0m");
        text.line(sentence(i + 1));
        break;
    default: // a reply quoting its original
        // Needs i to be at least 1. The callers see to it: private mail uses kinds 0 to 4, and
        // elsewhere kind 6 means i % 7 == 6, so i is 6 or more.
        text.line(" > " + sentence(i - 1));
        text.line(" > " + sentence(i));
        text.line("");
        plainLines(text, i + 3, 1 + i % 2);
        break;
    }
    return text;
}

// Month, day and year. The month moves on every 200 messages and the day with each one: i = 450
// gives month 1 + 2 and day 1 + 2, "03-03-24".
QByteArray date(int i) {
    return QByteArray::number(1 + i / 200 % 12).rightJustified(2, '0') + '-' +
           QByteArray::number(1 + i % 28).rightJustified(2, '0') + "-24";
}

// Hours and minutes step separately, so times do not rise steadily: i = 10 gives "10:10", i = 25
// gives "01:55".
QByteArray clockTime(int i) {
    return QByteArray::number(i % 24).rightJustified(2, '0') + ':' +
           QByteArray::number(i * 7 % 60).rightJustified(2, '0');
}

// One message: its header fields given in the display set, its text as
// the packet holds it; what it must read as is noted alongside.
void addMessage(RealShapedQwk& q, int conference, const QByteArray& areaName, int number,
                char status, const QString& from, const QString& to, const QString& subject,
                const QString& reference, const Text& text, int i) {
    QwkMessage m;
    m.status = status;
    m.number = number;
    m.conference = conference;
    m.date = QString::fromLatin1(date(i));
    m.time = QString::fromLatin1(clockTime(i));
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.reference = reference;
    m.rawText = text.raw();
    q.packet.messages.append(m);
    // A vote record is never a message of its own.
    if (status == 'V')
        return;

    ExpectedQwkMessage e;
    e.number = number;
    e.area = conference;
    e.areaName = areaName;
    // The header fields are expected cut to their width. Where the text's own head holds the
    // longer value, the caller replaces them afterwards.
    e.sender = field(pc(from), QwkFieldWidth::Name);
    e.recipient = field(pc(to), QwkFieldWidth::Name);
    e.subject = field(pc(subject), QwkFieldWidth::Subject);
    e.text = text.shown();
    const QString user = RealShapedQwk::UserName;
    // Letter case is ignored because mail to the user is addressed in capitals. The uncut names
    // are searched, and the sender counts as much as the recipient.
    e.toUser = from.contains(user, Qt::CaseInsensitive) || to.contains(user, Qt::CaseInsensitive);
    q.expected.append(e);
}

} // namespace

RealShapedQwk realShapedQwk() {
    RealShapedQwk q;
    QwkPacket& p = q.packet;
    p.bbsName = QStringLiteral("Kellarin Äänilinja");
    p.sysop = QStringLiteral("Ylläpitäjä");
    p.sysopSuffix = QString();
    p.serial = QStringLiteral("QWK");
    p.bbsId = QStringLiteral("KELLARI");
    p.producer = "Kellari QWK 3.19c";
    p.charset = 8;
    p.rightJustified = true;

    const QStringList topics = {
        QStringLiteral("Yleinen keskustelu"),
        QStringLiteral("Ohjelmointi ja ohjelmointikielet kautta aikojen"),
        QStringLiteral("Retrotietokoneet"),
        QStringLiteral("Radioamatöörit"),
        QStringLiteral("Musiikki"),
        QStringLiteral("Elokuvat ja sarjat"),
        QStringLiteral("Pelit"),
        QStringLiteral("Kirjat"),
        QStringLiteral("Kauppatori: myydään ja ostetaan, vaihdetaan myös"),
        QStringLiteral("Verkon uutiset"),
    };
    const int pollConference = 2003;
    p.conference(0, QStringLiteral("Sähköposti"));
    p.conference(57, QStringLiteral("Local Sysops"));
    p.conference(1001, QStringLiteral("Local Announcements"));
    for (int n = 1002; n <= 1060; ++n) {
        // Ten topics serve 59 conferences, so the number is put after the topic to keep the names
        // apart.
        p.conference(n, n == 1017 ? QStringLiteral("Local General")
                                  : QStringLiteral("%1 %2").arg(topics[n % topics.size()]).arg(n));
    }
    for (int n = 2001; n <= 2006; ++n) {
        p.conference(n, n == pollConference ? QStringLiteral("Gallupit")
                                            : QStringLiteral("Alueelliset %1").arg(n - 2000));
    }
    // Above 32767, so a conference number read as a signed 16-bit value would show: 33001 would
    // turn into -32535.
    p.conference(33001, QStringLiteral("Kansainvälinen: yleinen keskustelu"));
    p.conference(33002, QStringLiteral("Kansainvälinen: tekniikka"));

    const QString user = RealShapedQwk::UserName;
    int i = 0; // the message's place in the packet
    for (int k = 0; k < p.conferences.size(); ++k) {
        const QwkConference conference = p.conferences[k];
        // The area list's limit of 16 counts bytes of the PC set and nothing is trimmed: "Local
        // Announcements" becomes "Local Announceme".
        const QByteArray areaName = pc(conference.name).left(16);
        // From 8 to 52 messages, spread unevenly: k = 1 gives 8 + 37 = 45, k = 2 gives 8 + 29 =
        // 37.
        const int count = k == 0 ? 12 : 8 + k * 37 % 45;
        int number = 100 + k * 1009 % 9000;
        // Gives a reply that comes first in its conference someone to answer; nobody has written
        // there yet.
        QString previousSender = Names[0];
        for (int j = 0; j < count; ++j, ++i) {
            // Numbers rise by 1, 2 or 3, so they are unique within a conference but have gaps.
            number += 1 + i % 3;
            // The user writes messages 5, 46, 87 and so on. For the rest, the step of 7 through 11
            // names lets every name come up once before one repeats.
            const QString from = i % 41 == 5 ? user : Names[(i * 7 + k) % Names.size()];
            // Text head lines are kept here (headerCut false): the recipient is the user and the
            // subject is short, so a "To:" line with LongName extends neither field.
            if (conference.number == 0) {
                // Private mail to the user, some of it read on the BBS already.
                addMessage(q, 0, areaName, number, j % 3 ? '*' : '+', from, user.toUpper(),
                           QStringLiteral("Henkilökohtaista %1").arg(j), QString(),
                           discussionText(i, from, j % 5, false), i);
            } else if (conference.number == 1001 && j == 0) {
                addMessage(q, 1001, areaName, number, ' ', QStringLiteral("Sysop"),
                           QStringLiteral("All"), QStringLiteral("Kuukauden tilastot"), QString(),
                           reportText(), i);
            } else if (conference.number == pollConference) {
                // A poll, and the votes given in it: a header and no text.
                if (j % 4 == 0) {
                    addMessage(q, pollConference, areaName, number, ' ', from,
                               QStringLiteral("All"), QStringLiteral("Paras editori?"), QString(),
                               pollText(i), i);
                } else {
                    addMessage(q, pollConference, areaName, number, 'V', from,
                               QStringLiteral("All"), QStringLiteral("Re: Paras editori?"),
                               QString::number(number - j % 4), Text(), i);
                }
            } else {
                const int kind = i % 7;
                // Kind 2 is tested first, as its text names LongName and the header must agree.
                // Message 72 meets both 72 % 7 == 2 and 72 % 23 == 3 and still goes to LongName.
                const QString to = kind == 2     ? LongName
                                   : i % 23 == 3 ? user.toUpper()
                                   : kind == 6   ? previousSender
                                                 : QStringLiteral("All");
                const QString subject = kind == 2 ? LongSubject
                                        : kind == 6
                                            ? QStringLiteral("Re: ") + topics[k % topics.size()]
                                            : topics[(k + j) % topics.size()];
                const QString reference = kind == 6 ? QString::number(number - 1) : QString();
                addMessage(q, conference.number, areaName, number, i % 11 ? ' ' : '-', from, to,
                           subject, reference, discussionText(i, from, kind), i);
                // last() is the message just added, because addMessage() skips the expectation
                // only for status 'V', which this branch never passes.
                if (kind == 2) { // the longer fields of the text's head show whole
                    q.expected.last().recipient = pc(LongName);
                    q.expected.last().subject = pc(LongSubject);
                }
            }
            previousSender = from;
        }
    }
    return q;
}

} // namespace palvex::test

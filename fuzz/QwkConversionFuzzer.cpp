// The conversion of an unpacked QWK packet into an OMEN session, then the
// reading of that session. Input: switches, control.dat, messages.dat,
// newfiles.dat and voting.dat (see FuzzInput.h; voting.dat is written when
// its part is there). Switches: the set (two lowest bits' value mod 3),
// lower-case file names (16), a newfiles.dat even when empty (32).
//
// The message file written must be, byte for byte, the one this target
// builds on its own from messages.dat: the header blocks read at their
// offsets, the "To:", "From:" and "Subject:" lines at a text's head, the
// Ctrl-A codes and control bytes of the text (227 or LF ending a line),
// the block counts (a one-block vote record is no message). Only the
// conference list is taken from the program's reading of control.dat.
// A one-block record that voting.dat names a poll becomes a message of the
// poll's text, however long (its sections as the program reads them, which
// the voting target checks): then only the count and the session's reading
// are checked, not the bytes. A packet has no HEADERS.DAT here, so no
// ballot counts go to a message and the other messages stay as built.

#include "FuzzInput.h"
#include "SessionReading.h"
#include "packet/MessageIndex.h"
#include "packet/QwkConversion.h"
#include "packet/QwkPacket.h"
#include "packet/QwkVotingFile.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "packet/SystemFile.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// Every entry of dir, hidden ones too, in name order.
QStringList entriesOf(const QString& dir) {
    QStringList names = DirectoryNames(dir).matching(QStringLiteral("*"));
    names.sort();
    return names;
}

QStringList sessionFilesOf(const QString& baseDir, const QString& id) {
    QStringList found;
    const DirectoryNames names(baseDir);
    for (const QString& name :
         {systemFileName(id), messageFileName(id), infoFileName(id), newFilesFileName(id)}) {
        if (!names.find(name).isEmpty())
            found << name;
    }
    return found;
}

// The message file a conversion of messages.dat must write, built here
// from the layout of the blocks alone.
class ExpectedMessages {
public:
    explicit ExpectedMessages(const QwkControl& control) : m_control(control) {}

    // The whole message file and the number of messages in it, of which
    // polls are the one-block records at the offsets of polls.
    QByteArray build(const QByteArray& packet, int* count, const QwkVoting& voting,
                     int* polls) const {
        QByteArray out;
        *count = 0;
        *polls = 0;
        constexpr qsizetype Block = 128;
        for (qsizetype at = Block; at + Block <= packet.size();) {
            const QByteArray header = packet.mid(at, Block);
            const int blocks = leadingNumber(trimmed(header.mid(116, 6)));
            if (blocks <= 0 || at + qsizetype(blocks) * Block > packet.size())
                break;
            // A poll, a ballot or the closing of a poll: a record of one
            // block marked 'V', whose data is in VOTING.DAT, is no message.
            if (!(header[0] == 'V' && blocks == 1)) {
                const QByteArray text = packet.mid(at + Block, qsizetype(blocks - 1) * Block);
                out += message(header, text);
                ++*count;
            } else if (voting.polls.contains(at)) {
                ++*count;
                ++*polls;
            }
            at += qsizetype(blocks) * Block;
        }
        return out + '\x1a';
    }

private:
    static bool isBlankOrControl(char c) { return quint8(c) <= ' '; }

    static QByteArray trimmed(QByteArray field) {
        while (!field.isEmpty() && isBlankOrControl(field.front()))
            field.remove(0, 1);
        while (!field.isEmpty() && isBlankOrControl(field.back()))
            field.chop(1);
        return field;
    }
    static QByteArray blanked(QByteArray field) {
        for (char& c : field)
            if (quint8(c) < 32)
                c = ' ';
        return field;
    }
    // A header field as the message file shows it.
    static QByteArray shown(const QByteArray& field) { return blanked(trimmed(field)); }

    static int leadingNumber(const QByteArray& text) {
        int value = 0;
        int digits = 0;
        while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + (text[digits++] - '0');
        return digits == 0 ? -1 : value;
    }

    // "d-mmm-yy" with the Finnish month, or the field as it stands.
    static QByteArray date(const QByteArray& field) {
        QByteArray d = blanked(field);
        while (d.startsWith(' '))
            d.remove(0, 1);
        while (d.endsWith(' '))
            d.chop(1);
        static const char* const months[] = {"tam", "hel", "maa", "huh", "tou", "kes",
                                             "hei", "elo", "syy", "lok", "mar", "jou"};
        const int month = leadingNumber(d.mid(0, 2).trimmed());
        const int day = leadingNumber(d.mid(3, 2).trimmed());
        const QByteArray year = d.mid(6, 2);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (month < 1 || month > 12 || day < 1 || day > 31 || year.size() != 2 || !digit(year[0]) ||
            !digit(year[1]))
            return d;
        return QByteArray::number(day) + '-' + months[month - 1] + '-' + year;
    }

    QByteArray areaPart(quint16 conference) const {
        int number = conference;
        const auto listedAt = [this](int n) {
            for (int i = 0; i < m_control.conferences.size(); ++i)
                if (m_control.conferences[i].number == n)
                    return i;
            return -1;
        };
        // A number written in its low byte with a blank above it.
        if ((number >> 8) == ' ' && listedAt(number) < 0 && listedAt(number & 0xFF) >= 0)
            number &= 0xFF;
        const int at = listedAt(number);
        const QByteArray name =
            at < 0 ? QByteArray("Tuntematon")
                   : blanked(m_control.conferences[at].name.left(MaxAreaNameLength));
        return ' ' + QByteArray::number(number) + ':' + name + "  ";
    }

    // The head of a text: lines that lengthen the recipient, the sender
    // and the subject, each extending the header's own field; returns where
    // the text proper starts.
    static qsizetype longerFields(const QByteArray& text, QByteArray& to, QByteArray& from,
                                  QByteArray& subject) {
        const auto lineEnd = [&text](qsizetype i) {
            return text[i] == '\xe3' || text[i] == '\r' || text[i] == '\n';
        };
        const auto next = [&](qsizetype end) {
            if (end >= text.size())
                return end;
            return text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                       : end + 1;
        };
        struct Field {
            QByteArray keyword;
            QByteArray header;
            QByteArray* value;
        } fields[] = {{"TO", to, &to}, {"FROM", from, &from}, {"SUBJECT", subject, &subject}};
        for (Field& f : fields)
            while (f.header.endsWith(' '))
                f.header.chop(1);
        qsizetype at = 0;
        bool any = false;
        while (at < text.size()) {
            qsizetype end = at;
            while (end < text.size() && !lineEnd(end))
                ++end;
            const QByteArray line = text.mid(at, end - at);
            const qsizetype colon = line.indexOf(':');
            Field* field = nullptr;
            for (Field& f : fields)
                if (colon == f.keyword.size() && sameLetters(line.left(colon), f.keyword) &&
                    !f.header.isEmpty())
                    field = &f;
            if (!field)
                break;
            QByteArray value = line.mid(colon + 1);
            while (value.startsWith(' '))
                value.remove(0, 1);
            while (value.endsWith(' '))
                value.chop(1);
            value = blanked(value);
            if (!sameLetters(value.left(field->header.size()), field->header))
                break;
            *field->value = value;
            any = true;
            at = next(end);
        }
        if (!any)
            return 0;
        if (at < text.size() && lineEnd(at))
            at = next(at);
        return at;
    }

    // 227 ends a line, and so does an LF: some BBS programs turn only a
    // CR LF into 227.
    static bool endsLine(quint8 c) { return c == 0xE3 || c == '\n'; }

    static QByteArray body(const QByteArray& text) {
        QByteArray out;
        bool open = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto c = quint8(text[i]);
            if (c == 0)
                continue;
            if (c == 1) { // a colour code: its character goes with it
                ++i;
                while (i < text.size() && text[i] == '\0')
                    ++i;
                if (i < text.size() && endsLine(quint8(text[i]))) {
                    out += "\r\n";
                    open = false;
                }
                continue;
            }
            if (endsLine(c)) {
                out += "\r\n";
                open = false;
            } else {
                out += c == 2 || c == 3 ? ' ' : char(c);
                open = true;
            }
        }
        if (!open)
            out += QByteArray(128, ' ');
        return out + '\x03';
    }

    QByteArray message(const QByteArray& h, const QByteArray& text) const {
        QByteArray to = h.mid(21, 25);
        QByteArray from = h.mid(46, 25);
        QByteArray subject = h.mid(71, 25);
        // The lines are looked for in the text's first 32 KiB.
        const qsizetype start = longerFields(text.left(32 * 1024), to, from, subject);
        const auto conference = quint16(quint8(h[123]) | (quint8(h[124]) << 8));
        const QByteArray reference = shown(h.mid(108, 8));
        QByteArray mark;
        switch (h[0]) {
        case ' ':
            mark = "()";
            break;
        case '-':
            mark = "(R)";
            break;
        case '*':
            mark = "(P)";
            break;
        case '+':
            mark = "(PR)";
            break;
        }
        return "\x01#" + shown(h.mid(1, 7)) + "  " + areaPart(conference) + date(h.mid(8, 8)) +
               "  " + shown(h.mid(16, 5)) + "  " +
               (trimmed(h.mid(108, 8)).isEmpty() || trimmed(h.mid(108, 8)) == "0"
                    ? QByteArray("(-/-)")
                    : '(' + reference + "/-)") +
               "  " + mark + "\r\n" + shown(from) + " => " + shown(to) +
               "\r\nSubj: " + shown(subject) + '\x02' + body(text.mid(start));
    }

    const QwkControl& m_control;
};

// Where two message files first differ, for the report.
QString firstDifference(const QByteArray& expected, const QByteArray& written) {
    qsizetype at = 0;
    while (at < expected.size() && at < written.size() && expected[at] == written[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("at byte %1\nexpected: %2\nwritten:  %3")
        .arg(at)
        .arg(printable(expected.mid(from, 160)), printable(written.mid(from, 160)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 4);
    const bool lowerCase = parts.switches & 16;
    const bool withNewFiles = (parts.switches & 32) || !parts.file(2).isEmpty();

    Scratch scratch;
    const QString base = scratch.path();
    const QString qwk = scratch.filePath(QwkDirectoryName);
    QDir().mkdir(qwk);
    const auto name = [&](const QString& upper) {
        return QDir(qwk).filePath(lowerCase ? upper.toLower() : upper);
    };
    writeBytes(name(QwkControlFileName), parts.file(0));
    writeBytes(name(QwkMessagesFileName), parts.file(1));
    if (withNewFiles)
        writeBytes(name(QwkNewFilesFileName), parts.file(2));
    const bool withVoting = parts.files.size() > 3;
    if (withVoting)
        writeBytes(name(QwkVotingFileName), parts.file(3));

    const QString id = makeQwkSessionId(base);
    if (id.isEmpty())
        return 0;
    // The program's reading of control.dat is the conversion's own; its
    // bytes are the input's.
    const FileValue<QwkControl> control = parseQwkControl(parts.file(0));
    require(isUsableSessionId(id), "the session id of a packet cannot name a file", id);

    const QwkConversionResult result = convertQwkPacket(base, id);
    require(entriesOf(qwk).isEmpty(), "the QWK work directory is not emptied",
            [&] { return entriesOf(qwk).join(' '); });
    const QStringList written = sessionFilesOf(base, id);
    if (!result.ok()) {
        require(written.isEmpty(), "a failed conversion leaves session files",
                [&] { return written.join(' ') + QStringLiteral("\n") + result.error; });
        require(entriesOf(base) == QStringList{QwkDirectoryName},
                "a failed conversion leaves files in the working directory",
                [&] { return entriesOf(base).join(' '); });
        return 0;
    }

    int expectedCount = 0;
    int polls = 0;
    const QByteArray expected =
        ExpectedMessages(control.value)
            .build(parts.file(1), &expectedCount,
                   withVoting ? readQwkVoting(parts.file(3)) : QwkVoting(), &polls);
    require(expectedCount == result.messageCount, "the packet's block counts give another count",
            [&] {
                return QStringLiteral("%1 converted, %2 in the packet")
                    .arg(result.messageCount)
                    .arg(expectedCount);
            });
    const QByteArray messages = readBytes(messageFilePath(base, id));
    require(polls > 0 || messages == expected, "a message is not converted as its blocks say",
            [&] { return firstDifference(expected, messages); });

    // Each converted message is one message of the session: no text or
    // header field may start a message of its own.
    const int indexed = readSession(base, id, charsetOfSwitches(parts.switches));
    require(indexed == result.messageCount, "the session does not hold the converted messages",
            [&] {
                return QStringLiteral("%1 converted, %2 in the index")
                    .arg(result.messageCount)
                    .arg(indexed);
            });
    return 0;
}

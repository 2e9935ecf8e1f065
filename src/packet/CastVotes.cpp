/*
 * Keeps a session's votes in a text file, one line of six tab-separated fields per ballot, and
 * makes the texts that show them. BallotFile holds no ballots in memory: cast() and remove() each
 * read the whole file, change the list and write it back through store().
 */
#include "CastVotes.h"

#include "Charsets.h"
#include "ReplyFiles.h"
#include "SessionFileNames.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QUuid>

namespace palvex {

namespace {

QByteArray kindWord(Ballot::Kind kind) {
    switch (kind) {
    case Ballot::Kind::Up:
        return "up";
    case Ballot::Kind::Down:
        return "down";
    case Ballot::Kind::Answers:
        break;
    }
    return "answers";
}

// A field as the file keeps it: a tab or a line end inside would split the
// line, so bytes below 32 become blanks.
QByteArray field(QByteArray value) {
    for (char& c : value) {
        // The cast matters where char is signed: bytes above 127 would be negative and turn into
        // blanks, losing the accented letters of a subject.
        if (uchar(c) < 32)
            c = ' ';
    }
    return value;
}

} // namespace

QByteArray encodeBallots(const QList<Ballot>& ballots) {
    QByteArray bytes;
    for (const Ballot& b : ballots) {
        // The conference is written in decimal but the answer mask in hexadecimal, and
        // decodeBallots() must read them the same way. Answers 2 and 5 are bits 1 and 4, mask
        // 0x12, written as "12".
        bytes += field(b.id) + '\t' + QByteArray::number(b.conference) + '\t' + kindWord(b.kind) +
                 '\t' + QByteArray::number(b.answers, 16) + '\t' + field(b.target) + '\t' +
                 field(b.subject) + "\r\n";
    }
    return bytes;
}

QList<Ballot> decodeBallots(QByteArrayView bytes) {
    QList<Ballot> ballots;
    // The line end after the last ballot leaves one empty piece, which the field count below
    // drops.
    for (QByteArray line : bytes.toByteArray().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> f = line.split('\t');
        // A malformed line is skipped without an error, so the next store() writes the file
        // without it. The id and the target must be present; the subject may be empty.
        if (f.size() != 6 || f[0].isEmpty() || f[4].isEmpty())
            continue;
        Ballot b;
        bool ok = false;
        b.id = f[0];
        b.conference = f[1].toInt(&ok);
        // Conference numbers are held to 16 bits, as is the answer mask below.
        if (!ok || b.conference < 0 || b.conference > 65535)
            continue;
        if (f[2] == "up")
            b.kind = Ballot::Kind::Up;
        else if (f[2] == "down")
            b.kind = Ballot::Kind::Down;
        else if (f[2] == "answers")
            b.kind = Ballot::Kind::Answers;
        else
            continue;
        const uint mask = f[3].toUInt(&ok, 16);
        if (!ok || mask > 0xFFFF)
            continue;
        b.answers = quint16(mask);
        b.target = f[4];
        b.subject = f[5];
        ballots << b;
    }
    return ballots;
}

QByteArray newMessageId(const QString& bbsId) {
    // Id128 gives 32 hexadecimal digits without braces or dashes; the random UUID keeps ids of the
    // same BBS apart.
    return '<' + QUuid::createUuid().toByteArray(QUuid::Id128) + '.' + bbsId.toLower().toLatin1() +
           "@palvex>";
}

BallotFile::BallotFile(QString baseDir, QString sessionId)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)) {}

FileValue<QList<Ballot>> BallotFile::ballots() const {
    const QString path = findPath(m_baseDir, ballotsFileName(m_sessionId));
    // A missing file means no votes yet, but one that cannot be opened is an error. If it counted
    // as empty, cast() would write the new ballot over the votes already stored.
    if (path.isEmpty())
        return FileValue<QList<Ballot>>::of({});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileValue<QList<Ballot>>::failed(QStringLiteral("Äänestystiedostoa ") +
                                                ballotsFileName(m_sessionId) +
                                                QStringLiteral(" ei voitu lukea."));
    return FileValue<QList<Ballot>>::of(decodeBallots(file.readAll()));
}

FileResult BallotFile::store(const QList<Ballot>& ballots) const {
    const QString path = resolvePath(m_baseDir, ballotsFileName(m_sessionId));
    // An empty list is kept as no file at all, and a file that is already absent counts as
    // success.
    if (ballots.isEmpty()) {
        if (fileExists(path) && !deleteFile(path))
            return {QStringLiteral("Äänestystiedostoa ") + ballotsFileName(m_sessionId) +
                    QStringLiteral(" ei voitu poistaa.")};
        return {};
    }
    return writeWholeFile(path, encodeBallots(ballots));
}

FileResult BallotFile::cast(const Ballot& ballot) const {
    FileValue<QList<Ballot>> all = ballots();
    if (!all.ok())
        return {all.error};
    for (Ballot& b : all.value) {
        // Each message gets one vote: a later ballot for the same target takes the place of the
        // earlier one in the list. Voting up and then down leaves a single line, "down".
        if (b.target == ballot.target) {
            b = ballot;
            return store(all.value);
        }
    }
    all.value << ballot;
    return store(all.value);
}

FileResult BallotFile::remove(int i) const {
    FileValue<QList<Ballot>> all = ballots();
    if (!all.ok())
        return {all.error};
    // A position outside the list counts as success and leaves the file untouched.
    if (i < 0 || i >= all.value.size())
        return {};
    all.value.removeAt(i);
    return store(all.value);
}

namespace {

QString voteText(const Ballot& ballot) {
    switch (ballot.kind) {
    case Ballot::Kind::Up:
        return QStringLiteral("ylös");
    case Ballot::Kind::Down:
        return QStringLiteral("alas");
    case Ballot::Kind::Answers:
        break;
    }
    QStringList chosen;
    // Bit a stands for answer a + 1, so mask 5 (bits 0 and 2) reads "vastaus 1, 3".
    for (int a = 0; a < MaxBallotAnswers; ++a) {
        if (ballot.answers & (1u << a))
            chosen << QString::number(a + 1);
    }
    return QStringLiteral("vastaus ") + chosen.join(QStringLiteral(", "));
}

} // namespace

QString ballotListLine(int n, int i, const Ballot& ballot, const AreaList& areas,
                       const CharsetFlags& charset) {
    // Filled only with the conference, so that replyAreaText() can name the area as it does for a
    // reply.
    ReplyRecord where;
    where.area = ballot.conference;
    // Ballots are numbered on from n earlier lines: with n = 3, the ballot at i = 0 gets number 4.
    return numberText(qint64(n) + i + 1) + QStringLiteral(") Ääni-> ") + voteText(ballot) +
           QStringLiteral(" -> ") + replyAreaText(where, areas) + QStringLiteral(" -> ") +
           bbsTextToDisplay(charset, ballot.subject);
}

QString ballotDescription(const Ballot& ballot, const CharsetFlags& charset) {
    return QStringLiteral("Ääni (") + voteText(ballot) + QStringLiteral(") viestiin \"") +
           bbsTextToDisplay(charset, ballot.subject) + QStringLiteral("\" ") +
           QString::fromLatin1(ballot.target) +
           QStringLiteral("\n\nÄäni lähtee QWK-vastauspaketissa. Sen voi vain poistaa.");
}

int ballotCount(const QString& baseDir, const QString& sessionId) {
    const FileValue<QList<Ballot>> all = BallotFile(baseDir, sessionId).ballots();
    // An unreadable file also gives 0; a caller that must tell it from an empty one has to use
    // ballots().
    return all.ok() ? int(all.value.size()) : 0;
}

} // namespace palvex

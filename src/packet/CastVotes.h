#pragma once

#include "AreaRecord.h"
#include "ProgramState.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

namespace palvex {

// The votes the user casts in a QWK session whose packet carried polls and
// votes. The reply header file has no kind for a ballot, so they are kept
// in a file of their own, BALLOT<id>.PVX: one line per ballot, its fields
// separated by tabs, CR LF after each:
//     the ballot's own Message-ID ("<...>", made when the vote is cast, so
//     that a ballot sent twice is one vote to the BBS)
//     the conference (decimal)
//     "answers", "up" or "down"
//     the chosen answers as a hexadecimal bit mask (bit 0: the first answer)
//     the Message-ID of the poll or message voted on
//     the subject of the poll or message, in the BBS's set
// The values hold no byte below 32.

// A ballot chooses at most this many answers: its mask has 16 bits.
constexpr int MaxBallotAnswers = 16;

struct Ballot {
    enum class Kind { Answers, Up, Down };
    QByteArray id;
    int conference = 0;
    Kind kind = Kind::Answers;
    quint16 answers = 0;
    QByteArray target;
    QByteArray subject;

    friend bool operator==(const Ballot&, const Ballot&) = default;
};

QByteArray encodeBallots(const QList<Ballot>& ballots);
// The lines of the file; a line that is not a ballot is left out.
QList<Ballot> decodeBallots(QByteArrayView bytes);

// A new Message-ID of this program's own, unique: "<" 32 hexadecimal
// digits "." the BBSID in lower case "@palvex>".
QByteArray newMessageId(const QString& bbsId);

// The ballots of a session, read anew by every call and written back whole.
class BallotFile {
public:
    BallotFile(QString baseDir, QString sessionId);

    // A missing file holds none.
    FileValue<QList<Ballot>> ballots() const;
    // Casts a ballot: one already cast on the same poll or message is
    // replaced, so that the user's last choice is the one sent.
    FileResult cast(const Ballot& ballot) const;
    // Removes ballot i; the file goes when it is the last.
    FileResult remove(int i) const;

private:
    FileResult store(const QList<Ballot>& ballots) const;

    QString m_baseDir;
    QString m_sessionId;
};

// The line of the outgoing-message list for ballot i, shown after the
// n messages: its number n + i + 1, what the vote is, the area and the
// subject of the poll or message ("Ääni-> ▲ -> Yleinen ( 3)  -> Aihe").
QString ballotListLine(int n, int i, const Ballot& ballot, const AreaList& areas,
                       const CharsetFlags& charset);
// What the list shows of a ballot in place of a text.
QString ballotDescription(const Ballot& ballot, const CharsetFlags& charset);

// The number of ballots of a session; 0 when there is no file or it
// cannot be read.
int ballotCount(const QString& baseDir, const QString& sessionId);

} // namespace palvex

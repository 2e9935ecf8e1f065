#pragma once

#include "AreaRecord.h"
#include "ProgramState.h"
#include "ReplyRecord.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace palvex {

// The OMEN reply packet takes the texts MSG<id>00-MSG<id>99 only, so a BBS
// that knows no other reply form gets at most this many messages a session.
constexpr int OmenReplyLimit = 100;

// The reply files of one session in the working directory: the header file
// HEADER<id>.BBS of 150-byte records and a text MSG<id><nn>.TXT per record.
// Every operation reads the header anew and writes it back whole, so that
// what the caller shows is always the file's state.
class ReplyFiles {
public:
    ReplyFiles(QString baseDir, QString sessionId);

    QString headerPath() const;
    QString textPath(int record) const;

    // The records of the header file; a missing file holds none.
    FileValue<QList<ReplySlot>> records() const;
    // The text of record r, in the BBS's set; nothing when the file is missing.
    FileValue<std::optional<QByteArray>> text(int record) const;

    // Saves a message: record and text into slot, or into the first free
    // slot when slot is negative. Header and text are replaced together:
    // when either cannot be written both stay as they were. With omenOnly
    // (the BBS takes only OMEN reply packets) a message that would need
    // record OmenReplyLimit or above is refused and nothing is written.
    // The value is the record number used.
    FileValue<int> save(const ReplyRecord& record, const QByteArray& text, int slot,
                        bool omenOnly) const;

    // Stores a sysop order, which has no text: into the first free slot,
    // otherwise appended; the header file is created when missing. An order
    // whose areas do not fit a record is refused. The value is the record
    // number used.
    FileValue<int> saveOrder(const ReplyRecord& order) const;

    // Frees record r (150 NUL bytes; the others keep their numbers) and
    // removes its text. A missing text is no failure: notice then says so.
    struct Deletion {
        FileResult result;
        QString notice;
    };
    Deletion remove(int record) const;

    // Writes area into record r. A sysop order names the area of the
    // message it is about (a move order even two areas), so its area is
    // never changed: that would make it an order about another message.
    FileResult changeArea(int record, int area) const;
    // Writes a new subject or alias (in the BBS's set, cut to its field)
    // into record r; the kind stays.
    FileResult changeSubject(int record, const QByteArray& subject) const;
    FileResult changeAlias(int record, const QByteArray& alias) const;

    // Turns a private message public or a public one private, when its
    // area takes both; other kinds stay as they are. AreaMissing and
    // AreaNotBoth write nothing. A free or missing record fails.
    enum class KindChange { MadePublic, MadePrivate, Unchanged, AreaMissing, AreaNotBoth };
    FileValue<KindChange> switchPrivatePublic(int record, const AreaList& areas) const;

private:
    // The records, refused when record r is a free slot or missing.
    FileValue<QList<ReplySlot>> recordsWith(int record) const;
    FileResult store(const QList<ReplySlot>& records) const;

    QString m_baseDir;
    QString m_sessionId;
};

// The message shown for a kind change; empty for Unchanged.
QString kindChangeText(ReplyFiles::KindChange change);

// The area of a record as the list shows it: "Yleinen ( 3) ", or
// "Alue n:o  3" when the area is not in the table. A move order is shown
// in the area it moves the message to.
QString replyAreaText(const ReplyRecord& record, const AreaList& areas);

// True when the record's area is an alias area (its flags carry bit 32).
bool inAliasArea(const ReplyRecord& record, const AreaList& areas);

// The line of the outgoing-message list for record r: its number, what it
// is (reply, new message, order), addressee, area, subject, the alias and
// whether it is private or public where the area takes both. Texts are
// shown converted from the BBS's set, those of a UTF-8 reply (utf8) from
// UTF-8.
QString replyListLine(int r, const ReplySlot& slot, const AreaList& areas,
                      const CharsetFlags& charset, bool utf8 = false);
// utf8: whether each record is a UTF-8 reply; a record it does not reach is
// not.
QStringList replyListLines(const QList<ReplySlot>& records, const AreaList& areas,
                           const CharsetFlags& charset, const QList<bool>& utf8 = {});

} // namespace palvex

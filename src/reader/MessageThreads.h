#pragma once

#include "packet/MessageIds.h"
#include "packet/OpenSession.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace palvex {

// The Message-IDs of the messages the user has sent to a BBS: a message
// whose In-Reply-To is one of them answers the user.
class SentMessageIds {
public:
    virtual ~SentMessageIds() = default;
    virtual bool isOwn(QByteArrayView messageId) const = 0;
};

// The ids as a set, as SENTID<id>.PVX gives them.
class SentMessageIdSet : public SentMessageIds {
public:
    QSet<QByteArray> ids;
    bool isOwn(QByteArrayView messageId) const override {
        return ids.contains(messageId.toByteArray());
    }
};

// One message's fields as its header gives them, in the BBS's set. The
// Message-ID and In-Reply-To are read where they stand until the threads
// are linked: their bytes must live until then.
struct ThreadSource {
    qint64 number = 0;    // the BBS's number
    int area = 0;         // the full area number of the header line
    qint64 reference = 0; // the number of the message answered in the same area; 0: none
    QByteArrayView messageId;
    QByteArrayView inReplyTo;
    QByteArrayView sender;
    QByteArrayView recipient;
    QByteArrayView subject;
    QByteArrayView date; // "1-Feb-24"
    QByteArrayView time; // "12:00"
    bool utf8 = false;   // the fields are UTF-8 (a message marked so in the session's ids)
};

// The conversations of a session: for each index record the message it
// answers and the replies under it. A reply is linked by its In-Reply-To
// to the message whose Message-ID it names, wherever that is, or else by
// its reference number to the message of that number in its own area. A
// message whose parent is not in the session starts a thread of its own,
// and a loop of links is cut at its first message in the index. Records
// are numbered from 1 as in the index; the texts are kept in one block
// in the BBS's set, so that a message costs some tens of bytes. Without
// the texts (the links alone, for the reader's thread keys and its
// "answered" line) a message costs 36 bytes.
class MessageThreads {
public:
    enum class Texts { Kept, Left };
    explicit MessageThreads(Texts texts = Texts::Kept) : m_keepTexts(texts == Texts::Kept) {}

    void reserve(int messages);
    // Record count() + 1.
    void add(const ThreadSource& message);
    // Links the records added; own tells which Message-IDs are the user's.
    void link(const SentMessageIds* own = nullptr);

    int count() const { return int(m_records.size()); }
    int parent(int r) const { return at(r).parent; }
    int root(int r) const { return at(r).root; }
    int depth(int r) const { return at(r).depth; }
    qint64 number(int r) const { return at(r).number; }
    int area(int r) const { return at(r).area; }
    // The date and time in order (headerDateKey); 0 when they do not read
    // as a date.
    quint32 dateKey(int r) const { return at(r).dateKey; }
    bool answersOwn(int r) const { return at(r).answersOwn; }
    // The sender, recipient and subject are UTF-8, not the BBS's set.
    bool utf8(int r) const { return at(r).utf8; }
    // Whether the sender, recipient, subject and date texts are kept; when
    // they are not, they read as empty.
    bool hasTexts() const { return m_keepTexts; }
    QByteArrayView sender(int r) const { return text(r, 0); }
    QByteArrayView recipient(int r) const { return text(r, 1); }
    QByteArrayView subject(int r) const { return text(r, 2); }
    QByteArrayView dateText(int r) const { return text(r, 3); }

    // Every record once: each thread's first message in index order, the
    // replies under it depth first, each message's replies in index order.
    const std::vector<int>& threadOrder() const { return m_order; }
    // The next and the previous message of r's thread in thread order; 0
    // when there is none.
    int nextInThread(int r) const;
    int previousInThread(int r) const;
    // The records of r's thread in thread order.
    QList<int> threadOf(int r) const;
    // The first message in thread order that unread tells unread, in the
    // first thread after r's that has one; 0 when none has.
    int nextUnreadThread(int r, const std::function<bool(int)>& unread) const;

    // The bytes the table holds.
    qsizetype memoryBytes() const;

private:
    struct Record {
        qint64 number = 0;
        int area = 0;
        quint32 dateKey = 0;
        int parent = 0;
        int root = 0;
        int orderAt = 0;
        quint16 depth = 0;
        bool answersOwn = false;
        bool utf8 = false;
    };
    // Where a record's texts stand in m_texts, and their lengths.
    struct TextAt {
        quint32 at = 0;
        quint16 lengths[4] = {};
    };
    struct IdLinks { // until linked: a record that has a Message-ID or an In-Reply-To
        int record = 0;
        QByteArrayView messageId;
        QByteArrayView inReplyTo;
    };
    const Record& at(int r) const { return m_records[size_t(r - 1)]; }
    // Until linked, a record's reference number stands in its root and
    // orderAt, which are set only then: no table of its own.
    static void setReference(Record& record, qint64 reference) {
        const quint64 bits = quint64(reference);
        record.root = int(quint32(bits));
        record.orderAt = int(quint32(bits >> 32));
    }
    static qint64 reference(const Record& record) {
        return qint64(quint64(quint32(record.root)) | quint64(quint32(record.orderAt)) << 32);
    }
    QByteArrayView text(int r, int field) const;

    bool m_keepTexts = true;
    std::vector<Record> m_records;
    std::vector<TextAt> m_textAt;
    std::vector<int> m_order;
    QByteArray m_texts;
    // Until linked.
    std::vector<IdLinks> m_idLinks;
};

// What the reader's header line tells of each message's place in its
// conversation, kept without the rest of the table (4 bytes a message
// where the table takes 36): the number of the message it answers and
// whether that is one of the user's own.
class ThreadAnswers {
public:
    ThreadAnswers() = default;
    explicit ThreadAnswers(const MessageThreads& threads);

    int count() const { return int(m_answered.size()); }
    // The BBS's number of the message r answers; no value when none.
    std::optional<qint64> answeredNumber(int r) const;
    bool answersOwn(int r) const;

private:
    // -1: it answers none; Large: a number beyond 31 bits, kept in m_large.
    static constexpr qint32 Large = std::numeric_limits<qint32>::min();
    std::vector<qint32> m_answered;
    QHash<int, qint64> m_large;
    std::vector<bool> m_own;
};

// The date and time of a header as minutes from the start of 1900
// ("13-tam-24" or "13-Jan-24", "12:00"; a two-digit year below 80 is of the
// 2000s); 0 when they do not read as one. Only their order counts.
quint32 headerDateKey(QByteArrayView date, QByteArrayView time);

// The fields of a message's first header line "#" number "  " area ":"
// name "  " date "  " time "  (" reference "/-)  " mark.
struct HeaderLineFields {
    qint64 number = 0;
    int area = 0;
    qint64 reference = 0;
    QByteArrayView date;
    QByteArrayView time;
};
HeaderLineFields headerLineFields(QByteArrayView line);

// The threads of the session's messages, read from its message file with
// the Message-IDs the session keeps; own, when given, tells the user's own.
[[nodiscard]] FileValue<MessageThreads>
sessionThreads(const OpenSession& session, const MessageIdTable& ids,
               const SentMessageIds* own = nullptr,
               MessageThreads::Texts texts = MessageThreads::Texts::Kept);

} // namespace palvex

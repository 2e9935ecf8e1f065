/*
 * Checks how messages are tied into threads and how the threads are walked and listed. Messages go
 * into MessageThreads with add(), link() then settles the parents, and the queries come after
 * that. Rows count from 1 in the order added, and row 0 means none, whether as a parent or as the
 * next message. The later tests write whole sessions to disk and check that sessionThreads() finds
 * the links from the message file and the table of message ids.
 */
#include "reader/MessageThreads.h"

#include "packet/IndexRecord.h"
#include "reader/MessageList.h"

#include "packet/QwkConversion.h"
#include "packet/QwkHeaderBlock.h"
#include "packet/QwkPacket.h"
#include "packet/SessionFileNames.h"
#include "reader/AreaCounts.h"
#include "reader/ReaderSession.h"
#include "support/RealShapedQwk.h"

#include <QDir>

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace palvex {
namespace {

// The cases fill this by position and leave out the tail: {101, 1, 100} is message 101 of area 1
// answering number 100, without ids. A reference of 0 means that the message answers none by
// number.
struct Message {
    qint64 number;
    int area;
    qint64 reference = 0;
    QByteArray messageId = {};
    QByteArray inReplyTo = {};
};

MessageThreads threadsOf(const std::vector<Message>& messages,
                         const SentMessageIds* own = nullptr) {
    MessageThreads threads;
    for (const Message& m : messages) {
        ThreadSource s;
        s.number = m.number;
        s.area = m.area;
        s.reference = m.reference;
        s.messageId = m.messageId;
        s.inReplyTo = m.inReplyTo;
        // The same sender and subject for every message, so a link found by the tests can come
        // only from the numbers and ids.
        s.sender = "Matti";
        s.subject = "Aihe";
        threads.add(s);
    }
    // Linking waits until every message is in, as a reply may be listed before the message it
    // answers.
    threads.link(own);
    return threads;
}

// Two threads of two messages, one in each of two areas: 13 answers 12 and
// 14 answers 11 by their reference numbers.
test::OmenPacket twoThreadsInTwoAreas() {
    test::OmenPacket p;
    p.area(1, "YLEINEN").area(4001, "DOVE-Net General");
    p.message(11, 1, "Matti", "Kaikki", "Subj: Yksi", "a");
    p.message(12, 4001, "Liisa", "Matti", "Subj: Kaksi", "b");
    p.message(13, 4001, "Matti", "Liisa", "Subj: Re: Kaksi", "c");
    // The list counts from 0, so [2] is message 13, just added above.
    p.messages[2].reference = 12;
    p.message(14, 1, "Pekka", "Matti", "Subj: Re: Yksi", "d");
    p.messages[3].reference = 11;
    return p;
}

// The parents of rows 1 to count(), so the element at r - 1 belongs to row r.
std::vector<int> parents(const MessageThreads& t) {
    std::vector<int> p;
    for (int r = 1; r <= t.count(); ++r)
        p.push_back(t.parent(r));
    return p;
}

// Both parents and order hold row numbers, not message numbers. For messages 100 to 103 the
// parents {0, 1, 2, 1} say that rows 2 and 4 answer row 1, and row 3 answers row 2. The order is
// depth first: a reply's own replies come before its next sibling.
struct LinkCase {
    const char* name;
    std::vector<Message> messages;
    std::vector<int> parents;
    std::vector<int> order;
};

TEST(MessageThreadsTest, LinksRepliesByReferenceAndMessageId) {
    // In the crossing case message 8 refers to 7 in its own area, but its In-Reply-To names
    // message 100, so row 3 goes under row 1 and the order is 1, 3, 2. In the loop 10 answers 12,
    // 12 answers 11 and 11 answers 10; only row 1 loses its parent, which leaves a root from which
    // all the others are reached. 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, and
    // message 9 would land under message 1.
    const std::vector<LinkCase> cases = {
        {"reference in the same area",
         {{100, 1}, {101, 1, 100}, {102, 1, 101}, {103, 1, 100}},
         {0, 1, 2, 1},
         {1, 2, 3, 4}},
        {"a reply listed before the message it answers", {{101, 1, 100}, {100, 1}}, {2, 0}, {2, 1}},
        {"missing parent starts a thread",
         {{100, 1}, {101, 1, 55}, {102, 1, 101}},
         {0, 0, 2},
         {1, 2, 3}},
        {"the same number in another area is another message",
         {{100, 1}, {100, 4001}, {101, 4001, 100}},
         {0, 0, 2},
         {1, 2, 3}},
        {"In-Reply-To crosses areas and wins over the reference",
         {{100, 1, 0, "<a@bbs>"}, {7, 2}, {8, 2, 7, "<b@bbs>", "<a@bbs>"}},
         {0, 0, 1},
         {1, 3, 2}},
        {"an In-Reply-To that names none falls back on the reference",
         {{100, 1}, {101, 1, 100, "<c@bbs>", "<gone@bbs>"}},
         {0, 1},
         {1, 2}},
        {"a loop of references is cut at its first message",
         {{10, 1, 12}, {11, 1, 10}, {12, 1, 11}, {13, 1, 12}},
         {0, 1, 2, 3},
         {1, 2, 3, 4}},
        {"a message answering itself", {{10, 1, 10}}, {0}, {1}},
        {"two loops of In-Reply-To",
         {{1, 1, 0, "<x>", "<y>"}, {2, 1, 0, "<y>", "<x>"}, {3, 1, 0, "<z>", "<z>"}},
         {0, 1, 0},
         {1, 2, 3}},
        {"replies under each message in index order",
         {{1, 1}, {2, 1, 1}, {3, 1}, {4, 1, 1}, {5, 1, 2}, {6, 1, 3}},
         {0, 1, 0, 1, 2, 3},
         {1, 2, 5, 4, 3, 6}},
        {"a reference beyond 32 bits is not read as its low bits",
         {{1, 1}, {4'294'967'297, 1}, {9, 1, 4'294'967'297}, {10, 1, 1}},
         {0, 0, 2, 1},
         {1, 4, 2, 3}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageThreads t = threadsOf(c.messages);
        EXPECT_EQ(parents(t), c.parents);
        EXPECT_EQ(t.threadOrder(), c.order);
    }
}

TEST(MessageThreadsTest, MovesWithinAThreadAndToTheNextUnread) {
    // Thread 1: 1 <- 2 <- 3, 1 <- 5; thread 4: 4 <- 6; thread 7 alone.
    const MessageThreads t =
        threadsOf({{1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1}, {5, 1, 1}, {6, 1, 4}, {7, 1}});
    EXPECT_EQ(t.threadOrder(), (std::vector<int>{1, 2, 3, 5, 4, 6, 7}));
    EXPECT_EQ(t.nextInThread(1), 2);
    // The step follows the thread order, not the row numbers: row 4 belongs to another thread and
    // is passed over.
    EXPECT_EQ(t.nextInThread(3), 5);
    EXPECT_EQ(t.nextInThread(5), 0);
    EXPECT_EQ(t.previousInThread(5), 3);
    // Row 4 starts its thread, so nothing comes before it, although row 5 precedes it in the whole
    // order.
    EXPECT_EQ(t.previousInThread(4), 0);
    EXPECT_EQ(t.depth(3), 2);
    EXPECT_EQ(t.root(6), 4);
    EXPECT_EQ(t.threadOf(3), (QList<int>{1, 2, 3, 5}));

    const QSet<int> read = {1, 2, 3, 4};
    const auto unread = [&](int r) { return !read.contains(r); };
    // The search begins after the current thread: row 5 is unread too, but it is in the same
    // thread as row 2. In thread 4 the root is read, which leaves 6.
    EXPECT_EQ(t.nextUnreadThread(2, unread), 6); // thread 4's first unread
    EXPECT_EQ(t.nextUnreadThread(6, unread), 7);
    // No wrapping round to the start: rows 5 and 6 are still unread, but no thread follows the
    // last one.
    EXPECT_EQ(t.nextUnreadThread(7, unread), 0);
}

// Knows a single id as the user's own, so the tests can tell an answer to the user from an answer
// to anybody else.
struct OwnIds : SentMessageIds {
    bool isOwn(QByteArrayView id) const override { return id == "<oma@palvex>"; }
};

TEST(MessageThreadsTest, MarksTheAnswersToTheUsersOwnMessages) {
    const OwnIds own;
    // The user's own message is not in the packet; its answer is.
    const MessageThreads t = threadsOf(
        {{1, 1, 0, "<a@bbs>"}, {2, 1, 0, "<b@bbs>", "<oma@palvex>"}, {3, 1, 0, "", "<a@bbs>"}},
        &own);
    EXPECT_FALSE(t.answersOwn(1));
    // Being an answer to the user does not need the answered message: row 2 has no parent, yet it
    // is marked. Row 3 has a parent, row 1, but that id is not the user's.
    EXPECT_TRUE(t.answersOwn(2));
    EXPECT_FALSE(t.answersOwn(3));
    EXPECT_EQ(t.parent(2), 0);
}

// The reader's header line keeps only these of the table until a thread
// command needs the rest.
TEST(MessageThreadsTest, TheAnswersKeptAloneAreTheTablesAnswers) {
    const OwnIds own;
    // Row 3 answers across areas by its id, row 4 answers the user's own message, and rows 5 to 7
    // refer to each other in a loop. Row 8 has the number 0 but still answers 100, and row 10
    // refers to a number beyond 32 bits.
    const MessageThreads t = threadsOf({{100, 1, 0, "<a@bbs>"},
                                        {101, 1, 100},
                                        {7, 2, 0, "<b@bbs>", "<a@bbs>"},
                                        {8, 2, 0, "", "<oma@palvex>"},
                                        {10, 3, 12},
                                        {11, 3, 10},
                                        {12, 3, 11},
                                        {0, 1, 100},
                                        {4'294'967'297, 1},
                                        {9, 1, 4'294'967'297}},
                                       &own);
    const ThreadAnswers answers(t);
    ASSERT_EQ(answers.count(), t.count());
    // These are message numbers, not rows. Row 4 has none, as the user's own message is not among
    // the rows, and neither has row 5, where the loop is cut; rows 6 and 7 keep 10 and 11.
    const std::vector<std::optional<qint64>> expected = {
        std::nullopt, 100, 100, std::nullopt, std::nullopt,
        10,           11,  100, std::nullopt, 4'294'967'297};
    for (int r = 1; r <= t.count(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(answers.answeredNumber(r), expected[size_t(r - 1)]);
        // Parent 0 is no row, so it has to become an empty value before number() is asked for it.
        EXPECT_EQ(answers.answeredNumber(r),
                  t.parent(r) ? std::optional<qint64>(t.number(t.parent(r))) : std::nullopt);
        EXPECT_EQ(answers.answersOwn(r), r == 4);
        EXPECT_EQ(answers.answersOwn(r), t.answersOwn(r));
    }
    // Rows outside 1 to count() give no answer instead of reading past the table.
    EXPECT_EQ(answers.answeredNumber(0), std::nullopt);
    EXPECT_EQ(answers.answeredNumber(t.count() + 1), std::nullopt);
    EXPECT_FALSE(answers.answersOwn(t.count() + 1));
}

TEST(MessageThreadsTest, ReadsTheHeaderLine) {
    struct Case {
        QByteArray line;
        qint64 number;
        int area;
        qint64 reference;
        QByteArray date;
        QByteArray time;
    };
    // The reference is the number before the slash in the first parentheses, and "-" there reads
    // as 0. The area name may itself hold double blanks, as in "DOVE-Net  General", so blanks
    // alone do not mark where the date begins. Fields that the line lacks come out as 0 or empty.
    const Case cases[] = {
        {"#33002  4001:DOVE-Net  General  5-Mar-24  23:59  (32990/-)  (R)", 33002, 4001, 32990,
         "5-Mar-24", "23:59"},
        {"#12  1:YLEINEN  1-Feb-24  12:00  (-/-)  ()", 12, 1, 0, "1-Feb-24", "12:00"},
        {"#7 2:OHJELMAT  1-Feb-24  12:00  (5/-)  ()", 7, 2, 5, "1-Feb-24", "12:00"},
        {"#5  0:Tuntematon", 5, 0, 0, "", ""},
        {"", 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const HeaderLineFields f = headerLineFields(c.line);
        EXPECT_EQ(f.number, c.number);
        EXPECT_EQ(f.area, c.area);
        EXPECT_EQ(f.reference, c.reference);
        EXPECT_EQ(f.date, c.date);
        EXPECT_EQ(f.time, c.time);
    }
    // Years have two digits, and 99 must sort before 00: the turn of the century falls between
    // them.
    EXPECT_LT(headerDateKey("31-Dec-99", "23:59"), headerDateKey("1-Jan-00", "00:00"));
    EXPECT_LT(headerDateKey("1-Feb-24", "12:00"), headerDateKey("1-Feb-24", "12:01"));
    // The all-number form has the month first: "02-01-24" is the first of February.
    EXPECT_EQ(headerDateKey("02-01-24", "12:00"), headerDateKey("1-Feb-24", "12:00"));
    // A date that cannot be read gives 0, even with a good time beside it.
    EXPECT_EQ(headerDateKey("huomenna", "12:00"), 0u);
    // The Finnish months of the conversion: marraskuu comes after lokakuu.
    EXPECT_LT(headerDateKey("28-tam-24", "03:09"), headerDateKey("1-hel-24", "00:00"));
    EXPECT_LT(headerDateKey("31-lok-24", "23:59"), headerDateKey("1-mar-24", "00:00"));
    EXPECT_LT(headerDateKey("1-mar-24", "00:00"), headerDateKey("1-jou-24", "00:00"));
    // Month names are read without regard to case.
    EXPECT_EQ(headerDateKey("13-TAM-24", "12:00"), headerDateKey("01-13-24", "12:00"));
}

// Makes an index in memory with one fixed-size record for each status; the other encoded values
// are the same in every record. The count is set by hand because the records are appended straight
// to the text.
MessageIndex indexOf(const std::vector<quint8>& statuses) {
    MessageIndex index;
    for (const quint8 status : statuses) {
        char record[IndexRecord::Size];
        IndexRecord::encode(record, 1, status, 1);
        index.IndexText.append(record, IndexRecord::Size);
    }
    index.MessageCount = int(statuses.size());
    return index;
}

TEST(MessageThreadsTest, ListRowsStandUnderTheNearestListedMessageAbove) {
    // 1 <- 2 <- 3 <- 4 in area 1, and 5 in area 2 answering 2 by its
    // In-Reply-To; 6 <- 7 in area 2. Read: 2 and 6.
    const MessageThreads t = threadsOf({{1, 1, 0, "<a>"},
                                        {2, 1, 1, "<b>"},
                                        {3, 1, 2},
                                        {4, 1, 3},
                                        {5, 2, 0, "<e>", "<b>"},
                                        {6, 2},
                                        {7, 2, 6}});
    const MessageIndex index =
        indexOf({StatusRead, StatusRead, 0, 0, StatusPersonal, StatusRead, 0});
    const CharsetFlags iso{true, false, false};
    using Rows = std::vector<MessageListRow>;
    const auto rows = [&](const MessageListOptions& o) {
        return messageListRows(t, index, iso, o);
    };
    // Each pair is a row and its depth in the list. Row 5 comes after 3 and 4 because it is row
    // 2's second reply, and has depth 2 although it lies in another area.
    EXPECT_EQ(rows({}), (Rows{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 2}, {6, 0}, {7, 1}}));
    // Unread only: 3 stands under 1's thread no more, it starts the list's thread.
    EXPECT_EQ(rows({ListOrder::Threads, ListFilter::Unread, std::nullopt, {}}),
              (Rows{{3, 0}, {4, 1}, {5, 0}, {7, 0}}));
    // Area 2 only: the reply to area 1 starts its thread there.
    EXPECT_EQ(rows({ListOrder::Threads, ListFilter::All, 2, {}}), (Rows{{5, 0}, {6, 0}, {7, 1}}));
    // Only row 5 has StatusPersonal; its depth is 0 because the messages above it are filtered
    // out.
    EXPECT_EQ(rows({ListOrder::Threads, ListFilter::ToUser, std::nullopt, {}}), (Rows{{5, 0}}));
    EXPECT_EQ(rows({ListOrder::Date, ListFilter::All, 1, QStringLiteral("x")}), Rows{});
}

TEST(MessageThreadsTest, FiftyThousandMessagesInLongThreads) {
    // Chains of 500 replies each: the depth-first walk keeps no recursion.
    std::vector<Message> messages;
    // Message i + 1 answers number i, except that every 500th value of i starts a new chain with
    // reference 0. Rows 1 to 500 are thus one chain, with row 500 at depth 499, and row 49999
    // belongs to the chain that starts at i = 49500, row 49501.
    for (int i = 0; i < 50000; ++i)
        messages.push_back({i + 1, i < 25250 ? 1 : 4001, i % 500 ? i : 0});
    const MessageThreads t = threadsOf(messages);
    ASSERT_EQ(t.count(), 50000);
    EXPECT_EQ(t.threadOrder().size(), 50000u);
    EXPECT_EQ(t.depth(500), 499);
    EXPECT_EQ(t.root(49999), 49501);
    EXPECT_EQ(t.nextInThread(500), 0);
    EXPECT_EQ(t.nextInThread(499), 500);
    // The chain that crosses into the next area breaks there.
    EXPECT_EQ(t.parent(25250), 25249);
    // Row 25251 refers to 25250, but it is the first row of area 4001 and 25250 is in area 1, so
    // the number finds nothing there.
    EXPECT_EQ(t.parent(25251), 0);
    EXPECT_LT(t.memoryBytes() / t.count(), 200);
}

TEST(MessageThreadsTest, ReadsTheSessionsMessageFile) {
    test::ReaderSession s;
    test::OmenPacket p = twoThreadsInTwoAreas();
    s.write(p);
    // Without ids only the references link: row 4 goes under row 1 and row 3 under row 2.
    const FileValue<MessageThreads> t = sessionThreads(s.shared(), {});
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(t.value.threadOrder(), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(t.value.sender(3), "Matti");
    EXPECT_EQ(t.value.recipient(3), "Liisa");
    EXPECT_EQ(t.value.subject(3), "Re: Kaksi");
    EXPECT_EQ(t.value.area(2), 4001);
    EXPECT_EQ(t.value.number(4), 14);
    EXPECT_EQ(t.value.dateText(1), "1-Feb-24 12:00");

    // The ids the session keeps by each message's position: 13 answers 11
    // in the other area by its In-Reply-To.
    MessageIdTable ids;
    // The ids are keyed by the position that the index gives for a row, so they must be made from
    // the index of this same session.
    ids.insert(s.index.position(1), {"<yksi@bbs>", {}, false});
    ids.insert(s.index.position(3), {"<kolme@bbs>", "<yksi@bbs>", false});
    const FileValue<MessageThreads> linked = sessionThreads(s.shared(), ids);
    EXPECT_EQ(linked.value.parent(3), 1);
    // Row 3 has left row 2 for row 1, its In-Reply-To winning over its reference to 12. Row 4
    // still answers row 1 by reference and follows row 3, as replies to one message keep the index
    // order.
    EXPECT_EQ(linked.value.threadOrder(), (std::vector<int>{1, 3, 4, 2}));
}

// The reader's table keeps the links alone: the same parents, thread order,
// depths and answers to the user's own as the thread list's table, without
// the texts; the ids are read where the session keeps them.
TEST(MessageThreadsTest, WithoutTheTextsTheLinksAreTheSame) {
    test::ReaderSession s;
    test::OmenPacket p = twoThreadsInTwoAreas();
    p.message(15, 4001, "Liisa", "Matti", "Subj: Re: Yksi", "e");
    s.write(p);
    MessageIdTable ids;
    ids.insert(s.index.position(1), {"<yksi@bbs>", {}, false});
    ids.insert(s.index.position(3), {"<kolme@bbs>", "<yksi@bbs>", false});
    // The last true is what utf8(5) gives back below. The id answered is in the user's own set and
    // not in the packet, so row 5 is marked as an answer and still starts a thread.
    ids.insert(s.index.position(5), {"<viisi@bbs>", "<oma@bbs>", false, true});
    SentMessageIdSet own;
    own.ids.insert("<oma@bbs>");
    const FileValue<MessageThreads> kept = sessionThreads(s.shared(), ids, &own);
    // The same ids and own set as above, so that the two tables differ in nothing but the texts.
    const FileValue<MessageThreads> left =
        sessionThreads(s.shared(), ids, &own, MessageThreads::Texts::Left);
    ASSERT_TRUE(kept.ok() && left.ok());
    EXPECT_TRUE(kept.value.hasTexts());
    EXPECT_FALSE(left.value.hasTexts());
    EXPECT_EQ(left.value.threadOrder(), (std::vector<int>{1, 3, 4, 2, 5}));
    EXPECT_EQ(left.value.threadOrder(), kept.value.threadOrder());
    ASSERT_EQ(left.value.count(), 5);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(left.value.parent(r), kept.value.parent(r)) << r;
        EXPECT_EQ(left.value.root(r), kept.value.root(r)) << r;
        EXPECT_EQ(left.value.depth(r), kept.value.depth(r)) << r;
        EXPECT_EQ(left.value.number(r), kept.value.number(r)) << r;
        EXPECT_EQ(left.value.area(r), kept.value.area(r)) << r;
        EXPECT_EQ(left.value.dateKey(r), kept.value.dateKey(r)) << r;
        EXPECT_EQ(left.value.answersOwn(r), kept.value.answersOwn(r)) << r;
        EXPECT_EQ(left.value.utf8(r), kept.value.utf8(r)) << r;
        EXPECT_TRUE(left.value.sender(r).isEmpty() && left.value.subject(r).isEmpty()) << r;
    }
    // Fixed values as well: two tables that were wrong in the same way would pass the comparisons
    // above.
    EXPECT_EQ(left.value.parent(3), 1);
    EXPECT_TRUE(left.value.answersOwn(5));
    EXPECT_TRUE(left.value.utf8(5));
    EXPECT_EQ(kept.value.subject(5), "Re: Yksi");
    EXPECT_LT(left.value.memoryBytes(), kept.value.memoryBytes());
}

// The packet shaped like a large BBS's: each reply with a reference number
// stands under the message of that number in its own conference, when the
// packet has it; the others start threads.
TEST(MessageThreadsTest, TheRealShapedPacketsRepliesStandUnderTheirMessages) {
    const test::RealShapedQwk q = test::realShapedQwk();
    QTemporaryDir dir;
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkdir("QWK"));
    q.packet.write(QDir(base).filePath("QWK"));
    const QString id = makeQwkSessionId(base);
    // The order matters: the conversion makes the message file, buildIndex() reads it and also
    // writes the area number table named in its last argument, and only then can the index be
    // loaded and the session opened.
    ASSERT_TRUE(convertQwkPacket(base, id).ok());
    const QString indexPath = indexFilePath(base, id);
    ASSERT_TRUE(buildIndex(messageFilePath(base, id), indexPath, {false, true, false},
                           test::RealShapedQwk::UserName, {},
                           QDir(base).filePath(areaNumbersFileName(id)))
                    .ok());
    const OpenSession session(base, id, loadIndex(indexPath).value);

    // The records of the packet that are messages, in their order.
    QList<test::QwkMessage> messages;
    for (const test::QwkMessage& m : q.packet.messages) {
        // Records with status V and a block count of 1, the header block alone, are left out here
        // so that the list matches the session row by row. The size check below must hold before
        // messages[r - 1] can stand for row r.
        const QwkHeaderBlock header = decodeQwkHeaderBlock(q.packet.headerBlock(m));
        if (!(m.status == 'V' && header.blockCount.trimmed() == "1"))
            messages << m;
    }
    ASSERT_EQ(messages.size(), session.messageCount());

    const FileValue<MessageThreads> t = sessionThreads(session, {});
    ASSERT_TRUE(t.ok());
    // The area number table kept with the index tells the conferences
    // above 255 apart, as the header lines do.
    const QList<int> areas = sessionAreaNumbers(session);
    ASSERT_EQ(areas.size(), session.messageCount());
    int linked = 0;
    for (int r = 1; r <= session.messageCount(); ++r) {
        const test::QwkMessage& m = messages[r - 1];
        ASSERT_EQ(t.value.number(r), m.number) << r;
        ASSERT_EQ(t.value.area(r), m.conference) << r;
        ASSERT_EQ(areas[r - 1], m.conference) << r;
        // Header fields are padded with blanks. An empty or unreadable reference gives 0, and the
        // search below is then skipped.
        const qint64 reference = m.reference.trimmed().toLongLong();
        int expected = 0;
        // A plain search through the whole packet, made without MessageThreads so that it can
        // serve as a check on it. The first message with the number in the same conference wins,
        // and a message is never its own parent.
        for (int s = 1; s <= session.messageCount() && reference > 0 && !expected; ++s) {
            if (s != r && messages[s - 1].conference == m.conference &&
                messages[s - 1].number == reference)
                expected = s;
        }
        EXPECT_EQ(t.value.parent(r), expected) << "message " << m.number;
        linked += expected != 0;
    }
    // Without this the test would also pass on a packet where no reply finds its message and every
    // parent is 0.
    EXPECT_GT(linked, 50);
}

} // namespace
} // namespace palvex

/*
 * Checks the orders a sysop gives to move or delete a message, from the record's bytes to its
 * effect on files. giveOrder stores the record in the reply header first and then marks the
 * message in the index, and its OrderOutcome reports both steps separately. An order that cannot
 * be stored must leave neither a header file nor a status bit behind.
 */
#include "writer/SysopOrders.h"
#include "packet/ReplyFiles.h"
#include "reader/ReaderSession.h"
#include "support/ReplyRecordBuilder.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(SysopOrders, OrdersHoldTheirFieldsAndNothingElse) {
    // The first bytes are kind 8, area 3, target area 7 and the number 0x1234 with its low byte
    // first. Names are stored as a length byte and the characters: the addressee at 5, the subject
    // at 41.
    const QByteArray move = encodeReplyRecord(moveOrder(3, 7, 0x1234, "Kalle", "Mainos"));
    EXPECT_EQ(move.left(5), QByteArray("\x08\x03\x07\x34\x12", 5));
    EXPECT_EQ(move.mid(5, 6), QByteArray("\x05Kalle"));
    EXPECT_EQ(move.mid(41, 7), QByteArray("\x06Mainos"));
    EXPECT_EQ(move.mid(48), QByteArray(ReplyRecordSize - 48, '\0'));

    QByteArray expected(ReplyRecordSize, '\0');
    // A delete order has kind 2 and leaves the target area and the subject zero; the number 0x0102
    // becomes 02 01.
    expected.replace(0, 11, QByteArray("\x02\x09\x00\x02\x01\x05Kalle", 11));
    EXPECT_EQ(encodeReplyRecord(deleteOrder(9, 0x0102, "Kalle")), expected);
}

TEST(SysopOrders, SubjectAndConfirmationTexts) {
    EXPECT_EQ(orderSubject(QStringLiteral("Subj: Re: Myydään")), QStringLiteral("Re: Myydään"));
    EXPECT_EQ(orderSubject("Ilman otsikkoa"), "Ilman otsikkoa");
    EXPECT_EQ(movedMessageText(4660, "Yksityiset", 7),
              "Viesti numero  4660\r\non siirretty alueelle ->\r\nYksityiset ( 7)");
    EXPECT_EQ(deletedMessageText(70000), "Viesti numero  70000\r\non poistettu.");
}

// The order takes the first free slot of the reply header, gets no text
// file, and the message gets its bit in the shared index and on disk.
TEST(SysopOrders, AnOrderIsStoredAndTheMessageMarked) {
    ReaderSession s;
    s.write(sixMessages());
    const ReplyFiles replies(s.state.BaseDir, s.sessionId);
    const ReplyRecord message = replyRecord(ReplyRecord::PublicMessage, 1, 0, "Kaikki", "Eka");
    // The middle slot is the free one, so the order must land at index 1 and the count must stay
    // three.
    writeFile(replies.headerPath(), encodeReplyHeader({message, std::nullopt, message}));

    OrderOutcome given =
        giveOrder(replies, s.shared(), 4, moveOrder(2, 1, 14, "Pekka", "Subj: Nelj\xe4"));
    ASSERT_TRUE(given.stored.ok()) << given.stored.error.toStdString();
    ASSERT_TRUE(given.marked.ok());
    const QList<ReplySlot> records = replies.records().value;
    ASSERT_EQ(records.size(), 3);
    ASSERT_TRUE(records[1]);
    EXPECT_EQ(records[1]->kind, ReplyRecord::MoveOrder);
    EXPECT_FALSE(QFile::exists(replies.textPath(1)));
    EXPECT_TRUE(s.shared().index().status(4) & StatusMoved);
    EXPECT_TRUE(s.statusOnDisk(4) & StatusMoved);

    // Without a free slot it is appended.
    given = giveOrder(replies, s.shared(), 5, deleteOrder(2, 15, "Liisa"));
    ASSERT_TRUE(given.stored.ok());
    EXPECT_EQ(replies.records().value.size(), 4);
    EXPECT_TRUE(s.statusOnDisk(5) & StatusDeleted);
    EXPECT_FALSE(s.statusOnDisk(5) & StatusMoved);
}

TEST(SysopOrders, TheHeaderFileIsCreatedAndUnfittingOrdersRefused) {
    ReaderSession s;
    s.write(sixMessages());
    const ReplyFiles replies(s.state.BaseDir, s.sessionId);
    // The target area 70000 is what does not fit. The order after it has 70000 as message number
    // and is accepted.
    const OrderOutcome refused =
        giveOrder(replies, s.shared(), 1, moveOrder(1, 70000, 11, "M", "x"));
    EXPECT_FALSE(refused.stored.ok());
    EXPECT_FALSE(QFile::exists(replies.headerPath()));
    EXPECT_EQ(s.statusOnDisk(1) & StatusMoved, 0);

    const OrderOutcome given =
        giveOrder(replies, s.shared(), 1, moveOrder(1, 1215, 70000, "M", "x"));
    ASSERT_TRUE(given.stored.ok());
    const ReplySlot back = replies.records().value.value(0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->moveTo, 1215);
    EXPECT_EQ(back->number, 70000u);
    // The outgoing-message list names the area it moves the message to.
    const AreaList areas = {{QStringLiteral("Kaukainen"), QStringLiteral(" 1215"), 9}};
    EXPECT_EQ(replyListLine(0, back, areas, {}),
              " 1) Siirretty-> (70000) M -> Kaukainen ( 1215)  -> x ");
}

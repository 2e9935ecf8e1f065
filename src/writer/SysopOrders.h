#pragma once

#include "packet/ReplyRecord.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>

namespace palvex {

class OpenSession;
class ReplyFiles;

// A sysop's orders about the shown message travel as reply records of their
// own, without a text file. Texts are given in the BBS's set.
ReplyRecord deleteOrder(int area, quint32 number, const QByteArray& sender);
ReplyRecord moveOrder(int fromArea, int toArea, quint32 number, const QByteArray& sender,
                      const QByteArray& subject);

// The subject line without everything up to and including its first ": ".
QString orderSubject(const QString& subjectLine);

// The confirmations, shown in a box titled with the sender.
QString movedMessageText(quint32 number, const QString& areaName, int area);
QString deletedMessageText(quint32 number);

// What became of an order: whether it was stored, and whether message n got
// its status bit (moved or deleted) in the session's index.
struct OrderOutcome {
    FileResult stored;
    FileResult marked;
};
// Stores order in the session's reply header; once it is stored, message n
// of the shared index gets bit 4 for a move order, bit 8 for a delete order.
OrderOutcome giveOrder(const ReplyFiles& replies, OpenSession& session, int n,
                       const ReplyRecord& order);

} // namespace palvex

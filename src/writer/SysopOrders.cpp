/*
 * Builds the reply records that carry a sysop's delete and move orders, words their confirmations
 * and gives an order. Giving one saves the record first and then sets the status bit of the
 * message in the session's index. The two results are reported separately.
 */
#include "SysopOrders.h"

#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ReplyFiles.h"
#include "platform/Units.h"

namespace palvex {

ReplyRecord deleteOrder(int area, quint32 number, const QByteArray& sender) {
    ReplyRecord order;
    order.kind = ReplyRecord::DeleteOrder;
    order.area = area;
    order.number = number;
    order.addressee = sender;
    return order;
}

ReplyRecord moveOrder(int fromArea, int toArea, quint32 number, const QByteArray& sender,
                      const QByteArray& subject) {
    ReplyRecord order;
    order.kind = ReplyRecord::MoveOrder;
    // area is where the message is now and moveTo is where it goes; swapping them would still
    // compile.
    order.area = fromArea;
    order.moveTo = toArea;
    order.number = number;
    order.addressee = sender;
    order.subject = subject;
    return order;
}

QString orderSubject(const QString& subjectLine) {
    const qsizetype colon = subjectLine.indexOf(QLatin1String(": "));
    return colon < 0 ? subjectLine : subjectLine.mid(colon + 2);
}

QString movedMessageText(quint32 number, const QString& areaName, int area) {
    return QStringLiteral("Viesti numero ") + numberText(qint64(number)) +
           QStringLiteral("\r\non siirretty alueelle ->\r\n") + areaName + QStringLiteral(" (") +
           numberText(qint64(area)) + QLatin1Char(')');
}

QString deletedMessageText(quint32 number) {
    return QStringLiteral("Viesti numero ") + numberText(qint64(number)) +
           QStringLiteral("\r\non poistettu.");
}

OrderOutcome giveOrder(const ReplyFiles& replies, OpenSession& session, int n,
                       const ReplyRecord& order) {
    OrderOutcome outcome;
    const FileValue<int> saved = replies.saveOrder(order);
    outcome.stored = saved;
    // A failed save returns before the index is touched, so no message is marked for an order that
    // was not stored.
    if (!saved.ok())
        return outcome;
    // Any kind other than a move order gets the deleted bit, so order must come from deleteOrder
    // or moveOrder.
    const quint8 bit = order.kind == ReplyRecord::MoveOrder ? StatusMoved : StatusDeleted;
    outcome.marked = session.setStatus(n, bit);
    return outcome;
}

} // namespace palvex

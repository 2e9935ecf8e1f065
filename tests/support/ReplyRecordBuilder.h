#pragma once

#include "packet/ReplyRecord.h"

#include <QByteArray>

namespace palvex::test {

// A reply record of the given kind, area, number, addressee, subject and alias.
inline ReplyRecord replyRecord(quint8 kind, int area, quint32 number, QByteArray to,
                               QByteArray subject, QByteArray alias = {}) {
    ReplyRecord r;
    r.kind = kind;
    r.area = area;
    r.number = number;
    r.addressee = std::move(to);
    r.subject = std::move(subject);
    r.alias = std::move(alias);
    return r;
}

} // namespace palvex::test

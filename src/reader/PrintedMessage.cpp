/*
 * Joins the header block and pane text for printing, and words the question about it, leaving both
 * texts unchanged.
 */
#include "PrintedMessage.h"

namespace palvex {

QString printedMessageText(const QString& header, const QString& paneText, bool withHeader) {
    return withHeader ? header + QStringLiteral("\r\n\r\n") + paneText : paneText;
}

QString printHeaderQuestion(const QString& header) {
    return QStringLiteral("Kirjoitetaanko tämä otsikko\r\nviestin etuosaan ?\r\n\r\n") + header;
}

} // namespace palvex

#include "PrintedMessage.h"

namespace palvex {

QString printedMessageText(const QString& header, const QString& paneText, bool withHeader) {
    return withHeader ? header + QStringLiteral("\r\n\r\n") + paneText : paneText;
}

} // namespace palvex

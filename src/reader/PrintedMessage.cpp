#include "PrintedMessage.h"

namespace palvex {

QString printedMessageText(const QString& header, const QString& paneText, bool withHeader) {
    return withHeader ? header + QStringLiteral("\r\n\r\n") + paneText : paneText;
}

QByteArray printFileBytes(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return (lines + QStringLiteral("\r\n")).toUtf8();
}

} // namespace palvex

#include "SavedMessage.h"

namespace palvex {

QString savedMessageHeader(const QString& bbsName, const ShownMessage& message) {
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("BBS:  ") + bbsName + crLf + message.HeaderText + crLf +
           QStringLiteral("Keneltä: ") + QString::fromLatin1(message.Sender) + crLf +
           QStringLiteral("Kenelle: ") + QString::fromLatin1(message.Recipient) + crLf +
           message.SubjectText;
}

BbsText savedMessageBytes(const QString& text, int fileCharset) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    lines += QStringLiteral("\r\n");
    const int code = fileCharset == Charset7 || fileCharset == Charset8 ? fileCharset : Charset9;
    return displayToBbsText(charsetFlagsFromCode(QString::number(code)), lines);
}

} // namespace palvex

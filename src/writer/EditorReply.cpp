#include "EditorReply.h"

#include "EditorText.h"

namespace palvex {

FileValue<ReplyRecord> editorReplyRecord(const HandOver& input, const CharsetFlags& charset) {
    ReplyRecord record;
    QString unheld;
    const auto convert = [&](const QString& text) {
        const BbsText converted = displayToBbsText(charset, text);
        if (unheld.isEmpty())
            unheld = converted.unheld;
        return converted.text;
    };
    record.addressee = convert(input.WriteTo);
    record.subject = convert(input.WriteSubject);
    if (input.AliasArea && !input.AliasName.isEmpty())
        record.alias = convert(input.AliasName);
    if (!unheld.isEmpty())
        return FileValue<ReplyRecord>::failed(unheldCharactersText(unheld));
    record.kind = input.AliasArea ? ReplyRecord::AliasMessage : ReplyRecord::PublicMessage;
    record.area = input.WriteAreaNumber;
    record.number = input.ReplyToNumber;
    return FileValue<ReplyRecord>::of(record);
}

bool asksPrivate(const HandOver& input, bool privateDeclined) {
    return input.PrivatePublicArea && !privateDeclined;
}

QString privateQuestion(const HandOver& input) {
    return QStringLiteral("Onko viesti -> ") + input.WriteTo + QStringLiteral(" yksityinen?");
}

void makePrivate(ReplyRecord& record) {
    record.kind = ReplyRecord::PrivateMessage;
}

} // namespace palvex

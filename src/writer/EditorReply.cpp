/*
 * Turns what the message editor hands over into a reply's record and stored text. savedInUtf8()
 * chooses between UTF-8 and the BBS's own character set, the choice that editorReplyRecord() and
 * storedReplyText() take as their utf8 argument; both need the same value, or fields and text
 * would differ in encoding.
 */
#include "EditorReply.h"

#include "EditorText.h"
#include "packet/Utf8Replies.h"

#include <algorithm>

namespace palvex {

FileValue<ReplyRecord> editorReplyRecord(const HandOver& input, const CharsetFlags& charset,
                                         bool utf8) {
    ReplyRecord record;
    QString unheld;
    const auto convert = [&](const QString& text) {
        const BbsText converted =
            utf8 ? BbsText{text.toUtf8(), QString()} : displayToBbsText(charset, text);
        // Keeps the characters of the first field that could not be converted; the error names
        // those. In UTF-8 nothing is unheld, so the record cannot fail.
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
    // Never private at this point: makePrivate() changes the kind afterwards.
    record.kind = input.AliasArea ? ReplyRecord::AliasMessage : ReplyRecord::PublicMessage;
    record.area = input.WriteAreaNumber;
    record.number = input.ReplyToNumber;
    return FileValue<ReplyRecord>::of(record);
}

bool savedInUtf8(const HandOver& input, const CharsetFlags& charset, bool takesUtf8,
                 const QString& text) {
    if (!takesUtf8)
        return false;
    // A reply already stored in UTF-8 stays so, even if its new text would fit the BBS's set.
    if (input.EditExisting && input.EditTextUtf8)
        return true;
    const QString* parts[] = {&input.WriteTo, &input.WriteSubject, &input.AliasName};
    // Only its text is rewritten: a reply whose stored fields are more than
    // ASCII keeps them in the BBS's set, and so the text too.
    if (input.EditExisting) {
        for (const QString* part : parts) {
            if (std::any_of(part->begin(), part->end(), [](QChar c) { return c.unicode() > 127; }))
                return false;
        }
    }
    // UTF-8 is the fallback: one character the BBS's set lacks, in the text or in a single field,
    // moves the whole reply to it.
    if (!displayToBbsText(charset, text).ok())
        return true;
    for (const QString* part : parts) {
        if (!displayToBbsText(charset, *part).ok())
            return true;
    }
    return false;
}

BbsText storedReplyText(const CharsetFlags& charset, bool utf8, const QString& text) {
    if (!utf8)
        return displayToBbsText(charset, text);
    // The mark goes before the text alone; the record's fields carry none.
    return {Utf8ReplyMark.toByteArray() + text.toUtf8(), QString()};
}

bool asksPrivate(const HandOver& input, bool privateDeclined) {
    return input.PrivatePublicArea && !privateDeclined;
}

QString privateQuestion(const HandOver& input) {
    return QStringLiteral("Onko viesti -> ") + input.WriteTo + QStringLiteral(" yksityinen?");
}

void makePrivate(ReplyRecord& record) {
    // Replaces the public or alias kind; the other fields stay as they were.
    record.kind = ReplyRecord::PrivateMessage;
}

} // namespace palvex

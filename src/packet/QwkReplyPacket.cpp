#include "QwkReplyPacket.h"

#include "Charsets.h"
#include "InfoFile.h"
#include "IniFile.h"
#include "QwkHeaderBlock.h"
#include "QwkReplyFiles.h"
#include "QwkeLines.h"
#include "ReplyFiles.h"
#include "SessionFileNames.h"
#include "SessionRights.h"
#include "SettingsNames.h"
#include "Utf8Replies.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <QDir>

namespace palvex {

namespace {

// The reference field holds eight digits; a larger number would name
// another message, so such a reply goes without a reference.
constexpr quint32 MaxReferenceNumber = 99999999;

QByteArray paddedText(const QByteArray& head, const QByteArray& stored) {
    QByteArray text = head + crLfToQwk(stored);
    // Always at least one blank: a text that fills its last block exactly
    // (the empty one too) gets a whole block of blanks after it.
    const qsizetype padding = QwkBlockSize - text.size() % QwkBlockSize;
    text.append(padding, ' ');
    return text;
}

QwkHeaderBlock headerBlock(const ReplyRecord& record, int r, const QByteArray& sender,
                           const QDateTime& now, qsizetype textSize, const CharsetFlags& charset) {
    QwkHeaderBlock header;
    header.status = record.kind == ReplyRecord::PrivateMessage ? '*' : ' ';
    const quint16 area = quint16(record.area);
    header.number = QByteArray::number(area).rightJustified(QwkFieldWidth::Number, ' ');
    header.date = now.toString(QStringLiteral("MM-dd-yy")).toLatin1();
    header.time = now.toString(QStringLiteral("hh:mm")).toLatin1();
    header.recipient = qwkUpperCase(charset, record.addressee);
    // A message written under an alias goes out signed with the alias.
    header.sender = record.alias.isEmpty() ? sender : qwkUpperCase(charset, record.alias);
    header.subject = record.subject;
    if (record.number != 0 && record.number <= MaxReferenceNumber)
        header.reference = QByteArray::number(record.number);
    header.blockCount = QByteArray::number(textSize / QwkBlockSize + 1);
    header.conference = area;
    header.logicalNumber = quint16(r + 1);
    return header;
}

} // namespace

QByteArray qwkUpperCase(const CharsetFlags& charset, QByteArray text) {
    for (char& c : text) {
        const uchar b = uchar(c);
        uchar upper = b;
        if (b >= 'a' && b <= 'z') {
            upper = b - 32;
        } else if (charset.set7) {
            if (b == '{' || b == '|' || b == '}') // ä ö å
                upper = b - 32;
        } else if (charset.set8) {
            switch (b) {
            case 0x84:
                upper = 0x8E;
                break; // ä
            case 0x94:
                upper = 0x99;
                break; // ö
            case 0x86:
                upper = 0x8F;
                break; // å
            case 0x81:
                upper = 0x9A;
                break; // ü
            case 0x82:
                upper = 0x90;
                break; // é
            case 0x87:
                upper = 0x80;
                break; // ç
            case 0x91:
                upper = 0x92;
                break; // æ
            case 0xA4:
                upper = 0xA5;
                break; // ñ
            default:
                break;
            }
        } else if (b >= 0xE0 && b != 0xF7 && b != 0xFF) {
            upper = b - 32;
        }
        c = char(upper);
    }
    return text;
}

QByteArray qwkSenderName(const QString& userName, const CharsetFlags& charset) {
    QByteArray name;
    for (const QChar c : userName.toUpper()) {
        const BbsText converted = displayToBbsText(charset, QString(c));
        name += converted.ok() && converted.text.size() == 1 ? converted.text : QByteArray("?");
    }
    return qwkUpperCase(charset, name);
}

namespace {

QByteArray utf8Upper(const QByteArray& text) {
    return QString::fromUtf8(text).toUpper().toUtf8();
}

// A UTF-8 reply (text without its mark, CR LF lines): its fields UTF-8 in
// upper case as the others', each cut where a character ends, its lines
// ended by LF, where 227 would be the lead byte of a character.
void putUtf8Reply(const QwkReplySource& source, const ReplyRecord& record, int r,
                  const QByteArray& handle, QByteArray text, QwkReplyMessages& result) {
    const QByteArray signer = handle.isEmpty() ? source.utf8SenderName : handle;
    const QByteArray sender = record.alias.isEmpty() ? signer : utf8Upper(record.alias);
    const QByteArray head = source.longFields
                                ? qwkeReplyLines(record.addressee, sender, record.subject, true)
                                : QByteArray();
    text.replace("\r\n", "\n");
    text.prepend(head);
    text.append(QwkBlockSize - text.size() % QwkBlockSize, ' ');
    const QDateTime now = source.clock ? source.clock() : QDateTime::currentDateTime();
    QwkHeaderBlock header = headerBlock(record, r, signer, now, text.size(), source.charset);
    header.recipient = utf8Fitted(utf8Upper(record.addressee), QwkFieldWidth::Name);
    header.sender = utf8Fitted(sender, QwkFieldWidth::Name);
    header.subject = utf8Fitted(record.subject, QwkFieldWidth::Subject);
    result.utf8Messages.append(result.bytes.size());
    result.bytes += encodeQwkHeaderBlock(header);
    result.bytes += text;
    ++result.messages;
}

} // namespace

QwkReplyMessages encodeQwkReplies(const QwkReplySource& source) {
    QwkReplyMessages result;
    result.bytes = source.bbsId.leftJustified(QwkBlockSize, ' ', true);
    for (qsizetype r = 0; r < source.records.size(); ++r) {
        const ReplySlot& slot = source.records[r];
        if (!slot)
            continue;
        if (slot->isOrder()) {
            ++result.ordersLeftOut;
            continue;
        }
        // In a handles area of a door that signs with the handle, the reply
        // names the sender the BBS will show.
        const QByteArray handle = slot->alias.isEmpty() && source.signingHandle
                                      ? source.signingHandle(slot->area)
                                      : QByteArray();
        const QByteArray signer = handle.isEmpty() ? source.senderName : handle;
        const QByteArray sender = slot->alias.isEmpty() ? signer : slot->alias;
        // A door that reads them takes the fields too long for the header
        // from lines at the head of the text.
        const QByteArray stored = source.text ? source.text(int(r)) : QByteArray();
        if (isUtf8Reply(stored)) {
            putUtf8Reply(source, *slot, int(r), handle, withoutUtf8Mark(stored), result);
            continue;
        }
        const QByteArray head = source.longFields
                                    ? qwkeReplyLines(slot->addressee, sender, slot->subject)
                                    : QByteArray();
        const QByteArray text = paddedText(head, stored);
        const QDateTime now = source.clock ? source.clock() : QDateTime::currentDateTime();
        result.bytes += encodeQwkHeaderBlock(
            headerBlock(*slot, int(r), signer, now, text.size(), source.charset));
        result.bytes += text;
        ++result.messages;
    }
    return result;
}

namespace {

// A BBSID as a message shows it: a control byte as "^" and its letter, so
// that the reason names a character the user can see.
QString shownBbsId(const QString& bbsId) {
    QString shown;
    for (const QChar c : bbsId) {
        if (c.unicode() < 0x20)
            shown += QLatin1Char('^') + QChar(c.unicode() + 0x40);
        else if (c.unicode() == 0x7F)
            shown += QStringLiteral("^?");
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString bbsIdFault(const QString& bbsId) {
    if (bbsId.isEmpty())
        return QStringLiteral("BBSID on tyhjä.");
    const QString shown = shownBbsId(bbsId);
    if (bbsId.size() > MaxBbsIdLength)
        return QStringLiteral("BBSID \"%1\" on yli %2 merkkiä pitkä.")
            .arg(shown)
            .arg(MaxBbsIdLength);
    if (bbsId.contains(QLatin1String("..")) || bbsId.contains(QLatin1Char('/')) ||
        bbsId.contains(QLatin1Char('\\')))
        return QStringLiteral("BBSID \"%1\" johtaisi toiseen hakemistoon.").arg(shown);
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    for (const QChar c : bbsId) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            return QStringLiteral("BBSID \"%1\" sisältää merkin, joka ei sovi tiedoston nimeen.")
                .arg(shown);
    }
    return QString();
}

SessionBbsId sessionBbsId(const QString& baseDir, const QString& sessionId) {
    using State = SessionBbsId::State;
    SessionBbsId id;
    const QByteArray line = infoLine(baseDir, sessionId, "ORIGIN:");
    if (line.isEmpty())
        return id;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) {
        id.state = State::NoColon;
        return id;
    }
    id.bbsId = QString::fromLatin1(line.mid(colon + 1)).trimmed();
    id.fault = bbsIdFault(id.bbsId);
    id.state = id.fault.isEmpty() ? State::Usable : State::Unusable;
    return id;
}

FileValue<QString> qwkReplyBbsId(const QString& baseDir, const QString& sessionId) {
    using State = SessionBbsId::State;
    const SessionBbsId id = sessionBbsId(baseDir, sessionId);
    switch (id.state) {
    case State::Usable:
        return FileValue<QString>::of(id.bbsId);
    case State::LineMissing:
        return FileValue<QString>::failed(
            QStringLiteral("Alkuperäistä BBSID-tietoa ei löydy. Muunnostyö keskeytetään."));
    case State::NoColon:
        return FileValue<QString>::failed(
            QStringLiteral("BBSID-tieto viallinen.Työ keskeytetään."));
    case State::Unusable:
        break;
    }
    return FileValue<QString>::failed(QStringLiteral("BBSID-tieto viallinen.Työ keskeytetään.") +
                                      QStringLiteral("\n\n") + id.fault);
}

QString unsendableRepliesReason(const QString& baseDir, const QString& sessionId,
                                const QString& bbsName) {
    using namespace SettingsNames;
    const IniSnapshot settings = settingsFile(baseDir).load();
    const auto known = [&](const Key& key) {
        const QString value = settings.value(bbsName, key);
        return !value.isEmpty() && parseNumber(value) == -1;
    };
    if (!known(QwkUsed) || known(OmenUsed))
        return QString();
    const SessionBbsId id = sessionBbsId(baseDir, sessionId);
    if (id.usable())
        return QString();
    const QString why = id.state == SessionBbsId::State::Unusable
                            ? QStringLiteral("Paketin BBSID-tieto on käyttökelvoton: ") + id.fault
                            : QStringLiteral("Paketin BBSID-tieto puuttuu.");
    return why + QStringLiteral("\n\nTämä BBS ottaa vastaukset vain QWK-muodossa, ja BBSID "
                                "nimeää QWK-vastauspaketin, joten vastauksia ei voisi pakata "
                                "lähetettäviksi. Viestejä voi lukea, mutta vastauksia ja uusia "
                                "viestejä ei voi kirjoittaa.");
}

QwkReplyWrite writeQwkReplies(const QString& baseDir, const QString& sessionId,
                              const QString& userName, const CharsetFlags& charset, bool longFields,
                              const std::function<QDateTime()>& clock) {
    QwkReplyWrite result;
    const FileValue<QString> bbsId = qwkReplyBbsId(baseDir, sessionId);
    if (!bbsId.ok()) {
        result.error = bbsId.error;
        return result;
    }
    result.bbsId = bbsId.value;

    const ReplyFiles replies(baseDir, sessionId);
    const FileValue<QList<ReplySlot>> records = replies.records();
    if (!records.ok()) {
        result.error = records.error;
        return result;
    }
    // Every text is read before anything is written: a text that cannot be
    // read stops the packing instead of going out empty.
    QList<QByteArray> texts(records.value.size());
    for (qsizetype r = 0; r < records.value.size(); ++r) {
        if (!records.value[r] || records.value[r]->isOrder())
            continue;
        const FileValue<std::optional<QByteArray>> text = replies.text(int(r));
        if (!text.ok()) {
            result.error = text.error;
            return result;
        }
        texts[r] = text.value.value_or(QByteArray());
    }

    QwkReplySource source;
    source.bbsId = result.bbsId.toLatin1();
    source.records = records.value;
    source.text = [&texts](int r) { return texts.value(r); };
    source.senderName = qwkSenderName(userName, charset);
    source.utf8SenderName = userName.toUpper().toUtf8();
    source.charset = charset;
    source.longFields = longFields;
    const SessionRights rights = readSessionRights(baseDir, sessionId);
    source.signingHandle = [rights](int area) { return rights.signingHandle(area); };
    if (clock)
        source.clock = clock;
    const QwkReplyMessages messages = encodeQwkReplies(source);
    result.messages = messages.messages;
    result.ordersLeftOut = messages.ordersLeftOut;
    result.utf8Messages = messages.utf8Messages;

    const QString qwkDir = resolvePath(baseDir, QwkDirectoryName);
    if (!directoryExists(qwkDir) && !makeDirectory(qwkDir)) {
        result.error = QStringLiteral("Hakemistoa ") + QDir::toNativeSeparators(qwkDir) +
                       QStringLiteral(" ei voitu luoda.");
        return result;
    }
    result.path = resolvePath(qwkDir, qwkReplyMessageName(result.bbsId));
    const FileResult written = writeWholeFile(result.path, messages.bytes);
    if (!written.ok())
        result.error = written.error;
    return result;
}

} // namespace palvex

/*
 * Turns a session's replies and ballots into the QWK reply message file and, for a BBS that uses
 * them, HEADERS.DAT and VOTING.DAT. writeQwkReplies does the file work: it checks the BBSID, reads
 * records, texts and ballots, fills a QwkReplySource and writes what comes back. encodeQwkReplies
 * builds the bytes in memory and reaches texts, ids and the time through callbacks. The growing
 * size of its result gives each section its offset, so a section must be made before its block is
 * appended. The BBSID checks also serve callers who ask beforehand whether replies could be sent.
 */
#include "QwkReplyPacket.h"

#include "SentMessageIds.h"

#include "Charsets.h"
#include "InfoFile.h"
#include "IniFile.h"
#include "QwkHeaderBlock.h"
#include "QwkReplyFacts.h"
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

#include <cstdlib>
#include <functional>

namespace palvex {

namespace {

// The reference field holds eight digits; a larger number would name
// another message, so such a reply goes without a reference.
constexpr quint32 MaxReferenceNumber = 99999999;

// The result is a whole number of blocks, which the block count in headerBlock relies on. With
// blocks of 128 bytes, 130 bytes get 126 blanks and 128 bytes get 128, so both end at 256.
QByteArray paddedText(const QByteArray& head, const QByteArray& stored) {
    QByteArray text = head + crLfToQwk(stored);
    // Always at least one blank: a text that fills its last block exactly
    // (the empty one too) gets a whole block of blanks after it.
    const qsizetype padding = QwkBlockSize - text.size() % QwkBlockSize;
    text.append(padding, ' ');
    return text;
}

// The text of a UTF-8 reply (CR LF lines, without its mark): its lines end
// in LF, as 227 would be the lead byte of a character.
QByteArray utf8Text(const QByteArray& head, QByteArray stored) {
    // Only the stored text is converted; head is put before it exactly as the caller built it.
    stored.replace("\r\n", "\n");
    QByteArray text = head + stored;
    text.append(QwkBlockSize - text.size() % QwkBlockSize, ' ');
    return text;
}

// textSize must be the size after padding. For a UTF-8 reply encodeQwkReplies replaces the
// recipient, sender and subject set here.
QwkHeaderBlock headerBlock(const ReplyRecord& record, int r, const QByteArray& sender,
                           const QDateTime& now, qsizetype textSize, const CharsetFlags& charset,
                           bool mixedCase = false) {
    const auto cased = [&](const QByteArray& name) {
        return mixedCase ? name : qwkUpperCase(charset, name);
    };
    QwkHeaderBlock header;
    header.status = record.kind == ReplyRecord::PrivateMessage ? '*' : ' ';
    // The text number and the conference field both come from this one 16-bit value, so they
    // cannot disagree.
    const quint16 area = quint16(record.area);
    header.number = QByteArray::number(area).rightJustified(QwkFieldWidth::Number, ' ');
    header.date = now.toString(QStringLiteral("MM-dd-yy")).toLatin1();
    header.time = now.toString(QStringLiteral("hh:mm")).toLatin1();
    header.recipient = cased(record.addressee);
    // A message written under an alias goes out signed with the alias.
    header.sender = record.alias.isEmpty() ? sender : cased(record.alias);
    header.subject = record.subject;
    // Number 0 means that the reply answers no message, the same rule as in the repliedId callback
    // of writeQwkReplies.
    if (record.number != 0 && record.number <= MaxReferenceNumber)
        header.reference = QByteArray::number(record.number);
    // The header block counts itself: a padded text of 256 bytes is two blocks, so the field says
    // 3.
    header.blockCount = QByteArray::number(textSize / QwkBlockSize + 1);
    header.conference = area;
    // r is the index in the record list, where skipped records count too: record 4 gets number 5
    // even when record 3 was deleted. Numbers therefore rise but may have gaps.
    header.logicalNumber = quint16(r + 1);
    return header;
}

// A value of a HEADERS.DAT or VOTING.DAT line: a byte below 32 would end
// the line or be taken apart by the importer, so it becomes a blank; the
// importer reads at most MaxHeaderValue bytes of a value.
constexpr qsizetype MaxHeaderValue = 1023;
QByteArray headerValue(QByteArray value) {
    // The cast matters: where char is signed, bytes from 128 up would compare as negative and
    // every accented letter would become a blank.
    for (char& c : value) {
        if (uchar(c) < 32)
            c = ' ';
    }
    return value.left(MaxHeaderValue);
}

// Only the value is filtered; the key is written as given, so it has to be a fixed name.
QByteArray headerLine(const QByteArray& key, const QByteArray& value) {
    return key + ": " + headerValue(value) + '\n';
}

// Example: the first message starts at 128. With 256 bytes of text it takes 128 + 256 bytes, so
// the next header block is at 512 and its section is "[200]".
QByteArray offsetSection(qsizetype offset) {
    return '[' + QByteArray::number(qint64(offset), 16) + "]\n";
}

// A ballot has no text blocks, so its block count is 1 and the next block starts right behind it.
// n continues the numbering of the messages. The choice itself is not in the block but in
// voteSection.
QwkHeaderBlock ballotBlock(const Ballot& ballot, int n, const QByteArray& sender,
                           const QDateTime& now) {
    QwkHeaderBlock header;
    header.status = 'V';
    const quint16 area = quint16(ballot.conference);
    header.number = QByteArray::number(area).rightJustified(QwkFieldWidth::Number, ' ');
    header.date = now.toString(QStringLiteral("MM-dd-yy")).toLatin1();
    header.time = now.toString(QStringLiteral("hh:mm")).toLatin1();
    header.sender = sender;
    header.subject = ballot.subject;
    header.blockCount = "1";
    header.conference = area;
    header.logicalNumber = quint16(n);
    return header;
}

// Must be appended directly after the ballot's offset section. Exactly one vote line is chosen by
// the kind, and the blank line at the end closes the section. now is the time used for the
// ballot's header block, so the two agree.
QByteArray voteSection(const Ballot& ballot, const QByteArray& sender, const QDateTime& now) {
    QByteArray section = "[vote:" + headerValue(ballot.id) + "]\n";
    section += headerLine("In-Reply-To", ballot.target);
    switch (ballot.kind) {
    case Ballot::Kind::Up:
        section += "UpVote = true\n";
        break;
    case Ballot::Kind::Down:
        section += "DownVote = true\n";
        break;
    case Ballot::Kind::Answers:
        // The value goes out in lower-case hexadecimal: 10 gives "Votes = 0xa".
        section += "Votes = 0x" + QByteArray::number(ballot.answers, 16) + '\n';
        break;
    }
    section += headerLine("WhenWritten", qwkWhenWritten(now));
    // The importer drops a ballot without its voter.
    section += headerLine("Sender", sender);
    // A missing conference reads 0, which the importer refuses.
    section += "Conference: " + QByteArray::number(ballot.conference) + "\n\n";
    return section;
}

} // namespace

// The sign comes from the signed offset and the digits from its absolute value; dividing the
// negative number would put a minus into both parts. Example: 210 minutes behind UTC gives 3 hours
// and 30 minutes, written "-0330".
QByteArray qwkWhenWritten(const QDateTime& when) {
    const int offset = when.offsetFromUtc() / 60;
    const int hours = std::abs(offset) / 60;
    const int minutes = std::abs(offset) % 60;
    return when.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
           QByteArray::number(hours).rightJustified(2, '0') +
           QByteArray::number(minutes).rightJustified(2, '0');
}

// Works byte for byte, so the length never changes. The sets are tried in order: 7-bit, then PC,
// and with neither flag the bytes count as ISO Latin-1. It must not be used on UTF-8 text, for
// which encodeQwkReplies has utf8Cased.
QByteArray qwkUpperCase(const CharsetFlags& charset, QByteArray text) {
    for (char& c : text) {
        const uchar b = uchar(c);
        uchar upper = b;
        if (b >= 'a' && b <= 'z') {
            upper = b - 32;
        } else if (charset.set7) {
            // In this set the three letters stand where ASCII has braces and the bar, 32 above
            // their capitals: 123 becomes 91.
            if (b == '{' || b == '|' || b == '}') // ä ö å
                upper = b - 32;
        } else if (charset.set8) {
            // In the PC set small letters and capitals have no fixed distance, so the pairs are
            // listed one by one.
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
            // Latin-1 capitals lie 32 below: 0xE4 becomes 0xC4. The division sign (0xF7) and ÿ
            // (0xFF) are left out, as the places 32 below them hold the multiplication sign and ß.
            upper = b - 32;
        }
        c = char(upper);
    }
    return text;
}

QByteArray qwkSenderName(const QString& userName, const CharsetFlags& charset) {
    // The case is raised twice: in Unicode before the conversion, then in the BBS's bytes for a
    // small letter that still comes out of it.
    return qwkUpperCase(charset, qwkSenderNameAsWritten(userName.toUpper(), charset));
}

QByteArray qwkSenderNameAsWritten(const QString& userName, const CharsetFlags& charset) {
    QByteArray name;
    // Converted one UTF-16 unit at a time, so that a character the set lacks costs one "?" and not
    // the whole name. Each unit gives exactly one byte.
    for (const QChar c : userName) {
        const BbsText converted = displayToBbsText(charset, QString(c));
        name += converted.ok() && converted.text.size() == 1 ? converted.text : QByteArray("?");
    }
    return name;
}

// Deleted slots are skipped silently, while orders and unsendable ballots are counted for the
// caller. Each callback may be unset: the reply then has an empty text, no handle, no In-Reply-To
// or no Message-ID, and the time is the current one.
QwkReplyMessages encodeQwkReplies(const QwkReplySource& source) {
    QwkReplyMessages result;
    // The last argument cuts a longer id, so this is exactly one block and the offsets after it
    // hold.
    result.bytes = source.bbsId.leftJustified(QwkBlockSize, ' ', true);
    // Without a name as written, the upper-case one is used even when the door keeps the case.
    const QByteArray user = source.mixedCase && !source.senderNameAsWritten.isEmpty()
                                ? source.senderNameAsWritten
                                : source.senderName;
    const auto cased = [&](const QByteArray& name) {
        return source.mixedCase ? name : qwkUpperCase(source.charset, name);
    };
    const auto clock = [&] { return source.clock ? source.clock() : QDateTime::currentDateTime(); };
    // qwkUpperCase would damage UTF-8: in the PC set it would turn the second byte of "ä" (C3 A4)
    // into A5, which makes the letter "å".
    const auto utf8Cased = [&](const QByteArray& name) {
        return source.mixedCase ? name : QString::fromUtf8(name).toUpper().toUtf8();
    };
    const QByteArray utf8User =
        (source.mixedCase ? source.userName : source.userName.toUpper()).toUtf8();
    int logical = 0;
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
        // A UTF-8 reply: its text and fields are UTF-8, and so is the
        // user's name it is signed with.
        const QByteArray stored = source.text ? source.text(int(r)) : QByteArray();
        // Must look at the stored text, before withoutUtf8Mark takes away the mark that tells the
        // two forms apart.
        const bool utf8 = isUtf8Reply(stored);
        const auto casedHere = [&](const QByteArray& name) {
            return utf8 ? utf8Cased(name) : cased(name);
        };
        // An alias goes before the handle, and the handle before the user's own name. The handle
        // was asked for only when there is no alias.
        const QByteArray signer = !handle.isEmpty() ? handle : utf8 ? utf8User : user;
        const QByteArray sender = slot->alias.isEmpty() ? signer : slot->alias;
        // A door that reads them takes the fields too long for the header
        // from lines at the head of the text. They override HEADERS.DAT on
        // import, so they say the same as its section.
        const QByteArray to = source.headersFile ? casedHere(slot->addressee) : slot->addressee;
        const QByteArray head =
            source.longFields ? qwkeReplyLines(to, sender, slot->subject, utf8) : QByteArray();
        const QByteArray text =
            utf8 ? utf8Text(head, withoutUtf8Mark(stored)) : paddedText(head, stored);
        // Taken once per message, so that the header block and the WhenWritten line give the same
        // time.
        const QDateTime now = clock();
        if (utf8)
            result.utf8Messages.append(result.bytes.size());
        if (source.headersFile) {
            result.headers += offsetSection(result.bytes.size());
            result.headers += headerLine("To", to);
            result.headers += headerLine("Subject", slot->subject);
            const QByteArray replied = source.repliedId ? source.repliedId(*slot) : QByteArray();
            if (!replied.isEmpty())
                result.headers += headerLine("In-Reply-To", replied);
            // Called once for a message that is really written: the callback of writeQwkReplies
            // also notes the id as sent, so a call for a skipped record would list an id that
            // never went out.
            if (source.newId)
                result.headers += headerLine("Message-ID", source.newId());
            result.headers += headerLine("WhenWritten", qwkWhenWritten(now));
            if (utf8)
                result.headers += "Utf8 = true\n";
            // The same 16-bit conference as in the header block; the blank line closes the
            // section.
            result.headers += "Conference: " + QByteArray::number(quint16(slot->area)) + "\n\n";
        }
        // Passes signer and not sender, because headerBlock puts the alias in itself.
        QwkHeaderBlock header =
            headerBlock(*slot, int(r), signer, now, text.size(), source.charset, source.mixedCase);
        // headerBlock has cased the names by the BBS's set, which is wrong for UTF-8 bytes, so
        // these fields are set again from the record.
        if (utf8) {
            // Cut where a character ends: a header field never ends in a
            // cut one.
            header.recipient = utf8Fitted(casedHere(slot->addressee), QwkFieldWidth::Name);
            header.sender = utf8Fitted(slot->alias.isEmpty() ? signer : casedHere(slot->alias),
                                       QwkFieldWidth::Name);
            header.subject = utf8Fitted(slot->subject, QwkFieldWidth::Subject);
        }
        result.bytes += encodeQwkHeaderBlock(header);
        result.bytes += text;
        ++result.messages;
        // Keeps the number of the last message written, for the ballots to go on from: after
        // record 4, which has number 5, the first ballot gets 6.
        logical = int(r) + 1;
    }
    for (const Ballot& ballot : source.ballots) {
        if (!source.votingFile) {
            ++result.ballotsLeftOut;
            continue;
        }
        const QDateTime now = clock();
        result.voting += offsetSection(result.bytes.size());
        result.voting += voteSection(ballot, user, now);
        result.bytes += encodeQwkHeaderBlock(ballotBlock(ballot, ++logical, user, now));
        ++result.ballots;
    }
    return result;
}

namespace {

// A BBSID as a message shows it: a control byte as "^" and its letter, so
// that the reason names a character the user can see.
QString shownBbsId(const QString& bbsId) {
    // Example: the character 0x1A is shown as "^Z", since 0x1A + 0x40 is 0x5A, the letter Z.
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

// The first test that fails gives the reason, and the texts quote the shown form, never the raw
// characters.
QString bbsIdFault(const QString& bbsId) {
    if (bbsId.isEmpty())
        return QStringLiteral("BBSID on tyhjä.");
    const QString shown = shownBbsId(bbsId);
    if (bbsId.size() > MaxBbsIdLength)
        return QStringLiteral("BBSID \"%1\" on yli %2 merkkiä pitkä.")
            .arg(shown)
            .arg(MaxBbsIdLength);
    // Two dots are refused anywhere in the id, also in the middle; a single dot passes.
    if (bbsId.contains(QLatin1String("..")) || bbsId.contains(QLatin1Char('/')) ||
        bbsId.contains(QLatin1Char('\\')))
        return QStringLiteral("BBSID \"%1\" johtaisi toiseen hakemistoon.").arg(shown);
    // The slashes are not listed here, as the test above has already refused them.
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    for (const QChar c : bbsId) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            return QStringLiteral("BBSID \"%1\" sisältää merkin, joka ei sovi tiedoston nimeen.")
                .arg(shown);
    }
    return QString();
}

namespace {

// An empty line keeps the default state LineMissing. An id that is empty after the colon is not
// missing but Unusable, with the reason from bbsIdFault.
SessionBbsId sessionBbsIdOfLine(const QByteArray& line) {
    using State = SessionBbsId::State;
    SessionBbsId id;
    if (line.isEmpty())
        return id;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) {
        id.state = State::NoColon;
        return id;
    }
    // Latin-1 maps each byte to one character, so toLatin1 in writeQwkReplies gets the same bytes
    // back. The id is kept even when it turns out unusable.
    id.bbsId = QString::fromLatin1(line.mid(colon + 1)).trimmed();
    id.fault = bbsIdFault(id.bbsId);
    id.state = id.fault.isEmpty() ? State::Usable : State::Unusable;
    return id;
}

// Why replies cannot be sent, with the INFO file asked only when the
// settings leave it open.
QString unsendableReason(const IniSnapshot& settings, const QString& bbsName,
                         const std::function<SessionBbsId()>& bbsId) {
    using namespace SettingsNames;
    // A form counts as known only when its setting is there and reads as -1; an absent key or
    // another number means no.
    const auto known = [&](const Key& key) {
        const QString value = settings.value(bbsName, key);
        return !value.isEmpty() && parseNumber(value) == -1;
    };
    // With QWK unknown, or OMEN known as well, the BBSID does not decide the matter: the reason is
    // empty and the INFO file is not asked.
    if (!known(QwkUsed) || known(OmenUsed))
        return QString();
    const SessionBbsId id = bbsId();
    if (id.usable())
        return QString();
    // A missing line and a line without a colon get the same text here; qwkReplyBbsId tells them
    // apart.
    const QString why = id.state == SessionBbsId::State::Unusable
                            ? QStringLiteral("Paketin BBSID-tieto on käyttökelvoton: ") + id.fault
                            : QStringLiteral("Paketin BBSID-tieto puuttuu.");
    return why + QStringLiteral("\n\nTämä BBS ottaa vastaukset vain QWK-muodossa, ja BBSID "
                                "nimeää QWK-vastauspaketin, joten vastauksia ei voisi pakata "
                                "lähetettäviksi. Viestejä voi lukea, mutta vastauksia ja uusia "
                                "viestejä ei voi kirjoittaa.");
}

} // namespace

SessionBbsId sessionBbsId(const QString& baseDir, const QString& sessionId) {
    return sessionBbsIdOfLine(infoLine(baseDir, sessionId, "ORIGIN:"));
}

SessionBbsId sessionBbsIdOf(const QByteArray& infoFile) {
    return sessionBbsIdOfLine(infoLineOf(infoFile, "ORIGIN:"));
}

FileValue<QString> qwkReplyBbsId(const QString& baseDir, const QString& sessionId) {
    using State = SessionBbsId::State;
    const SessionBbsId id = sessionBbsId(baseDir, sessionId);
    // Only Unusable leaves the switch, so that its text can end with the detailed fault.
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
    return unsendableReason(settingsFile(baseDir).load(), bbsName,
                            [&] { return sessionBbsId(baseDir, sessionId); });
}

QString unsendableRepliesReason(const IniSnapshot& settings, const QByteArray& infoFile,
                                const QString& bbsName) {
    return unsendableReason(settings, bbsName, [&] { return sessionBbsIdOf(infoFile); });
}

// Everything is read and checked first, then the directory is made, the extra files are written
// and <BBSID>.MSG comes last. The first failure returns with the error set. Extra files already
// written by then stay, and the next packing replaces or removes them.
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
    // texts keeps the indexes of the records: skipped ones leave an empty entry, so the text
    // callback can look up by record number.
    for (qsizetype r = 0; r < records.value.size(); ++r) {
        if (!records.value[r] || records.value[r]->isOrder())
            continue;
        const FileValue<std::optional<QByteArray>> text = replies.text(int(r));
        if (!text.ok()) {
            result.error = text.error;
            return result;
        }
        // A text that is absent without a read error goes out as an empty message.
        texts[r] = text.value.value_or(QByteArray());
    }

    const QwkReplyFacts facts = readQwkReplyFacts(baseDir, sessionId);
    const FileValue<QList<Ballot>> ballots = BallotFile(baseDir, sessionId).ballots();
    if (!ballots.ok()) {
        result.error = ballots.error;
        return result;
    }

    QwkReplySource source;
    QList<QByteArray> sentIds; // the Message-IDs given to the messages
    source.bbsId = result.bbsId.toLatin1();
    source.records = records.value;
    // This callback and newId hold references to locals of this function, so source must not
    // outlive it. rights and ids are captured by value.
    source.text = [&texts](int r) { return texts.value(r); };
    source.senderName = qwkSenderName(userName, charset);
    source.senderNameAsWritten = qwkSenderNameAsWritten(userName, charset);
    source.userName = userName;
    source.charset = charset;
    source.longFields = longFields;
    const SessionRights rights = readSessionRights(baseDir, sessionId);
    source.signingHandle = [rights](int area) { return rights.signingHandle(area); };
    source.headersFile = facts.headersFile;
    source.votingFile = facts.votingFile;
    source.mixedCase = facts.mixedCase;
    source.ballots = ballots.value;
    // Otherwise both callbacks stay unset, the session's ids are not read and sentIds stays empty.
    if (facts.headersFile) {
        const QHash<MessageKey, QByteArray> ids = sessionMessageIds(baseDir, sessionId);
        source.repliedId = [ids](const ReplyRecord& record) {
            return record.number == 0 ? QByteArray()
                                      : ids.value(MessageKey{record.area, qint64(record.number)});
        };
        const QString id = result.bbsId;
        source.newId = [id, &sentIds] {
            sentIds << newMessageId(id);
            return sentIds.last();
        };
    }
    // Set only when given, so that an empty function does not replace the default clock.
    if (clock)
        source.clock = clock;
    // Nothing has been written up to here; the whole packet content now exists in memory.
    const QwkReplyMessages messages = encodeQwkReplies(source);
    result.messages = messages.messages;
    result.ordersLeftOut = messages.ordersLeftOut;
    result.ballots = messages.ballots;
    result.ballotsLeftOut = messages.ballotsLeftOut;
    result.utf8Messages = messages.utf8Messages;

    const QString qwkDir = resolvePath(baseDir, QwkDirectoryName);
    if (!directoryExists(qwkDir) && !makeDirectory(qwkDir)) {
        result.error = QStringLiteral("Hakemistoa ") + QDir::toNativeSeparators(qwkDir) +
                       QStringLiteral(" ei voitu luoda.");
        return result;
    }
    // Files of an interrupted packing would go into the packet: what is not
    // written now is removed.
    const QList<QPair<QString, QByteArray>> extras = {
        {QwkHeadersFileName, messages.messages > 0 ? messages.headers : QByteArray()},
        {QwkReplyVotingFileName, messages.voting}};
    for (const auto& [name, bytes] : extras) {
        const QString path = resolvePath(qwkDir, name);
        // Empty bytes mean that the file is not sent this time.
        if (bytes.isEmpty()) {
            if (fileExists(path))
                deleteFile(path);
            continue;
        }
        const FileResult written = writeWholeFile(path, bytes);
        if (!written.ok()) {
            result.error = written.error;
            return result;
        }
        // Only files really written are listed, because the packer moves what it finds here.
        result.extraPaths << path;
    }
    result.path = resolvePath(qwkDir, qwkReplyMessageName(result.bbsId));
    const FileResult written = writeWholeFile(result.path, messages.bytes);
    if (!written.ok()) {
        result.error = written.error;
        return result;
    }
    // The BBS keeps the ids of the messages sent, so that the answers to
    // them in later packets are known as the user's. A list that cannot be
    // written loses only those marks: the packet stands.
    if (messages.messages > 0)
        (void)appendSentMessageIds(baseDir, sessionId, sentIds);
    return result;
}

} // namespace palvex

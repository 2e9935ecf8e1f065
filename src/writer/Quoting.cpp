/*
 * Turns a shown message, or a chosen area, into the HandOver the editor opens with. For a reply, a
 * general reply and a new message there is a refusal check, the texts of the questions and a build
 * step. The functions keep no state between calls, so the caller carries the answers from the
 * questions to the build step. Quoted text stays in the message's own encoding, while names and
 * subjects become display texts. The build steps test the length of the answers but not the area's
 * write permission, so the refusal has to be asked first.
 */
#include "Quoting.h"

#include "packet/Charsets.h"
#include "packet/MessageIndex.h"
#include "packet/OmenMessageFile.h"
#include "packet/ReplyRecord.h"
#include "platform/Units.h"
#include "writer/EditorText.h"

namespace palvex {

namespace {

// Case changes of one display-set (Latin-1) byte that stay in the set: the
// upper case of ÿ and the like lies outside it, so such a letter stays.
char latin1Case(char c, bool upper) {
    const QChar changed = upper ? QChar::fromLatin1(c).toUpper() : QChar::fromLatin1(c).toLower();
    // Without the range test the cast would cut the code to its low byte: ÿ has the upper case
    // U+0178, which would come out as 0x78, the letter x.
    return changed.unicode() < 256 ? char(changed.unicode()) : c;
}

// The part after a blank can be empty, as in a name that ends with one, so the first byte is
// touched only when there is one.
QByteArray upperFirst(QByteArray text) {
    if (!text.isEmpty())
        text[0] = latin1Case(text[0], true);
    return text;
}

QString shown(const QByteArray& text) {
    return QString::fromLatin1(text);
}

// The line without its blank filling at the end.
QByteArray withoutTrailingBlanks(QByteArray line) {
    // Only the space character counts as filling; a tab ends the search. A line of nothing but
    // spaces becomes empty.
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == ' ')
        --end;
    line.truncate(end);
    return line;
}

InputQuestion question(const QString& prompt, const QString& caption,
                       const QString& proposed = QString(), bool userList = false) {
    return InputQuestion{prompt, caption, proposed, userList};
}

void setArea(HandOver& h, const QByteArray& name, int number, const AreaType& type) {
    h.WriteAreaName = shown(name);
    h.WriteAreaNumber = number;
    h.ReadOnlyArea = type.ReadOnlyArea;
    h.PrivatePublicArea = type.PrivatePublicArea;
    h.AliasArea = type.AliasArea;
    h.SysopArea = type.SysopArea;
}

// General replies and new messages keep a typed alias in name case.
QString namedAlias(const QString& aliasName, const AreaType& type) {
    // buildReply does not come through here: it hands the alias on as it was given.
    return type.AliasArea && !aliasName.isEmpty() ? properName(aliasName) : aliasName;
}

// The sender must come in the message's own encoding, with its nickname quotes already handled by
// the caller, because the initials are taken from it as it stands.
QByteArray quoteOf(const QByteArray& sender, const QByteArray& messageText,
                   const CharsetFlags& charset, bool quoteInitials, const ShownMessage& m) {
    // A UTF-8 message is quoted in UTF-8, its initials whole characters.
    if (m.Utf8) {
        // Decoding comes before the initials are picked: Ä is two bytes in UTF-8, and taking the
        // first byte of the name would leave half a letter in the prefix.
        const QByteArray prefix =
            quoteInitials ? quotePrefix(QString::fromUtf8(sender)).toUtf8() : QByteArray(">");
        return buildQuote(messageText, prefix, !m.FixedFormat, true);
    }
    // The initials are the display set's letters; the quote is the BBS's.
    return buildQuote(messageText, toBbsCharset(charset, quotePrefix(sender, quoteInitials)),
                      !m.FixedFormat);
}

// A name of the message as the editor shows it.
QString shownName(const ShownMessage& m, const QByteArray& name) {
    return m.Utf8 ? properName(QString::fromUtf8(name)) : shown(properName(name));
}

// A reply removes the quotes of the sender only in an alias area.
QByteArray replySender(const ShownMessage& m) {
    // For a sender written as Ville "Max" Aho, the reply goes to Max in an alias area and to the
    // whole text elsewhere. General replies call removeQuotes in every area instead.
    return m.Type.AliasArea ? removeQuotes(m.Sender) : m.Sender;
}

} // namespace

QByteArray properName(const QByteArray& name) {
    QByteArray lower = name;
    for (char& c : lower)
        c = latin1Case(c, false);
    // Only the first blank divides the name. With two blanks in a row the second part starts with
    // a blank, so its first letter stays in lower case.
    const qsizetype blank = lower.indexOf(' ');
    if (blank < 0)
        return upperFirst(lower);
    return upperFirst(lower.left(blank)) + ' ' + upperFirst(lower.mid(blank + 1));
}

QString properName(const QString& name) {
    // A character outside Latin-1 does not survive the way there and back, so the comparison fails
    // and the name is returned untouched.
    const QByteArray latin1 = name.toLatin1();
    return QString::fromLatin1(latin1) == name ? QString::fromLatin1(properName(latin1)) : name;
}

QByteArray removeQuotes(const QByteArray& sender) {
    QByteArray name = sender;
    const qsizetype open = name.indexOf('"');
    if (open >= 0)
        name = name.mid(open + 1);
    // This search runs on what is left after the opening quote was cut away, so it finds the
    // second quote of the original. With a single quote in the name, everything after it is kept.
    const qsizetype close = name.indexOf('"');
    if (close >= 0)
        name.truncate(close);
    return name;
}

QByteArray quotePrefix(const QByteArray& sender, bool initials) {
    if (!initials)
        return ">";
    // "Ville Aho" gives "VA>" and "Ville" gives "VV>". A name ending in its only blank has no
    // second letter and gives "V>"; an empty sender gives ">" alone.
    const qsizetype blank = sender.indexOf(' ');
    const QByteArray second = blank < 0 ? sender.left(1) : sender.mid(blank + 1, 1);
    return sender.left(1) + second + '>';
}

QString quotePrefix(const QString& sender) {
    const qsizetype blank = sender.indexOf(QLatin1Char(' '));
    const QString second = blank < 0 ? sender.left(1) : sender.mid(blank + 1, 1);
    return sender.left(1) + second + QLatin1Char('>');
}

// The prefix must already be in the encoding of messageText, since the two are joined as bytes. A
// text without the 0x02 gives an empty quote.
QByteArray buildQuote(const QByteArray& messageText, const QByteArray& prefix, bool rewrap,
                      bool utf8) {
    QByteArray quote;
    // Current BBS software keeps a whole paragraph on one line: a long line
    // becomes several quote lines, and a line quoted in the message keeps its
    // marker on each of them. The bytes of the BBS's set pass through
    // Latin-1 unchanged.
    const auto quoteLine = [&](const QByteArray& line) {
        if (!rewrap) {
            quote += prefix + line + "\r\n";
            return;
        }
        const QString text = utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line);
        // The width leaves out the prefix: 69 characters behind "VA>" make 72, which is within
        // SentLineLength, so storedText does not break the line again. An empty line comes back as
        // one empty piece and is quoted as the prefix alone.
        for (const QString& piece : wrapLine(text, MaxQuoteLineLength, quoteMarker(text)))
            quote += prefix + (utf8 ? piece.toUtf8() : piece.toLatin1()) + "\r\n";
    };
    const qsizetype headerEnd = messageText.indexOf(HeaderEnd);
    if (headerEnd < 0)
        return quote;
    // The text after the 0x02 is the first line; lines end with CR LF.
    for (qsizetype start = headerEnd + 1; start < messageText.size();) {
        // A last line may lack its CR LF; it then reaches to the end of the text. A text that ends
        // in CR LF leaves start at its size, so no empty line is added.
        qsizetype end = messageText.indexOf("\r\n", start);
        const bool lastPiece = end < 0;
        if (lastPiece)
            end = messageText.size();
        const QByteArray line = messageText.mid(start, end - start);
        const qsizetype textEnd = line.indexOf(TextEnd);
        if (textEnd >= 0) {
            const QByteArray rest = withoutTrailingBlanks(line.left(textEnd));
            // When the end mark stands alone on its line, nothing is quoted for it. Blanks in
            // front of real text are kept, since the trimmed copy serves only this test.
            if (!rest.trimmed().isEmpty())
                quoteLine(rest);
            break;
        }
        quoteLine(line);
        if (lastPiece)
            break;
        start = end + 2;
    }
    return quote;
}

QByteArray proposedSubject(const QByteArray& subjectLine) {
    const qsizetype colon = subjectLine.indexOf(": ");
    // Only the first ": " counts, so "Subj: Re: Talvi" is proposed as "Re: Talvi".
    return colon < 0 ? subjectLine : subjectLine.mid(colon + 2);
}

ChosenArea ChosenArea::fromRecord(const AreaRecord& area) {
    // The flags are kept raw beside the decoded type because addresseeQuestion tests a bit of them
    // directly. The decoder takes the flags as decimal text.
    return ChosenArea{area.name.toLatin1(), int(parseInteger(area.number)), area.flags,
                      areaTypeText(QString::number(area.flags))};
}

InputQuestion aliasQuestion(const QString& aliasName) {
    return question(QStringLiteral("Kirjoita Aliasnimesi. Korkeintaan 20 kirjainta!"),
                    QStringLiteral("Aliasnimi"), aliasName);
}

std::optional<QString> aliasTooLong(const QString& answer) {
    if (answer.size() <= MaxAliasLength)
        return std::nullopt;
    return answer + QStringLiteral("\non liian pitkä.");
}

std::optional<WriteRefusal> replyRefusal(const ShownMessage& m, quint8 status) {
    // The replied bit is tested before the write permission, so a message that was already
    // answered in a read-only area gets the first text.
    if (status & StatusReplied)
        return WriteRefusal{QStringLiteral("Vastattu aiemmin. Käytä yleisvastausta."), QString()};
    if (m.Type.ReadOnlyArea)
        return WriteRefusal{QStringLiteral("Sinulla ei ole kirjoitusoikeuksia\ntälle alueelle."),
                            QString()};
    return std::nullopt;
}

InputQuestion replySubjectQuestion(const ShownMessage& m) {
    return question(QStringLiteral("Kirjoita aihe tai paina Enter"),
                    QStringLiteral("Vastaus -> ") + shownName(m, replySender(m)) +
                        QStringLiteral(" -> ") + shown(m.MessageAreaName),
                    shownField(m, proposedSubject(m.SubjectLine)));
}

std::optional<HandOver> buildReply(const ShownMessage& m, const QByteArray& messageText,
                                   const CharsetFlags& charset, bool quoteInitials,
                                   const QString& aliasName, const QString& subject) {
    if (subject.size() < MinWriteAnswerLength)
        return std::nullopt;
    // The same sender feeds the initials and the addressee, and replySubjectQuestion derives its
    // caption the same way, so the three agree.
    const QByteArray sender = replySender(m);
    HandOver h;
    h.EditText = quoteOf(sender, messageText, charset, quoteInitials, m);
    h.EditTextUtf8 = m.Utf8;
    h.WriteTo = shownName(m, sender);
    h.WriteSubject = subject;
    setArea(h, m.MessageAreaName, m.MessageArea, m.Type);
    // The BBS numbers its messages from 1 upwards.
    h.ReplyToNumber = quint32(m.MessageNumber);
    h.WriteIsNew = false;
    h.AliasName = aliasName;
    return h;
}

std::optional<WriteRefusal> generalReplyRefusal(const ChosenArea& area) {
    if (!area.type.ReadOnlyArea)
        return std::nullopt;
    return WriteRefusal{QStringLiteral("Sinulla ei ole kirjoitusoikeuksia tälle alueelle."),
                        shown(area.name)};
}

InputQuestion generalReplySubjectQuestion(const ShownMessage& m, const ChosenArea& area) {
    return question(QStringLiteral("Kirjoita viestin aihe"),
                    QStringLiteral("Viesti -> ") + shownName(m, removeQuotes(m.Sender)) +
                        QStringLiteral(" -> ") + shown(area.name),
                    shownField(m, proposedSubject(m.SubjectLine)));
}

std::optional<HandOver> buildGeneralReply(const ShownMessage& m, const QByteArray& messageText,
                                          const CharsetFlags& charset, bool quoteInitials,
                                          const ChosenArea& area, const QString& aliasName,
                                          const QString& subject) {
    if (subject.isEmpty())
        return std::nullopt;
    const QByteArray sender = removeQuotes(m.Sender);
    HandOver h;
    h.EditText = quoteOf(sender, messageText, charset, quoteInitials, m);
    h.EditTextUtf8 = m.Utf8;
    h.WriteTo = shownName(m, sender);
    h.WriteSubject = subject;
    setArea(h, area.name, area.number, area.type);
    // The chosen area can differ from the area of the quoted message, so the new record carries no
    // reference to that message's number.
    h.ReplyToNumber = 0;
    h.WriteIsNew = true;
    h.AliasName = namedAlias(aliasName, area.type);
    return h;
}

std::optional<WriteRefusal> newMessageRefusal(const ChosenArea& area) {
    if (!area.type.ReadOnlyArea)
        return std::nullopt;
    return WriteRefusal{QStringLiteral("Sinulla ei ole tälle alueelle kirjoitusoikeuksia"),
                        shown(area.name)};
}

InputQuestion addresseeQuestion(const ShownMessage& m, const ChosenArea& area) {
    // This reads the area's raw flag, not the PrivatePublicArea indicator that setArea hands to
    // the editor.
    const bool publicArea = area.flags & AreaRecord::PublicAllowed;
    return question(QStringLiteral("Kirjoita vastaanottajan nimi"),
                    QStringLiteral("Uusi viesti -> ") + shown(area.name) + QLatin1Char('(') +
                        numberText(qint64(area.number)) + QLatin1Char(')'),
                    publicArea ? QStringLiteral("All") : shown(m.Sender), true);
}

InputQuestion newMessageSubjectQuestion(const QString& addressee, const ChosenArea& area) {
    // Name case is for the caption only; buildNewMessage hands on the addressee as typed.
    return question(QStringLiteral("Kirjoita viestin aihe"),
                    QStringLiteral("Viesti -> ") + properName(addressee) + QStringLiteral(" -> ") +
                        shown(area.name));
}

std::optional<HandOver> buildNewMessage(const ChosenArea& area, const QString& aliasName,
                                        const QString& addressee, const QString& subject) {
    if (addressee.size() < MinWriteAnswerLength || subject.size() < MinWriteAnswerLength)
        return std::nullopt;
    // EditText and EditTextUtf8 keep their defaults, so the editor gets no quote.
    HandOver h;
    h.WriteTo = addressee;
    h.WriteSubject = subject;
    setArea(h, area.name, area.number, area.type);
    h.ReplyToNumber = 0;
    h.WriteIsNew = true;
    h.AliasName = namedAlias(aliasName, area.type);
    return h;
}

} // namespace palvex

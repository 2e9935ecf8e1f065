#pragma once

#include "HandOver.h"
#include "packet/AreaRecord.h"
#include "packet/AreaTable.h"
#include "packet/ProgramState.h"
#include "packet/ShownMessage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace palvex {

// A quote line carries at most this many characters of the message line.
constexpr int MaxQuoteLineLength = 69;
// A reply's subject and a new message's addressee need at least this many.
constexpr int MinWriteAnswerLength = 2;

// The whole name in lower case, then an upper-case first letter for the
// text before the first blank and for the text after it ("anna maria
// virtanen" -> "Anna Maria virtanen"); without a blank for the name alone.
QByteArray properName(const QByteArray& name);
// The same for a typed text; a text with characters outside the display
// set is left as typed.
QString properName(const QString& name);

// The text after the first double quote, then before the next one: a name
// with a nickname in double quotes becomes the nickname alone.
QByteArray removeQuotes(const QByteArray& sender);

// ">" alone, or with initials the sender's first letter, the letter after
// its first blank (a one-word name: its first letter again) and ">".
QByteArray quotePrefix(const QByteArray& sender, bool initials);
// The initials of a shown name and ">", its first letters whole characters.
QString quotePrefix(const QString& sender);

// The quote of a message text as it stands in the message file (from the
// message's start, in the BBS's set): the text after the 0x02 and the
// lines after it up to the line with 0x03, each written as prefix, line,
// CR LF. A line longer than 69 characters is broken at its blanks into
// lines of at most 69, which repeat its own quote marker; no text is lost. On the 0x03 line the
// text in front of it is quoted when it is not blank; the 0x03 and the blank filling after that
// text are not. A fixed text (rewrap false: a table, a drawing, code) keeps each line whole.
// A UTF-8 text (utf8) is broken by its characters, never inside one.
QByteArray buildQuote(const QByteArray& messageText, const QByteArray& prefix, bool rewrap = true,
                      bool utf8 = false);

// The subject line without everything up to and including its first ": "
// (the "Subj: " of the header); a line without one is proposed whole.
QByteArray proposedSubject(const QByteArray& subjectLine);

// A writing command's refusal, shown in an error box; an empty title shows
// the program's title.
struct WriteRefusal {
    QString text;
    QString title;
};

// A question of the one-line input box.
struct InputQuestion {
    QString prompt;
    QString caption;
    QString proposed;
    bool userListButton = false; // the third button picks a name from the user list
};

// The area the area picker chose, with its decoded type.
struct ChosenArea {
    QByteArray name;  // ChosenAreaName
    int number = 0;   // ChosenAreaNumber
    quint8 flags = 0; // ChosenAreaType
    AreaType type;

    static ChosenArea fromRecord(const AreaRecord& area);
};

// The alias question of alias areas, proposing the alias used last.
InputQuestion aliasQuestion(const QString& aliasName);
// The plain message for an alias over 20 characters, after which the
// question is asked again; none for an alias that fits (an empty one too).
std::optional<QString> aliasTooLong(const QString& answer);

// Reply (V) to message m, whose index status byte is status.
std::optional<WriteRefusal> replyRefusal(const ShownMessage& m, quint8 status);
InputQuestion replySubjectQuestion(const ShownMessage& m);
// The hand-over of a reply; none when the subject answer is shorter than
// two characters (the command ends). messageText is the message as stored.
std::optional<HandOver> buildReply(const ShownMessage& m, const QByteArray& messageText,
                                   const CharsetFlags& charset, bool quoteInitials,
                                   const QString& aliasName, const QString& subject);

// General reply (Y) to message m in the chosen area.
std::optional<WriteRefusal> generalReplyRefusal(const ChosenArea& area);
InputQuestion generalReplySubjectQuestion(const ShownMessage& m, const ChosenArea& area);
// None when the subject answer is empty; one character is accepted.
std::optional<HandOver> buildGeneralReply(const ShownMessage& m, const QByteArray& messageText,
                                          const CharsetFlags& charset, bool quoteInitials,
                                          const ChosenArea& area, const QString& aliasName,
                                          const QString& subject);

// New message (U) in the chosen area, while message m is shown.
std::optional<WriteRefusal> newMessageRefusal(const ChosenArea& area);
// Proposes "All" in a public area, otherwise the shown message's sender.
InputQuestion addresseeQuestion(const ShownMessage& m, const ChosenArea& area);
InputQuestion newMessageSubjectQuestion(const QString& addressee, const ChosenArea& area);
// None when the addressee or the subject is shorter than two characters.
std::optional<HandOver> buildNewMessage(const ChosenArea& area, const QString& aliasName,
                                        const QString& addressee, const QString& subject);

} // namespace palvex

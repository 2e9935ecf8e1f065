#pragma once

#include "MessageText.h"
#include "MessageThreads.h"
#include "packet/AreaTable.h"
#include "packet/MessageIds.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ShownMessage.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace palvex {

struct ProgramState;

// A box the reader's window shows for the reader, in the order the reader
// met its cause.
struct ReaderNotice {
    enum class Kind { Plain, Warning, Information, Stop };
    Kind kind = Kind::Plain;
    QString text;
    QString title; // empty: the program's own
    friend bool operator==(const ReaderNotice&, const ReaderNotice&) = default;
};

// The reader's question whether to open the long message in Write.
inline const QString LongMessageQuestion = QStringLiteral(
    "Viesti on pitkä. Voit lukea sen kokonaan lukuikkunassa, tai teksti ladataan halutessasi "
    "kokonaisuudessaan Write-editoriin. Vastaa Yes, jos haluat lukea viestin Write-editorin "
    "avulla.");
// The question before many messages are marked read at once.
inline const QString BulkMarkQuestion = QStringLiteral("Merkitäänkö %1 viestiä luetuiksi?");
// The automatic browsing's question of the seconds per message.
inline const QString AutoBrowsePrompt = QStringLiteral(
    "Kirjoita lukuaika sekunneissa, esimerkiksi 5. Tällöin viesti pysyy ruudulla viisi sekuntia "
    "ennen siirtymistä seuraavaan viestiin.");

// The reader of one session without its window: it keeps the session's
// message file open, finds each message through the session's index and
// moves through the messages of all areas in index order. Index, message
// file and areas are the OpenSession's, shared with the windows that write
// into the session, so the reader always sees the status bits they set.
// The reader asks nothing: what a command has to tell waits in
// takeNotices(), and the questions it would ask are values the window
// asks and answers back. The window shows the notices and then the fields
// after each command.
class ReaderModel {
public:
    ReaderModel(ProgramState& state, OpenSession& session);
    ~ReaderModel();

    // The boxes to show since the last call, in order; the list is then
    // empty.
    [[nodiscard]] QList<ReaderNotice> takeNotices();
    // True once the index has proved damaged: the reader has closed its
    // message file and its notice is waiting. Once the notice has been
    // shown, removeDamagedIndex deletes the index files and the program
    // ends.
    bool ended() const { return m_ended; }
    void removeDamagedIndex();

    // The caption from the BBS name and the SYSOP and ORIGIN lines of the
    // information file.
    QString caption() const;

    // Opens the message file and takes the first message from lastread and
    // the session's reading settings (the OpenSession's); loads nothing yet.
    // A failure waits as a plain notice and false is returned; the reader
    // then holds no message.
    bool openSession();
    // openSession, then the first message is loaded.
    bool open();
    bool isOpen() const { return m_session.messageFileOpen() && !m_ended; }

    // Reads message n (CurrentMessage is set to n) and marks it read.
    // Returns false when the index proved damaged: the reader has ended.
    bool loadMessage(int n);

    // The text of message n from the file, whole, as stored (in the BBS's
    // set). A message runs to the next one's start; the last one ends with
    // its first 0x03 and the line end after it, or, without one, in front
    // of the file's last byte. No value when the index does not fit the file.
    std::optional<QByteArray> messageText(int n);
    // The text whole as stored (in the BBS's set, or UTF-8), for quoting: without its
    // ANSI escape sequences, which would garble the reply.
    std::optional<QByteArray> quotableText(int n);
    // Whether message n is UTF-8 (its session marks it so); else it is in
    // the BBS's set.
    bool isUtf8(int n) const;
    // Writes the whole text of message n to out block by block, so that a
    // message of any length takes little memory. False when the index does
    // not fit the file or out cannot be written.
    bool writeWholeMessage(int n, QIODevice& out);

    // Once in a reading for each message: when the shown message is long,
    // the question whether to open it in the word processor too
    // (LongMessageQuestion, Yes/No, No the default); no value when nothing
    // is to be asked. The window asks after it has shown the message, so
    // that the question is always about the message on the screen.
    std::optional<QString> longMessageOffer();
    // The answer Yes: the shown message is written whole into temp.txt, and
    // the value is the command line that opens it in Write (started
    // maximized, not waited for). A file that could not be written whole
    // gives its message and is not to be opened.
    [[nodiscard]] FileValue<QString> openLongMessage();

    // The navigation commands; each leaves the message to show in message().
    void next();
    void previous();
    void first();
    void last();
    void nextArea();
    // The area picker's choice; an empty name (cancelled) does nothing.
    void findArea(const QString& chosenAreaName, int chosenAreaNumber);
    void nextToUser();

    // The conversations of the session, built at the first call from the
    // message file; null when the file cannot be read (the notice waits).
    // The links alone, without the senders, recipients, subjects and dates.
    const MessageThreads* threads();
    // The same with the texts the thread list shows, read again from the
    // message file the first time they are asked for.
    const MessageThreads* threadsWithTexts();
    // The Message-IDs of the user's own messages to this BBS; the answers to
    // them are the user's too. Set before the threads are first asked for;
    // by default those the BBS's SENTID file keeps, read when the session opens.
    void setSentMessageIds(const SentMessageIds* ids) { m_sentIds = ids; }
    // The thread commands: the next and previous message of the current
    // message's thread, the message it answers, and the first unread message
    // of the next thread that has one. Where there is none the reader stays
    // and says so.
    void nextInThread();
    void previousInThread();
    void toAnswered();
    void nextUnreadThread();
    // The BBS's number of the message the current one answers; no value
    // when it answers none in the session.
    std::optional<qint64> answeredNumber();
    // The current message answers one of the user's own.
    bool answersOwnMessage();
    // A status the reader counts as unread.
    bool unread(int r) const;

    // Marking read in bulk: the unread records of record r's area (its full
    // number) or of its thread, and the question to ask first when more than
    // BulkMarkQuestionLimit would change (Yes/No, No the default).
    static constexpr int BulkMarkQuestionLimit = 100;
    QList<int> unreadOfArea(int r);
    QList<int> unreadOfThread(int r);
    static std::optional<QString> bulkMarkQuestion(const QList<int>& records);
    // Marks the records read with one write of the index; the shown
    // message's status word follows.
    void markReadInBulk(const QList<int>& records);

    // Automatic browsing with the answer to AutoBrowsePrompt (no value:
    // cancelled): the seconds per message; 0 or cancel leaves it off.
    void startAutoBrowse(const std::optional<QString>& answer, const QDateTime& now);
    void stopAutoBrowse() { m_autoBrowse = false; }
    bool autoBrowse() const { return m_autoBrowse; }
    int browseInterval() const { return m_browseInterval; }
    // Whether the interval has passed: the next tick steps on.
    bool browseDue(const QDateTime& now) const;
    // One tick of the clock: runs next when the interval has passed.
    // Returns true when it did.
    bool clockTick(const QDateTime& now);

    // Writes LastRead (while the BBS name is set and the session was opened;
    // a reader that never opened keeps the stored place; a failed write
    // waits as a notice) and closes the session's message file and area
    // table.
    void close();

    int CurrentMessage = 1;
    int messageCount() const { return m_session.messageCount(); }
    const MessageIndex& index() const { return m_session.index(); }
    OpenSession& session() { return m_session; }
    const ShownMessage& message() const { return m_message; }
    // The status word shown for the current message until the next load
    // (a sysop order has just changed what became of it).
    void setStatusWord(QByteArray word) { m_message.StatusText = std::move(word); }
    bool QuoteInitials = false;
    bool QwkFormat = false; // the format label: lastusedmode other than -1

private:
    using TextSink = std::function<bool(const QByteArray&)>;
    bool readMessage(int n, qint64 limit, const TextSink& sink);
    // The area number on the header line of message n, without loading it.
    std::optional<int> headerArea(int n);
    // Message n loaded, or false when the index proved damaged; marked is
    // the outcome of its read mark.
    struct LoadOutcome {
        bool loaded = false;
        FileResult marked;
    };
    LoadOutcome load(int n);
    void notify(ReaderNotice::Kind kind, const QString& text, const QString& title = QString());
    std::optional<int> passArea(int n);
    void indexDamaged();

    ProgramState& m_state;
    OpenSession& m_session;
    ShownMessage m_message;
    bool m_ended = false;
    QSet<int> m_offered;         // the long messages offered to the word processor
    MessageIdTable m_messageIds; // of a QWK packet with headers.dat
    bool m_autoBrowse = false;
    int m_browseInterval = 0;
    QDateTime m_lastStep;
    QList<ReaderNotice> m_notices;
    std::optional<MessageThreads> m_threads;
    // Until a thread command needs the table: what the header line shows.
    std::optional<ThreadAnswers> m_answers;
    bool m_threadsFailed = false;
    SentMessageIdSet m_storedSentIds;
    const SentMessageIds* m_sentIds = &m_storedSentIds;
    // The answers of every message, from the table when it is there, else
    // from one built for them and let go; null when the file cannot be read.
    const ThreadAnswers* answers();
    // Moves to message r, or stays with the notice when r is 0.
    void moveTo(int r, const QString& none);
};

} // namespace palvex

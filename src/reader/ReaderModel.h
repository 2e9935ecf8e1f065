#pragma once

#include "MessageText.h"
#include "packet/AreaTable.h"
#include "packet/MessageIds.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ShownMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace palvex {

class Desktop;
class IniSnapshot;
struct ProgramState;

// The reader of one session without its window: it keeps the session's
// message file open, finds each message through the session's index and
// moves through the messages of all areas in index order. Index, message
// file and areas are the OpenSession's, shared with the windows that write
// into the session, so the reader always sees the status bits they set.
// Boxes go through the Desktop; the window shows the fields after each
// command.
class ReaderModel {
public:
    // Ends the program after a damaged index has been reported and deleted.
    using Terminator = std::function<void()>;

    ReaderModel(ProgramState& state, Desktop& desktop, OpenSession& session);
    ~ReaderModel();

    void setTerminator(Terminator terminator) { m_terminate = std::move(terminator); }

    // The caption from the BBS name and the SYSOP and ORIGIN lines of the
    // information file.
    QString caption() const;

    // Opens the message file and takes the first message from lastread and
    // the session's reading settings; loads nothing yet. A failure is shown
    // in a plain box and false returned; the reader then holds no message.
    bool openSession();
    // The same with the settings the reader's opening has read already.
    bool openSession(const IniSnapshot& settings);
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
    // The text whole as stored (in the BBS's set), for quoting: without its
    // ANSI escape sequences, which would garble the reply.
    std::optional<QByteArray> quotableText(int n);
    // Writes the whole text of message n to out block by block, so that a
    // message of any length takes little memory. False when the index does
    // not fit the file or out cannot be written.
    bool writeWholeMessage(int n, QIODevice& out);

    // Once in a reading for each message: when the shown message is long,
    // asks whether to open it in the word processor too; Yes writes it whole
    // into temp.txt and starts Write on it, not waited for. The window asks
    // after it has shown the message, so that the question is always about
    // the message on the screen.
    void offerLongMessage();

    // The navigation commands; each leaves the message to show in message().
    void next();
    void previous();
    void first();
    void last();
    void nextArea();
    // The area picker's choice; an empty name (cancelled) does nothing.
    void findArea(const QString& chosenAreaName, int chosenAreaNumber);
    void nextToUser();

    // Automatic browsing: asks the seconds per message; 0 or cancel leaves it off.
    void askAutoBrowse(const QDateTime& now);
    void stopAutoBrowse() { m_autoBrowse = false; }
    bool autoBrowse() const { return m_autoBrowse; }
    int browseInterval() const { return m_browseInterval; }
    // One tick of the clock: runs next when the interval has passed.
    // Returns true when it did.
    bool clockTick(const QDateTime& now);

    // Writes LastRead (while the BBS name is set and the session was opened;
    // a reader that never opened keeps the stored place; a failed write is
    // shown), clears the current session and closes the session's message
    // file and area table.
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
    void openInWordProcessor(int n);
    // The area number on the header line of message n, without loading it.
    std::optional<int> headerArea(int n);
    bool load(int n, bool quiet);
    std::optional<int> passArea(int n);
    void indexDamaged();

    ProgramState& m_state;
    Desktop& m_desktop;
    OpenSession& m_session;
    ShownMessage m_message;
    bool m_ended = false;
    QSet<int> m_offered;         // the long messages offered to the word processor
    MessageIdTable m_messageIds; // of a QWK packet with headers.dat
    bool m_autoBrowse = false;
    int m_browseInterval = 0;
    QDateTime m_lastStep;
    Terminator m_terminate;
};

} // namespace palvex

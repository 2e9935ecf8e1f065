#include "ReaderModel.h"

#include "AnsiScreen.h"

#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/SentMessageIds.h"
#include "packet/SessionFileNames.h"
#include "packet/SettingsNames.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace palvex {

namespace {

const QString LastMessageText = QStringLiteral("Viimeinen viesti.");
const QString DamagedIndexText = QStringLiteral(
    "Indeksitiedosto on luultavasti joko väärä tai viottunut. Poistan indeksitiedoston ja "
    "pysäytän ohjelman. Käynnistä Palvex uudelleen.");
const QString DamagedIndexTitle = QStringLiteral("Ohjelman ajo keskeytetään");
const QString AreaMissingText = QStringLiteral("Aluetta ei ole lukupaketissa.");
const QString PlaceNotStoredText = QStringLiteral(" Lukukohtaa ei tallennettu.");
const QString NoNextInThreadText = QStringLiteral("Ketjussa ei ole seuraavaa viestiä.");
const QString NoPreviousInThreadText = QStringLiteral("Ketjussa ei ole edellistä viestiä.");
const QString NoAnsweredText =
    QStringLiteral("Viesti ei vastaa mihinkään tämän lukupaketin viestiin.");
const QString NoUnreadThreadText = QStringLiteral("Lukemattomia ketjuja ei ole enää.");

} // namespace

ReaderModel::ReaderModel(ProgramState& state, OpenSession& session)
    : m_state(state), m_session(session) {}

ReaderModel::~ReaderModel() = default;

QList<ReaderNotice> ReaderModel::takeNotices() {
    return std::exchange(m_notices, {});
}

void ReaderModel::notify(ReaderNotice::Kind kind, const QString& text, const QString& title) {
    m_notices.append({kind, text, title});
}

QString ReaderModel::caption() const {
    // The name is kept as the packet spells it (it names the BBS's section);
    // the caption shows it in the display set.
    const QString bbs = bbsTextToDisplay(m_session.charset(), m_session.bbsName().toLatin1());
    if (!m_session.hasInfoFile())
        return bbs;
    const auto line = [&](const char* key) {
        return QString::fromLatin1(fromBbsCharset(m_session.charset(), m_session.infoLine(key)));
    };
    const QString sysop = line("SYSOP");
    const QString origin = line("ORIGIN");
    QString text = bbs;
    if (!sysop.isEmpty() || !origin.isEmpty())
        text += QStringLiteral(" | ") + sysop;
    if (!origin.isEmpty())
        text += QStringLiteral(" | ") + origin;
    return text;
}

bool ReaderModel::open() {
    return openSession() && loadMessage(CurrentMessage);
}

bool ReaderModel::openSession() {
    const FileResult opened = m_session.openMessageFile();
    if (!opened.ok()) {
        notify(ReaderNotice::Kind::Plain, opened.error);
        return false;
    }
    if (messageCount() < 1) {
        // The session picker opens the reader only on a session with messages.
        m_session.closeMessageFile();
        notify(ReaderNotice::Kind::Plain, QStringLiteral("Lukupaketissa ei ole viestejä."));
        return false;
    }

    const BbsSettings& settings = m_session.settings();
    CurrentMessage = 1;
    if (!settings.lastRead.trimmed().isEmpty())
        CurrentMessage =
            int(std::clamp<qint64>(parseInteger(settings.lastRead), 1, messageCount()));

    m_messageIds = readMessageIds(m_session.baseDir(), m_session.sessionId());
    m_storedSentIds.ids = readSentMessageIds(m_session.baseDir(), m_session.sessionId());
    QuoteInitials = settings.quoteInitials;
    QwkFormat = settings.qwkReplies;
    return true;
}

// Reads message n from its "#" in blocks, at most limit bytes, and hands
// each block as stored (in the BBS's set) to sink. A position outside the file or a
// record pointing in front of its own message means the index does not
// belong to this message file.
bool ReaderModel::readMessage(int n, qint64 limit, const TextSink& sink) {
    if (!isOpen() || n < 1 || n > messageCount())
        return false;
    const MessageIndex& index = m_session.index();
    QFile& file = m_session.messageFile();
    const qint64 fileSize = m_session.messageFileSize();
    const bool lastMessage = n == index.MessageCount;
    const qint64 start = index.position(n);
    const qint64 end = lastMessage ? fileSize : index.position(n + 1);
    if (start < 1 || start > fileSize || end < start || end > fileSize)
        return false;
    if (!file.seek(start - 1))
        return false;
    constexpr qint64 BlockSize = 1 << 20;
    for (qint64 left = qMin(end - start, limit); left > 0;) {
        QByteArray block = file.read(qMin(left, BlockSize));
        if (block.isEmpty())
            return false;
        left -= block.size();
        // Nothing follows the last message but the end-of-file byte: its own
        // 0x03 and line end close it, whatever a damaged file holds after.
        qsizetype closed = lastMessage ? block.indexOf(TextEnd) : -1;
        if (closed >= 0) {
            ++closed;
            if (block.size() < closed + 2 && left > 0)
                block += file.read(qMin<qint64>(left, closed + 2 - block.size()));
            if (block.mid(closed, 2) == "\r\n")
                closed += 2;
            block.truncate(closed);
        }
        if (!sink(block))
            return false;
        if (closed >= 0)
            break;
    }
    return true;
}

std::optional<QByteArray> ReaderModel::messageText(int n) {
    QByteArray text;
    const auto append = [&](const QByteArray& block) {
        text += block;
        return true;
    };
    if (!readMessage(n, std::numeric_limits<qint64>::max(), append))
        return std::nullopt;
    return text;
}

std::optional<QByteArray> ReaderModel::quotableText(int n) {
    std::optional<QByteArray> text = messageText(n);
    if (text)
        *text = withoutAnsi(*text);
    return text;
}

bool ReaderModel::writeWholeMessage(int n, QIODevice& out) {
    // A UTF-8 message goes out as its UTF-8 bytes.
    const bool utf8 = isUtf8(n);
    return readMessage(n, std::numeric_limits<qint64>::max(), [&](const QByteArray& block) {
        const QByteArray shown = utf8 ? block : fromBbsCharset(m_session.charset(), block);
        return out.write(shown) == shown.size();
    });
}

bool ReaderModel::isUtf8(int n) const {
    // Without headers.dat nothing is UTF-8: a pass over every message asks.
    if (m_messageIds.isEmpty())
        return false;
    return n >= 1 && n <= messageCount() && m_messageIds.value(index().position(n)).utf8;
}

std::optional<int> ReaderModel::headerArea(int n) {
    QFile& file = m_session.messageFile();
    const qint64 start = index().position(n);
    if (start < 1 || start > m_session.messageFileSize() || !file.seek(start - 1))
        return std::nullopt;
    // A header line is short; its area number comes right after the
    // message number. The file is unbuffered: read by lines it would be
    // read a byte at a time.
    QByteArray line = file.read(255);
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end + 1);
    return headerAreaNumber(line);
}

bool ReaderModel::loadMessage(int n) {
    const LoadOutcome loaded = load(n);
    if (!loaded.marked.ok())
        notify(ReaderNotice::Kind::Warning, loaded.marked.error);
    return loaded.loaded;
}

ReaderModel::LoadOutcome ReaderModel::load(int n) {
    if (!isOpen() || n < 1 || n > messageCount())
        return {};
    CurrentMessage = n;
    // Read from the shared index now: a writing window may have set a bit
    // since this message was last shown.
    const quint8 status = index().status(n);
    ShownMessage shown;
    shown.StatusText = statusWord(status);

    const std::optional<QByteArray> read = messageText(n);
    if (!read) {
        indexDamaged();
        return {};
    }
    const QByteArray& stored = *read;
    shown.MessagePosition = index().position(n);
    const MessageIds ids = m_messageIds.value(shown.MessagePosition);
    shown.FixedFormat = ids.fixedFormat;
    // A UTF-8 message is shown from its bytes as they stand; the character
    // sets and the MIME decoding are the BBS's set's.
    shown.Utf8 = ids.utf8;
    const QByteArray converted = shown.Utf8 ? stored : fromBbsCharset(m_session.charset(), stored);
    QByteArray text = converted;
    if (!shown.Utf8 && text.contains("Mime-Version"))
        text = decodeScandinavian(text);
    shown.LongText = (shown.Utf8 ? QString::fromUtf8(text).size() : text.size()) > LongMessageChars;

    shown.MessageBody = messageBody(text);
    // Shown from the stored bytes, whose PC graphics the display set cannot
    // tell from letters; a text changed by the MIME decoding shows as decoded.
    const bool asStored = text == converted;
    shown.BodyText = asStored
                         ? storedTextToDisplay(m_session.charset(), shown.Utf8, messageBody(stored))
                         : QString::fromLatin1(shown.MessageBody);
    static_cast<MessageHeader&>(shown) = parseHeader(messageHeader(text));
    // The header lines likewise; the conversions keep every byte's place, so
    // the stored header splits into the same lines.
    const MessageHeader storedHeader =
        asStored ? parseHeader(messageHeader(stored)) : static_cast<MessageHeader>(shown);
    const auto display = [&](const QByteArray& storedLine, const QByteArray& shownLine) {
        return asStored ? storedTextToDisplay(m_session.charset(), shown.Utf8, storedLine)
                        : QString::fromLatin1(shownLine);
    };
    shown.HeaderText = display(storedHeader.HeaderLine, shown.HeaderLine);
    shown.AddressText = display(storedHeader.AddressLine, shown.AddressLine);
    shown.SubjectText = display(storedHeader.SubjectLine, shown.SubjectLine);

    if (const AreaRecord* area = m_session.area(shown.MessageArea)) {
        shown.MessageAreaName = area->name.toLatin1();
        shown.MessageAreaType = area->flags;
    } else {
        shown.MessageAreaName = shown.AreaWord;
        shown.MessageAreaType = UnknownAreaFlags;
    }
    shown.Type = areaTypeText(QString::number(shown.MessageAreaType));
    shown.AddressedToUser =
        shownField(shown, shown.Recipient).compare(m_state.User.name, Qt::CaseInsensitive) == 0;
    m_message = shown;

    LoadOutcome loaded;
    loaded.loaded = true;
    if ((status & (StatusRead | StatusReplied | StatusMoved | StatusDeleted)) == 0)
        loaded.marked = m_session.setStatus(n, StatusRead);
    return loaded;
}

std::optional<QString> ReaderModel::longMessageOffer() {
    const int n = CurrentMessage;
    if (!isOpen() || !m_message.LongText || m_offered.contains(n))
        return std::nullopt;
    m_offered.insert(n);
    return LongMessageQuestion;
}

FileValue<QString> ReaderModel::openLongMessage() {
    const int n = CurrentMessage;
    const FileResult written =
        writeWholeFile(m_session.filePath(LongMessageFileName),
                       [this, n](QIODevice& out) { return writeWholeMessage(n, out); });
    if (!written.ok())
        return FileValue<QString>::failed(written.error);
    return FileValue<QString>::of(QStringLiteral("write.exe ") + LongMessageFileName);
}

// The notice tells the user that the index files are deleted and the
// program ends; both follow once it has been shown.
void ReaderModel::indexDamaged() {
    notify(ReaderNotice::Kind::Stop, DamagedIndexText, DamagedIndexTitle);
    m_ended = true;
    m_session.closeMessageFile();
    m_autoBrowse = false;
}

void ReaderModel::removeDamagedIndex() {
    if (m_ended)
        m_session.removeIndexFiles();
}

void ReaderModel::next() {
    if (!isOpen() || CurrentMessage >= messageCount())
        return;
    if (!loadMessage(CurrentMessage + 1))
        return;
    if (CurrentMessage == messageCount()) {
        m_autoBrowse = false;
        notify(ReaderNotice::Kind::Information, LastMessageText, m_session.bbsName());
    }
}

void ReaderModel::previous() {
    loadMessage(qMax(1, CurrentMessage - 1));
}

void ReaderModel::first() {
    loadMessage(1);
}

void ReaderModel::last() {
    loadMessage(messageCount());
}

// The area of a message that the next-area command passes over, and its
// read mark, set in memory only. The area is taken from the start of the
// message where its 0x02 is found there (the character-set conversions
// and the MIME decoding change neither the header line's number nor where
// the header ends); any other message is loaded whole, and a read mark that
// could not be written is not told: the message the command ends on is
// loaded again, and the marks are written in one go.
std::optional<int> ReaderModel::passArea(int n) {
    constexpr qint64 HeaderPart = 1024;
    QByteArray start;
    const auto append = [&](const QByteArray& block) {
        start += block;
        return true;
    };
    if (!readMessage(n, HeaderPart, append)) {
        indexDamaged();
        return std::nullopt;
    }
    int area = 0;
    if (start.contains(HeaderEnd)) {
        CurrentMessage = n;
        area = headerAreaNumber(messageHeaderView(start));
    } else {
        if (!load(n).loaded)
            return std::nullopt;
        area = m_message.MessageArea;
    }
    if ((index().status(n) & (StatusRead | StatusReplied | StatusMoved | StatusDeleted)) == 0)
        m_session.markStatus(n, StatusRead);
    return area;
}

void ReaderModel::nextArea() {
    if (!isOpen())
        return;
    const int area = m_message.MessageArea;
    // Every message passed over, the one it ends on included, is marked read
    // in memory, and the marks go into the index file in one write.
    for (;;) {
        const std::optional<int> passed = passArea(CurrentMessage);
        if (!passed)
            return;
        if (*passed != area || CurrentMessage == messageCount())
            break;
        ++CurrentMessage;
    }
    const FileResult marked = m_session.writeMarks();
    if (!marked.ok())
        notify(ReaderNotice::Kind::Warning, marked.error);
    loadMessage(CurrentMessage);
}

void ReaderModel::findArea(const QString& chosenAreaName, int chosenAreaNumber) {
    if (!isOpen() || chosenAreaName.isEmpty())
        return;
    // The index field holds two hexadecimal digits, which areas above 255
    // share (57, 1001 and 1017 all give "39"): the field picks the
    // candidates and the area number of the header line decides.
    const QByteArray field = indexAreaField(chosenAreaNumber);
    int found = 0;
    for (int r = 1; r <= messageCount() && !found; ++r) {
        if (IndexRecord::areaField(index().record(r)) == field && headerArea(r) == chosenAreaNumber)
            found = r;
    }
    if (found)
        CurrentMessage = found;
    else
        notify(ReaderNotice::Kind::Warning, AreaMissingText);
    loadMessage(CurrentMessage);
}

void ReaderModel::nextToUser() {
    if (!isOpen())
        return;
    for (;;) {
        ++CurrentMessage;
        if (CurrentMessage >= messageCount()) {
            CurrentMessage = messageCount();
            break;
        }
        if (index().status(CurrentMessage) & StatusPersonal)
            break;
    }
    loadMessage(CurrentMessage);
}

const MessageThreads* ReaderModel::threads() {
    if (!m_threads && !m_threadsFailed) {
        // The reader's keys and its "answered" line need the links only:
        // the texts of a large session would double what the table takes.
        FileValue<MessageThreads> built =
            sessionThreads(m_session, m_messageIds, m_sentIds, MessageThreads::Texts::Left);
        if (built.ok()) {
            m_threads = std::move(built.value);
            m_answers.reset();
        } else {
            m_threadsFailed = true;
            notify(ReaderNotice::Kind::Warning, built.error);
        }
    }
    return m_threads ? &*m_threads : nullptr;
}

const MessageThreads* ReaderModel::threadsWithTexts() {
    if (m_threadsFailed || (m_threads && m_threads->hasTexts()))
        return m_threads ? &*m_threads : nullptr;
    // Built again with the texts: the links come out the same from the same
    // file, and the table replaces the one without them.
    FileValue<MessageThreads> built = sessionThreads(m_session, m_messageIds, m_sentIds);
    if (!built.ok()) {
        notify(ReaderNotice::Kind::Warning, built.error);
        if (!m_threads)
            m_threadsFailed = true;
        return nullptr;
    }
    m_threads = std::move(built.value);
    m_answers.reset();
    return &*m_threads;
}

bool ReaderModel::unread(int r) const {
    return (index().status(r) & (StatusRead | StatusReplied | StatusMoved | StatusDeleted)) == 0;
}

void ReaderModel::moveTo(int r, const QString& none) {
    if (r)
        loadMessage(r);
    else
        notify(ReaderNotice::Kind::Information, none, m_session.shownBbsName());
}

void ReaderModel::nextInThread() {
    if (!isOpen())
        return;
    if (const MessageThreads* t = threads())
        moveTo(t->nextInThread(CurrentMessage), NoNextInThreadText);
}

void ReaderModel::previousInThread() {
    if (!isOpen())
        return;
    if (const MessageThreads* t = threads())
        moveTo(t->previousInThread(CurrentMessage), NoPreviousInThreadText);
}

void ReaderModel::toAnswered() {
    if (!isOpen())
        return;
    if (const MessageThreads* t = threads())
        moveTo(t->parent(CurrentMessage), NoAnsweredText);
}

void ReaderModel::nextUnreadThread() {
    if (!isOpen())
        return;
    if (const MessageThreads* t = threads())
        moveTo(t->nextUnreadThread(CurrentMessage, [this](int r) { return unread(r); }),
               NoUnreadThreadText);
}

const ThreadAnswers* ReaderModel::answers() {
    if (m_threads || m_threadsFailed)
        return nullptr;
    if (!m_answers) {
        // The header line of each message shown needs only the answers: the
        // table is let go once they are taken from it, and is built again
        // when a thread command first needs it.
        FileValue<MessageThreads> built =
            sessionThreads(m_session, m_messageIds, m_sentIds, MessageThreads::Texts::Left);
        if (!built.ok()) {
            m_threadsFailed = true;
            notify(ReaderNotice::Kind::Warning, built.error);
            return nullptr;
        }
        m_answers.emplace(built.value);
    }
    return &*m_answers;
}

std::optional<qint64> ReaderModel::answeredNumber() {
    if (!isOpen())
        return std::nullopt;
    if (const ThreadAnswers* a = answers())
        return a->answeredNumber(CurrentMessage);
    const MessageThreads* t = m_threads ? &*m_threads : nullptr;
    if (!t || !t->parent(CurrentMessage))
        return std::nullopt;
    return t->number(t->parent(CurrentMessage));
}

bool ReaderModel::answersOwnMessage() {
    if (!isOpen())
        return false;
    if (const ThreadAnswers* a = answers())
        return a->answersOwn(CurrentMessage);
    return m_threads && m_threads->answersOwn(CurrentMessage);
}

QList<int> ReaderModel::unreadOfArea(int r) {
    QList<int> records;
    const MessageThreads* t = isOpen() ? threads() : nullptr;
    if (!t || r < 1 || r > t->count())
        return records;
    const int area = t->area(r);
    for (int q = 1; q <= t->count(); ++q) {
        if (t->area(q) == area && unread(q))
            records.append(q);
    }
    return records;
}

QList<int> ReaderModel::unreadOfThread(int r) {
    QList<int> records;
    const MessageThreads* t = isOpen() ? threads() : nullptr;
    if (!t || r < 1 || r > t->count())
        return records;
    for (const int q : t->threadOf(r)) {
        if (unread(q))
            records.append(q);
    }
    return records;
}

std::optional<QString> ReaderModel::bulkMarkQuestion(const QList<int>& records) {
    if (records.size() <= BulkMarkQuestionLimit)
        return std::nullopt;
    return BulkMarkQuestion.arg(records.size());
}

void ReaderModel::markReadInBulk(const QList<int>& records) {
    if (!isOpen() || records.isEmpty())
        return;
    for (const int r : records) {
        if (unread(r))
            m_session.markStatus(r, StatusRead);
    }
    const FileResult written = m_session.writeMarks();
    if (!written.ok())
        notify(ReaderNotice::Kind::Warning, written.error);
    m_message.StatusText = statusWord(index().status(CurrentMessage));
}

void ReaderModel::startAutoBrowse(const std::optional<QString>& answer, const QDateTime& now) {
    m_browseInterval = answer ? int(std::clamp<qint64>(parseInteger(*answer), 0, 86400)) : 0;
    if (m_browseInterval > 0) {
        m_autoBrowse = true;
        m_lastStep = now;
    }
}

bool ReaderModel::browseDue(const QDateTime& now) const {
    // Whole date and time: the interval is measured across midnight too.
    return m_autoBrowse && isOpen() && m_lastStep.secsTo(now) >= m_browseInterval;
}

bool ReaderModel::clockTick(const QDateTime& now) {
    if (!browseDue(now))
        return false;
    m_lastStep = now;
    next();
    return true;
}

void ReaderModel::close() {
    if (!m_session.bbsName().isEmpty() && isOpen()) {
        IniFile ini = settingsFile(m_session.baseDir());
        if (!ini.write(m_session.bbsName(), SettingsNames::LastRead.name,
                       numberText(qint64(CurrentMessage))))
            notify(ReaderNotice::Kind::Warning, cannotWriteText(ini.path()) + PlaceNotStoredText);
    }
    m_session.close();
    m_autoBrowse = false;
}

} // namespace palvex

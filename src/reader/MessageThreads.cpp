/*
 * Gathers the header fields of a session's messages and links them into reply threads.
 * sessionThreads cuts each header into a ThreadSource, add stores it as a small record with its
 * texts in one shared byte array, and link then finds the parents, cuts loops and lays the records
 * out in thread order. Records are named by their number from 1, and 0 stands for none. The steps
 * along and between threads read that order, so link must run after the last add. ThreadAnswers
 * copies out the answered numbers and the own-message marks.
 */
#include "MessageThreads.h"

#include "MessageFileView.h"
#include "packet/OmenMessageFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace palvex {

namespace {

constexpr quint16 MaxLength = 0xFFFF;

// Reads the digits text begins with: "12a" gives 12, and no digit gives 0. Digits are passed over
// once the value has reached 1,000,000,000,000, so it stays below ten times that and cannot
// overflow.
qint64 digitsValue(QByteArrayView digits) {
    qint64 value = 0;
    bool any = false;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            break;
        any = true;
        if (value < 1'000'000'000'000LL)
            value = value * 10 + (c - '0');
    }
    return any ? value : 0;
}

QByteArrayView skipBlanks(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return text.sliced(i);
}

// The last field of text, after its last two blanks, and what stands in
// front of them.
std::pair<QByteArrayView, QByteArrayView> lastField(QByteArrayView text) {
    text = text.trimmed();
    const qsizetype gap = text.lastIndexOf(FieldGap);
    // Without a gap the whole text is the field and nothing stands in front of it. For a header
    // line this means a time but an empty date, which headerDateKey turns into 0.
    if (gap < 0)
        return {text, QByteArrayView()};
    return {text.sliced(gap + 2).trimmed(), text.first(gap)};
}

// The conversion of a QWK packet writes the Finnish names; the English
// ones are read too. "mar" is marraskuu, November, as the conversion
// writes it.
const char* const FinnishMonthNames[] = {"tam", "hel", "maa", "huh", "tou", "kes",
                                         "hei", "elo", "syy", "lok", "mar", "jou"};
const char* const EnglishMonthNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};

// The Finnish names are searched first, so "mar" gives 11. A name in neither list gives 0, which
// makes the date unreadable.
int monthNumber(QByteArrayView name) {
    for (const auto* names : {FinnishMonthNames, EnglishMonthNames}) {
        for (int m = 0; m < 12; ++m) {
            if (name.compare(QByteArrayView(names[m]), Qt::CaseInsensitive) == 0)
                return m + 1;
        }
    }
    return 0;
}

} // namespace

// Gives a number that grows with date and time and can be compared directly; 0 stands for a date
// that cannot be read.
quint32 headerDateKey(QByteArrayView date, QByteArrayView time) {
    // "13-tam-24" as the conversion writes it, or the QWK form "01-13-24".
    const qsizetype dash = date.indexOf('-');
    const qsizetype second = dash < 0 ? -1 : date.indexOf('-', dash + 1);
    if (dash < 1 || second < 0 || date.size() - second - 1 != 2)
        return 0;
    const QByteArrayView middle = date.sliced(dash + 1, second - dash - 1);
    int day = int(digitsValue(date.first(dash)));
    int month = 0;
    // A middle part of three letters is a month name with the day in front; otherwise the month
    // comes first. "13-tam-24" and "01-13-24" both give day 13 of month 1.
    if (middle.size() == 3) {
        month = monthNumber(middle);
    } else {
        month = day;
        day = int(digitsValue(middle));
    }
    int year = int(digitsValue(date.sliced(second + 1)));
    if (month < 1 || day < 1 || day > 31)
        return 0;
    // Two-digit years below 80 belong to the 2000s: 99 stays 99 and 24 becomes 124, so 1999 sorts
    // before 2024.
    year += year < 80 ? 100 : 0;
    const qsizetype colon = time.indexOf(':');
    // A time without a colon counts as midnight, and too large values are held at 23 and 59 so
    // that they cannot run into the next day.
    const int hour = colon < 0 ? 0 : int(std::min<qint64>(digitsValue(time.first(colon)), 23));
    const int minute =
        colon < 0 ? 0 : int(std::min<qint64>(digitsValue(time.sliced(colon + 1)), 59));
    // Days as a calendar of 31-day months counts them: only the order matters.
    const quint32 days = quint32((year * 12 + month - 1) * 31 + day - 1);
    // The 1 added keeps 0 free for unreadable dates. 13-tam-24 at 14:05 is day (124 * 12 + 0) * 31
    // + 12 = 46140, so the key is 46140 * 1440 + 845 + 1 = 66442446.
    return days * 1440 + quint32(hour * 60 + minute) + 1;
}

HeaderLineFields headerLineFields(QByteArrayView line) {
    HeaderLineFields f;
    if (line.startsWith('#'))
        line = line.sliced(1);
    f.number = digitsValue(line);
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0)
        return f;
    QByteArrayView rest = skipBlanks(line.sliced(blank));
    // The sign is taken off first, because digitsValue stops at anything but a digit. The limit on
    // the next line keeps the number within an int, with either sign.
    const bool negative = rest.startsWith('-');
    f.area = int(std::min<qint64>(digitsValue(negative ? rest.sliced(1) : rest), 0x7FFFFFFF));
    if (negative)
        f.area = -f.area;
    // The area's name may hold blanks: the fields after it are found from
    // the line's end, where the reference stands in its brackets.
    const qsizetype close = line.lastIndexOf("/-)");
    // The nearest "(" before the closing "/-)" is taken, so brackets in the area's name do no
    // harm: "(4711/-)" gives reference 4711. Without the pair, date and time are not read.
    const qsizetype open = close < 0 ? -1 : line.lastIndexOf('(', close);
    if (open < 0)
        return f;
    f.reference = digitsValue(line.sliced(open + 1, close - open - 1));
    const auto [time, beforeTime] = lastField(line.first(open));
    const auto [date, beforeDate] = lastField(beforeTime);
    f.time = time;
    f.date = date;
    return f;
}

// Only sets memory aside: add works without it, but the arrays are then moved more often as they
// grow.
void MessageThreads::reserve(int messages) {
    m_records.reserve(size_t(messages));
    if (m_keepTexts) {
        m_textAt.reserve(size_t(messages));
        m_texts.reserve(qsizetype(messages) * 56);
    }
}

// The nth call makes record n, so messages must be added in index order.
void MessageThreads::add(const ThreadSource& message) {
    Record record;
    record.number = message.number;
    record.area = message.area;
    record.utf8 = message.utf8;
    record.dateKey = headerDateKey(message.date, message.time);
    setReference(record, message.reference);
    m_records.push_back(record);
    if (!message.messageId.isEmpty() || !message.inReplyTo.isEmpty())
        m_idLinks.push_back({count(), message.messageId, message.inReplyTo});
    if (!m_keepTexts)
        return;
    TextAt text;
    // The four texts stand one after another from here: sender, recipient, subject, then date and
    // time. Only this offset and the lengths are kept, which is why text depends on the order.
    text.at = quint32(m_texts.size());
    const QByteArrayView fields[] = {message.sender, message.recipient, message.subject};
    for (int i = 0; i < 3; ++i) {
        // Cut to what a 16-bit length can hold, so that the stored bytes and the length agree and
        // the next field is found where it begins.
        const QByteArrayView field =
            fields[i].first(std::min<qsizetype>(fields[i].size(), MaxLength));
        text.lengths[i] = quint16(field.size());
        m_texts += field;
    }
    const qsizetype dateAt = m_texts.size();
    m_texts += message.date;
    if (!message.time.isEmpty()) {
        m_texts += ' ';
        m_texts += message.time;
    }
    // Only the length is limited here, not the bytes. The next record is still found, since its
    // offset comes from the size of m_texts.
    text.lengths[3] = quint16(std::min<qsizetype>(m_texts.size() - dateAt, MaxLength));
    m_textAt.push_back(text);
}

// A field begins after the lengths of those before it: with an offset of 100 and lengths 12 and 9,
// field 2 starts at 121. The view points into m_texts, so a later add may make it invalid. It is
// empty when the texts are not kept.
QByteArrayView MessageThreads::text(int r, int field) const {
    if (!m_keepTexts)
        return {};
    const TextAt& text = m_textAt[size_t(r - 1)];
    qsizetype from = text.at;
    for (int i = 0; i < field; ++i)
        from += text.lengths[i];
    return QByteArrayView(m_texts).sliced(from, text.lengths[field]);
}

// Finds parents by Message-ID and then by number, cuts loops, and walks the replies into one order
// in which each thread stands together. The id links are emptied on the way, so a second call
// could not look them up again. own may be null: no In-Reply-To then counts as an answer to the
// user.
void MessageThreads::link(const SentMessageIds* own) {
    const int n = count();
    // The records sorted by area and number, and those with a Message-ID by
    // it, each key's first record first: four bytes a message where a hash
    // of the keys would take some tens. The ids are read where they stand.
    std::vector<int> byNumber(static_cast<size_t>(n));
    for (int r = 1; r <= n; ++r)
        byNumber[size_t(r - 1)] = r;
    const auto numberKey = [this](int r) { return std::pair(at(r).area, at(r).number); };
    std::sort(byNumber.begin(), byNumber.end(), [&](int a, int b) {
        return std::pair(numberKey(a), a) < std::pair(numberKey(b), b);
    });
    const auto idOf = [this](int i) { return m_idLinks[size_t(i)].messageId; };
    std::vector<int> byId; // indexes of m_idLinks, kept in record order
    for (int i = 0; i < int(m_idLinks.size()); ++i) {
        if (!idOf(i).isEmpty())
            byId.push_back(i);
    }
    std::sort(byId.begin(), byId.end(), [&](int a, int b) {
        const int order = idOf(a).compare(idOf(b));
        return order < 0 || (order == 0 && a < b);
    });
    // The search lands on the first of equal keys, so when two records share area and number the
    // earlier one is the parent.
    const auto withNumber = [&](int area, qint64 number) {
        const auto found = std::lower_bound(
            byNumber.begin(), byNumber.end(), std::pair(area, number),
            [&](int r, const std::pair<int, qint64>& key) { return numberKey(r) < key; });
        return found != byNumber.end() && numberKey(*found) == std::pair(area, number) ? *found : 0;
    };
    const auto withId = [&](QByteArrayView id) {
        const auto found =
            std::lower_bound(byId.begin(), byId.end(), id,
                             [&](int i, QByteArrayView key) { return idOf(i).compare(key) < 0; });
        return found != byId.end() && idOf(*found) == id ? m_idLinks[size_t(*found)].record : 0;
    };
    // The In-Reply-To first, then the reference when it names none here.
    for (const IdLinks& links : m_idLinks) {
        if (links.inReplyTo.isEmpty())
            continue;
        Record& record = m_records[size_t(links.record - 1)];
        // An id is looked up among the messages of all areas, so a reply may hang under a message
        // of another area.
        record.parent = withId(links.inReplyTo);
        record.answersOwn = own && own->isOwn(links.inReplyTo);
    }
    // The reference number is tried only where the id gave no parent, and only within the record's
    // own area: a reference to 118 in area 4001 finds the first record of that area numbered 118,
    // or 0.
    for (int r = 1; r <= n; ++r) {
        Record& record = m_records[size_t(r - 1)];
        const qint64 reference = MessageThreads::reference(record);
        if (!record.parent && reference > 0)
            record.parent = withNumber(record.area, reference);
        // A message that names itself starts a thread instead.
        if (record.parent == r)
            record.parent = 0;
    }
    byNumber = {};
    byId = {};
    m_idLinks = {};

    // A loop of links (two messages answering each other) is cut at its
    // first record: it becomes the start of the thread.
    std::vector<quint8> state(size_t(n) + 1, 0); // 0 not seen, 1 on the path, 2 done
    std::vector<int> path;
    for (int r = 1; r <= n; ++r) {
        path.clear();
        int p = r;
        // The walk up stops at a thread's start, at a record already done, or at one on this same
        // path, which is a loop. No record is walked twice, so the work grows evenly with the
        // number of messages.
        while (p && state[size_t(p)] == 0) {
            state[size_t(p)] = 1;
            path.push_back(p);
            p = m_records[size_t(p - 1)].parent;
        }
        if (p && state[size_t(p)] == 1) {
            // The path may lead into the loop from outside, so only the part from p on is
            // searched. With 3 answering 7, and 7 and 5 answering each other, the path is 3, 7, 5
            // and p is 7: record 5 loses its parent, and 3 stays under 7.
            const auto loopStart = std::find(path.begin(), path.end(), p);
            const int first = *std::min_element(loopStart, path.end());
            m_records[size_t(first - 1)].parent = 0;
        }
        for (const int q : path)
            state[size_t(q)] = 2;
    }
    state = {};

    // Each message's replies in index order: a record's first reply stands
    // in its root and its next sibling in its orderAt until the walk below
    // sets them, which reads both before it overwrites them.
    for (Record& record : m_records) {
        record.root = 0;
        record.orderAt = 0;
    }
    // Going backwards and putting each reply at the front leaves the chain in rising order: for
    // replies 4 and 9 to record 2, 9 is put in first, then 4 in front of it.
    for (int r = n; r >= 1; --r) {
        if (const int parent = m_records[size_t(r - 1)].parent) {
            m_records[size_t(r - 1)].orderAt = m_records[size_t(parent - 1)].root;
            m_records[size_t(parent - 1)].root = r;
        }
    }
    m_order.clear();
    m_order.reserve(size_t(n));
    // The walk keeps its own stack, so a very long chain of replies cannot use up the call stack.
    std::vector<int> stack;
    // Threads come in the index order of their first messages. Since the loops are cut, each
    // record hangs under one of these starts and is placed exactly once.
    for (int r = 1; r <= n; ++r) {
        if (m_records[size_t(r - 1)].parent)
            continue;
        stack.push_back(r);
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            Record& record = m_records[size_t(q - 1)];
            // Pushed last to first, so that the first reply comes out first.
            const size_t mark = stack.size();
            for (int c = record.root; c; c = m_records[size_t(c - 1)].orderAt)
                stack.push_back(c);
            std::reverse(stack.begin() + qsizetype(mark), stack.end());
            record.root = r;
            // A parent leaves the stack before its replies go on it, so its depth is already final
            // here. The depth stops at 65535, the most its 16 bits hold.
            record.depth =
                record.parent
                    ? quint16(std::min(m_records[size_t(record.parent - 1)].depth + 1, 0xFFFF))
                    : 0;
            record.orderAt = int(m_order.size());
            m_order.push_back(q);
        }
    }
}

// A thread's records stand side by side in m_order, so a neighbour with another root means the
// thread has ended.
int MessageThreads::nextInThread(int r) const {
    const size_t next = size_t(at(r).orderAt) + 1;
    if (next >= m_order.size() || root(m_order[next]) != root(r))
        return 0;
    return m_order[next];
}

int MessageThreads::previousInThread(int r) const {
    const int previous = at(r).orderAt - 1;
    if (previous < 0 || root(m_order[size_t(previous)]) != root(r))
        return 0;
    return m_order[size_t(previous)];
}

QList<int> MessageThreads::threadOf(int r) const {
    QList<int> records;
    const int first = root(r);
    // The root is the first of its thread in the order, so the thread runs from its place until
    // the root changes.
    for (size_t o = size_t(at(first).orderAt); o < m_order.size() && root(m_order[o]) == first; ++o)
        records.append(m_order[o]);
    return records;
}

// Skips the rest of r's own thread, even unread messages in it, and does not start over from the
// top. What it returns is the first unread message after that, which need not be the start of its
// thread.
int MessageThreads::nextUnreadThread(int r, const std::function<bool(int)>& unread) const {
    const int current = root(r);
    size_t o = size_t(at(current).orderAt);
    while (o < m_order.size() && root(m_order[o]) == current)
        ++o;
    for (; o < m_order.size(); ++o) {
        if (unread(m_order[o]))
            return m_order[o];
    }
    return 0;
}

ThreadAnswers::ThreadAnswers(const MessageThreads& threads)
    : m_answered(size_t(threads.count()), -1), m_own(size_t(threads.count()), false) {
    for (int r = 1; r <= threads.count(); ++r) {
        if (const int parent = threads.parent(r)) {
            const qint64 number = threads.number(parent);
            // Numbers that fit 32 bits are kept in the array itself; a larger one is marked Large
            // there and stored in m_large under its record, so that the array needs four bytes a
            // message.
            if (number <= std::numeric_limits<qint32>::max()) {
                m_answered[size_t(r - 1)] = qint32(number);
            } else {
                m_answered[size_t(r - 1)] = Large;
                m_large.insert(r, number);
            }
        }
        m_own[size_t(r - 1)] = threads.answersOwn(r);
    }
}

std::optional<qint64> ThreadAnswers::answeredNumber(int r) const {
    // The range is tested first, as the array can only be read for a known record.
    if (r < 1 || r > count() || m_answered[size_t(r - 1)] == -1)
        return std::nullopt;
    if (m_answered[size_t(r - 1)] == Large)
        return m_large.value(r);
    return m_answered[size_t(r - 1)];
}

bool ThreadAnswers::answersOwn(int r) const {
    return r >= 1 && r <= count() && m_own[size_t(r - 1)];
}

qsizetype MessageThreads::memoryBytes() const {
    // Counts capacities rather than sizes, since space set aside but not yet filled takes memory
    // too.
    return qsizetype(sizeof(*this) + m_records.capacity() * sizeof(Record) +
                     m_textAt.capacity() * sizeof(TextAt) + m_order.capacity() * sizeof(int)) +
           m_texts.capacity();
}

FileValue<MessageThreads> sessionThreads(const OpenSession& session, const MessageIdTable& ids,
                                         const SentMessageIds* own, MessageThreads::Texts texts) {
    const MessageFileView file(session.messageFilePath());
    if (!file.opened() || !file.ok())
        return FileValue<MessageThreads>::failed(
            QStringLiteral("Viestitiedostoa %1 ei voi lukea.")
                .arg(QFileInfo(session.messageFilePath()).fileName()));
    const MessageIndex& index = session.index();
    MessageThreads threads(texts);
    threads.reserve(index.MessageCount);
    // A message whose bytes cannot be read is still added, with empty fields, so that record n
    // stays message n of the index.
    for (int n = 1; n <= index.MessageCount; ++n) {
        const qint64 start = index.position(n);
        const QByteArray message = file.message(index, n);
        // A message without its 0x02 has an empty header, as the reader shows it.
        const QByteArrayView header = messageHeaderView(message);
        ThreadSource source;
        const qsizetype lineEnd = header.indexOf(LineEnd);
        const HeaderLineFields line =
            headerLineFields(lineEnd < 0 ? header : header.first(lineEnd));
        source.number = line.number;
        source.area = line.area;
        source.reference = line.reference;
        source.date = line.date;
        source.time = line.time;
        if (lineEnd >= 0) {
            const QByteArrayView rest = header.sliced(lineEnd + 2);
            const qsizetype addressEnd = rest.indexOf(LineEnd);
            const QByteArrayView address = addressEnd < 0 ? rest : rest.first(addressEnd);
            const qsizetype senderEnd = address.indexOf(SenderEnd);
            // Without the sender's end mark the whole address line is the sender and the recipient
            // stays empty.
            source.sender = senderEnd < 0 ? address : address.first(senderEnd);
            if (senderEnd >= 0) {
                const qsizetype arrow = address.indexOf(AddressArrow);
                source.recipient = arrow < 0 ? QByteArrayView() : address.sliced(arrow + 4);
            }
            if (addressEnd >= 0) {
                QByteArrayView subject = rest.sliced(addressEnd + 2);
                if (subject.startsWith(SubjectLabel))
                    subject = subject.sliced(SubjectLabel.size());
                source.subject = subject;
            }
        }
        // The table is keyed by the message's start position in the file, not by its record
        // number.
        const auto found = ids.constFind(start);
        if (found != ids.constEnd()) {
            source.messageId = found->messageId;
            source.inReplyTo = found->inReplyTo;
            source.utf8 = found->utf8;
        }
        // The texts in source point into the block held by file, which the next message call may
        // replace, so add has to copy them before the loop goes on.
        threads.add(source);
    }
    threads.link(own);
    return FileValue<MessageThreads>::of(std::move(threads));
}

} // namespace palvex

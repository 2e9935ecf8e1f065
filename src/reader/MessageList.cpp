/*
 * Builds the rows of the message list and keeps the list's choices in the settings. Each record is
 * first tested against the area, the filter and the search. Thread order then gives each row a
 * depth from its nearest listed ancestor, while the other orders collect the rows in index order
 * and sort them by one key. The search compares texts in the display set, but the sender and
 * subject orders compare the stored bytes.
 */
#include "MessageList.h"

#include "packet/IniFile.h"
#include "packet/SettingsNames.h"
#include "platform/Units.h"

#include <algorithm>

namespace palvex {

namespace {

// Takes off repeated prefixes one at a time, with the blanks around them: "Re: RE: Tapes" becomes
// "RE: Tapes", then "Tapes". A subject of nothing but prefixes ends up empty.
QByteArrayView withoutReplyPrefix(QByteArrayView subject) {
    for (;;) {
        subject = subject.trimmed();
        if (subject.size() < 3 || subject.first(3).compare("re:", Qt::CaseInsensitive) != 0)
            return subject;
        subject = subject.sliced(3);
    }
}

// The characters of the display set for each byte of the BBS's set: a
// field is made in one step into its own string.
class ShownText {
public:
    // Converts the 256 byte values once, in order, so that a byte's value is its place in the
    // table. This needs a conversion that gives exactly one QChar for each byte.
    explicit ShownText(const CharsetFlags& charset) {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        m_table = bbsTextToDisplay(charset, all);
    }
    // UTF-8 text goes round the table, since one of its characters may take several bytes. The
    // other texts are built in m_field, which is used again from call to call, so one object must
    // not serve two threads at once.
    bool contains(QByteArrayView field, const QString& part, bool utf8) {
        if (utf8)
            return QString::fromUtf8(field).contains(part, Qt::CaseInsensitive);
        m_field.resize(field.size());
        QChar* out = m_field.data();
        for (qsizetype i = 0; i < field.size(); ++i)
            out[i] = m_table[quint8(field[i])];
        return m_field.contains(part, Qt::CaseInsensitive);
    }

private:
    QString m_table;
    QString m_field;
};

} // namespace

bool toUser(const MessageThreads& threads, const MessageIndex& index, int r) {
    return (index.status(r) & StatusPersonal) || threads.answersOwn(r);
}

std::vector<MessageListRow> messageListRows(const MessageThreads& threads,
                                            const MessageIndex& index, const CharsetFlags& charset,
                                            const MessageListOptions& options) {
    // Record numbers above the smaller count are left out, so that a listed record can be looked
    // up in both the threads and the index.
    const int n = std::min(threads.count(), index.MessageCount);
    ShownText shown(charset);
    const QString search = options.search.trimmed();
    // The search comes last because it converts texts; the tests before it only compare numbers
    // and bits. The test of r against n comes first, since thread order may name records the index
    // does not have.
    const auto listed = [&](int r) {
        if (r > n || (options.area && threads.area(r) != *options.area))
            return false;
        if (options.filter == ListFilter::Unread &&
            (index.status(r) & (StatusRead | StatusReplied | StatusMoved | StatusDeleted)))
            return false;
        if (options.filter == ListFilter::ToUser && !toUser(threads, index, r))
            return false;
        const bool utf8 = threads.utf8(r);
        return search.isEmpty() || shown.contains(threads.sender(r), search, utf8) ||
               shown.contains(threads.recipient(r), search, utf8) ||
               shown.contains(threads.subject(r), search, utf8);
    };

    std::vector<MessageListRow> rows;
    rows.reserve(size_t(n));
    if (options.order == ListOrder::Threads) {
        // A row stands under the nearest message above it in its thread that
        // is listed too; one whose thread above it is not listed (another
        // area, read, not found) starts the thread in the list. Parents come
        // before their replies in thread order.
        std::vector<int> listedAbove(size_t(threads.count()) + 1, 0); // nearest listed parent
        std::vector<int> depth(size_t(threads.count()) + 1, -1);      // -1: not listed
        for (const int r : threads.threadOrder()) {
            const int p = threads.parent(r);
            // With a thread 1, 2, 3, each answering the one before, and 2 filtered out, depth[2]
            // is -1, so record 3 takes listedAbove[2], which is 1, and gets depth 1.
            const int above = !p ? 0 : depth[size_t(p)] >= 0 ? p : listedAbove[size_t(p)];
            // Set before the listed test, because the replies to a record that is not listed still
            // need to find what stands above it.
            listedAbove[size_t(r)] = above;
            if (!listed(r))
                continue;
            depth[size_t(r)] = above ? depth[size_t(above)] + 1 : 0;
            rows.push_back({r, depth[size_t(r)]});
        }
        return rows;
    }
    for (int r = 1; r <= n; ++r) {
        if (listed(r))
            rows.push_back({r, 0});
    }
    // The key gives a negative, zero or positive result, as compare does. A stable sort is needed
    // for equal keys to stay in index order.
    const auto byKey = [&](auto key) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const MessageListRow& a, const MessageListRow& b) {
                             return key(a.record, b.record) < 0;
                         });
    };
    switch (options.order) {
    case ListOrder::Date:
        byKey([&](int a, int b) {
            return threads.dateKey(a) < threads.dateKey(b)   ? -1
                   : threads.dateKey(a) > threads.dateKey(b) ? 1
                                                             : 0;
        });
        break;
    case ListOrder::Sender:
        byKey([&](int a, int b) {
            return threads.sender(a).trimmed().compare(threads.sender(b).trimmed(),
                                                       Qt::CaseInsensitive);
        });
        break;
    case ListOrder::Subject:
        byKey([&](int a, int b) {
            return withoutReplyPrefix(threads.subject(a))
                .compare(withoutReplyPrefix(threads.subject(b)), Qt::CaseInsensitive);
        });
        break;
    // Thread order has returned above; the case is here so that the switch names each value of the
    // enum.
    case ListOrder::Threads:
        break;
    }
    return rows;
}

ListChoices readListChoices(const IniSnapshot& settings, const QString& bbsName) {
    namespace Names = SettingsNames;
    ListChoices choices;
    const qint64 order = parseInteger(settings.value(bbsName, Names::ListSort));
    const qint64 filter = parseInteger(settings.value(bbsName, Names::ListFilter));
    // The settings hold the enum's number, so renumbering the enum would change what saved choices
    // mean. A number outside the range falls back to the default instead of becoming an invalid
    // enum value.
    choices.order = order >= 0 && order <= 3 ? ListOrder(order) : ListOrder::Threads;
    choices.filter = filter >= 0 && filter <= 2 ? ListFilter(filter) : ListFilter::All;
    choices.areaOnly = parseInteger(settings.value(bbsName, Names::ListAreaOnly)) != 0;
    return choices;
}

bool writeListChoices(IniFile& settings, const QString& bbsName, const ListChoices& choices) {
    namespace Names = SettingsNames;
    return settings.write(bbsName, {{Names::ListSort.name, numberText(qint64(choices.order))},
                                    {Names::ListFilter.name, numberText(qint64(choices.filter))},
                                    {Names::ListAreaOnly.name,
                                     choices.areaOnly ? Names::BoolTrue : Names::BoolFalse}});
}

} // namespace palvex

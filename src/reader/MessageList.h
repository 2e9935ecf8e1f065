#pragma once

#include "MessageThreads.h"
#include "packet/Charsets.h"
#include "packet/MessageIndex.h"

#include <QString>

#include <optional>
#include <vector>

namespace palvex {

class IniFile;
class IniSnapshot;

enum class ListOrder { Threads = 0, Date = 1, Sender = 2, Subject = 3 };
enum class ListFilter { All = 0, Unread = 1, ToUser = 2 };

// What the message list shows.
struct MessageListOptions {
    ListOrder order = ListOrder::Threads;
    ListFilter filter = ListFilter::All;
    std::optional<int> area; // the full number of the one area listed; none: all
    QString search;          // a part of the sender, recipient or subject, any case
};

struct MessageListRow {
    int record = 0;
    int depth = 0; // the listed messages above it in its thread; 0 in the other orders
    bool operator==(const MessageListRow&) const = default;
};

// Whether record r is addressed to the user: the user's name on its address
// line, or an answer to one of the user's own messages.
bool toUser(const MessageThreads& threads, const MessageIndex& index, int r);

// The rows of the list. In thread order each reply stands under the
// message it answers, or under the nearest one above that which is listed;
// a message with none listed above it (in another area, filtered out)
// starts its own thread in the list. The other orders are flat, and equal
// keys keep the index order. The search reads the texts in the display
// set, as the list shows them.
std::vector<MessageListRow> messageListRows(const MessageThreads& threads,
                                            const MessageIndex& index, const CharsetFlags& charset,
                                            const MessageListOptions& options);

// The choices the list keeps per BBS in its section of the settings file.
struct ListChoices {
    ListOrder order = ListOrder::Threads;
    ListFilter filter = ListFilter::All;
    bool areaOnly = false;
    bool operator==(const ListChoices&) const = default;
};
ListChoices readListChoices(const IniSnapshot& settings, const QString& bbsName);
[[nodiscard]] bool writeListChoices(IniFile& settings, const QString& bbsName,
                                    const ListChoices& choices);

} // namespace palvex

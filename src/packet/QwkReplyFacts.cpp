/*
 * Gathers what a stored session tells about its packet for use in replies: which extra files it
 * had, what the door and the areas allow, and which message ids and polls can be referred to. Ids
 * are stored by position in the message file, so they are matched to area and number by parsing
 * the header found at each position. A vote's target is looked up among the polls first and then
 * among the ordinary message ids.
 */
#include "QwkReplyFacts.h"

#include "CastVotes.h"
#include "MessageIds.h"
#include "OmenMessageFile.h"
#include "QwkVotingFile.h"
#include "SessionFileNames.h"
#include "SessionRights.h"
#include "platform/Files.h"

#include <algorithm>

namespace palvex {

QHash<MessageKey, QByteArray> messageIdsByNumber(const QByteArray& messageFile,
                                                 const QHash<qint64, QByteArray>& idsByPosition) {
    QHash<MessageKey, QByteArray> ids;
    QSet<MessageKey> shared;
    for (auto it = idsByPosition.cbegin(); it != idsByPosition.cend(); ++it) {
        // Positions count from 1: position 2 means the "#" at index 1 with MessageStart at index
        // 0. Anything below index 1 is refused because the byte before is read too, and a position
        // that does not hit a message start is skipped.
        const qint64 at = it.key() - 1; // the "#"
        if (it.value().isEmpty() || at < 1 || at >= messageFile.size() || messageFile[at] != '#' ||
            messageFile[at - 1] != MessageStart)
            continue;
        const qsizetype lineEnd = messageFile.indexOf(LineEnd.toByteArray(), at);
        const MessageHeader header =
            parseHeader(messageFile.mid(at, lineEnd < 0 ? -1 : lineEnd - at));
        const MessageKey key{header.MessageArea, header.MessageNumber};
        if (ids.contains(key))
            shared.insert(key);
        ids.insert(key, it.value());
    }
    // A number borne by two messages cannot tell which is meant, so it gets no id at all. Removal
    // waits until the loop is done; otherwise a third message with the same number would put the
    // key back.
    for (const MessageKey& key : shared)
        ids.remove(key);
    return ids;
}

QwkReplyFacts readQwkReplyFacts(const QString& baseDir, const QString& sessionId) {
    QwkReplyFacts facts;
    // The conversion keeps the message ids of every packet with HEADERS.DAT
    // and the polls and votes of every packet with VOTING.DAT, even when
    // there are none.
    facts.headersFile = fileExistsIn(baseDir, messageIdsFileName(sessionId));
    facts.votingFile = fileExistsIn(baseDir, votesFileName(sessionId));
    const SessionRights rights = readSessionRights(baseDir, sessionId);
    if (rights.hasDoorId) {
        facts.mixedCase = rights.door.mixedCase;
        facts.controlName = rights.door.controlName;
        for (const QByteArray& type : rights.door.controlTypes) {
            facts.controlAdd = facts.controlAdd || type.toUpper() == "ADD";
            facts.controlDrop = facts.controlDrop || type.toUpper() == "DROP";
        }
    }
    if (rights.hasRights) {
        // Set even when the area list is empty, so empty sets can be told from missing rights. An
        // area may be forced without being selected, as the two tests are independent.
        facts.areaRights = true;
        for (const AreaRights& area : rights.rights.areas) {
            if (area.selected())
                facts.subscribed.insert(area.conference);
            if (area.has('F'))
                facts.forced.insert(area.conference);
        }
    }
    return facts;
}

QHash<MessageKey, QByteArray> sessionMessageIds(const QString& baseDir, const QString& sessionId) {
    const MessageIdTable table = readMessageIds(baseDir, sessionId);
    // An empty table returns before the message file is read.
    if (table.isEmpty())
        return {};
    QHash<qint64, QByteArray> byPosition;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        byPosition.insert(it.key(), it.value().messageId);
    return messageIdsByNumber(readFoundFile(baseDir, messageFileName(sessionId)), byPosition);
}

std::optional<VoteTarget> voteTarget(const QString& baseDir, const QString& sessionId, int place,
                                     qint64 position) {
    // A poll is a message of the session whose entry in the polls file
    // says so; its answers are there too.
    const QByteArray placeName = QByteArray::number(place);
    for (const PacketIniSection& section :
         readPacketIniSections(readFoundFile(baseDir, votesFileName(sessionId)))) {
        // Names are compared as text, so a section "07" does not match place 7.
        if (section.name != placeName || section.value("Poll").toLower() != "true")
            continue;
        VoteTarget poll;
        poll.poll = true;
        poll.messageId = section.value("Message-ID");
        bool found = true;
        // Answers are numbered from 0 and end at the first gap: with PollAnswer0 and PollAnswer2
        // only the first is taken.
        for (int n = 0; found && n < MaxBallotAnswers; ++n) {
            const QByteArray answer = section.value("PollAnswer" + QByteArray::number(n), &found);
            if (found)
                poll.answers << answer;
        }
        bool ok = false;
        const int most = section.value("MaxVotes").toInt(&ok);
        // A missing, unreadable, zero or negative MaxVotes counts as 1, and a larger one is capped
        // at MaxBallotAnswers.
        poll.maxVotes = std::clamp(ok && most > 0 ? most : 1, 1, MaxBallotAnswers);
        // A poll without an id or answers gives no target; it does not fall through to the
        // ordinary message lookup below.
        if (poll.messageId.isEmpty() || poll.answers.isEmpty())
            return std::nullopt;
        return poll;
    }
    const QByteArray id = readMessageIds(baseDir, sessionId).value(position).messageId;
    if (id.isEmpty())
        return std::nullopt;
    VoteTarget target;
    target.messageId = id;
    return target;
}

} // namespace palvex

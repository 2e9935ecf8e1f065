/*
 * Works out which conferences to add or drop and queues one control message for each as a reply.
 * areaConference() turns table positions into conference numbers, areaChanges() compares them with
 * the subscriptions, and writeAreaControlMessages() replaces the control messages already queued
 * with a new set.
 */
#include "AreaControl.h"

#include "ReplyFiles.h"
#include "ReplyRecord.h"

#include <algorithm>

namespace palvex {

int areaConference(const AreaSelection& selection, int i) {
    if (i < 0 || i >= selection.areas().size())
        return -1;
    bool ok = false;
    // Area numbers are text with a leading blank, so " 12" gives 12. A negative number or one
    // above MaxReplyArea also gives -1.
    const int number = selection.areas()[i].number.trimmed().toInt(&ok);
    return ok && number >= 0 && number <= MaxReplyArea ? number : -1;
}

QList<AreaChange> areaChanges(const AreaSelection& selection, const QSet<int>& subscribed) {
    // Areas without a usable number are left out, and areas sharing a number count once. With 3
    // and 7 chosen and 3 and 5 subscribed, the result is DROP 5, ADD 7.
    QSet<int> chosen;
    for (int i : selection.chosen()) {
        const int conference = areaConference(selection, i);
        if (conference >= 0)
            chosen.insert(conference);
    }
    QList<AreaChange> changes;
    for (int conference : chosen) {
        if (!subscribed.contains(conference))
            changes.append({conference, true});
    }
    for (int conference : subscribed) {
        if (!chosen.contains(conference))
            changes.append({conference, false});
    }
    // QSet iterates in no fixed order, so without the sort the messages could come out in a
    // different order on each run.
    std::sort(changes.begin(), changes.end(),
              [](const AreaChange& a, const AreaChange& b) { return a.conference < b.conference; });
    return changes;
}

bool isAreaControlMessage(const ReplyRecord& record, const QByteArray& controlName) {
    return !record.isOrder() && record.addressee.toUpper() == controlName.toUpper() &&
           (record.subject.toUpper() == AddControl || record.subject.toUpper() == DropControl);
}

FileValue<int> writeAreaControlMessages(const QString& baseDir, const QString& sessionId,
                                        const QByteArray& controlName,
                                        const QList<AreaChange>& changes) {
    const ReplyFiles replies(baseDir, sessionId);
    const FileValue<QList<ReplySlot>> records = replies.records();
    if (!records.ok())
        return FileValue<int>::failed(records.error);
    // The loop walks the list read before the first deletion, so it needs remove() to leave later
    // positions unchanged. Empty slots are passed over.
    for (qsizetype r = 0; r < records.value.size(); ++r) {
        const ReplySlot& slot = records.value[r];
        if (slot && isAreaControlMessage(*slot, controlName)) {
            const ReplyFiles::Deletion removed = replies.remove(int(r));
            if (!removed.result.ok())
                return FileValue<int>::failed(removed.result.error);
        }
    }
    int written = 0;
    for (const AreaChange& change : changes) {
        ReplyRecord record;
        record.kind = ReplyRecord::PublicMessage;
        record.area = change.conference;
        record.addressee = controlName;
        record.subject = change.add ? AddControl : DropControl;
        const FileValue<int> saved = replies.save(record, QByteArray(), -1, false);
        // A failure stops at once; deletions and messages already made stay as they are.
        if (!saved.ok())
            return FileValue<int>::failed(saved.error);
        ++written;
    }
    return FileValue<int>::of(written);
}

} // namespace palvex

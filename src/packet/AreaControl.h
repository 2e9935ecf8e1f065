#pragma once

#include "AreaSelection.h"
#include "ReplyRecord.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace palvex {

// Remote area selection by control messages, for a QWK door that takes
// them (DOOR.ID: CONTROLNAME and CONTROLTYPE = ADD / DROP): each area the
// user adds or drops becomes one message to the control name, subject
// "ADD" or "DROP", in the conference concerned. The door compares nothing:
// the changes are found against the subscriptions of TOREADER.EXT.

inline const QByteArray AddControl = "ADD";
inline const QByteArray DropControl = "DROP";

struct AreaChange {
    int conference = 0;
    bool add = false;
    friend bool operator==(const AreaChange&, const AreaChange&) = default;
};

// The conference number of area i of the table; -1 when its number text is
// no number.
int areaConference(const AreaSelection& selection, int i);

// The changes from subscribed to the chosen areas of selection, in
// conference order: ADD for a chosen area not subscribed, DROP for a
// subscribed area no longer chosen.
QList<AreaChange> areaChanges(const AreaSelection& selection, const QSet<int>& subscribed);

// True when a control message of an earlier selection: to controlName,
// subject ADD or DROP.
bool isAreaControlMessage(const ReplyRecord& record, const QByteArray& controlName);

// Writes the changes as replies of the session: the control messages of an
// earlier selection go first, so that only the last choice is sent. The
// value is the number of messages written.
FileValue<int> writeAreaControlMessages(const QString& baseDir, const QString& sessionId,
                                        const QByteArray& controlName,
                                        const QList<AreaChange>& changes);

} // namespace palvex

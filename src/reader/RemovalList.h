#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex {

// What the skip and trash lists share.

// The entry proposed from a subject or sender line: the text after its
// first ": " (the "Subj: " of a subject line goes), or the line whole.
QByteArray removalCandidate(const QByteArray& line);

// What became of adding an entry.
struct ListAddition {
    enum Outcome { Added, AlreadyListed, TooLong, Failed };
    Outcome outcome = Added;
    QString error; // Failed: the message to show
};

// A list of the session's BBS that the user edits in the reader's removal
// dialogs. Entries are given and returned in the display set.
class RemovalList {
public:
    virtual ~RemovalList() = default;
    virtual bool exists() const = 0;
    virtual FileValue<QList<QByteArray>> entries() const = 0;
    virtual ListAddition add(const QByteArray& entry) const = 0;
    // Removes entry k; the file goes with its last entry.
    virtual FileResult remove(int k) const = 0;
    // Deletes the whole list.
    virtual FileResult removeAll() const = 0;
};

// A list file read whole; a missing file reads as empty.
FileValue<QByteArray> readListFile(const QString& path);
// Deletes a list file when it exists.
FileResult deleteListFile(const QString& path);

// The box for a candidate that is already an entry.
QString alreadyListedText(const QString& candidate);

} // namespace palvex

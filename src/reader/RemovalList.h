#pragma once

#include "packet/ProgramState.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex {

// What the skip and trash lists share.

// The entry proposed from a subject or sender line: the text after its
// first ": " (the "Subj: " of a subject line goes), or the line whole.
QByteArray removalCandidate(const QByteArray& line);

// What became of adding an entry; error: the message to show when it Failed.
struct [[nodiscard]] ListAddition : FileResult {
    enum Outcome { Added, AlreadyListed, TooLong, Failed };
    Outcome outcome = Added;
};

// A list of the session's BBS that the user edits in the reader's removal
// dialogs. Entries are given and returned in the display set; the file
// holds them in the BBS's set. Every operation reads the file anew and
// writes it back whole. Each list gives its file and its format.
class RemovalList {
public:
    RemovalList(QString baseDir, QString sessionId, CharsetFlags charset);
    virtual ~RemovalList() = default;

    QString path() const;
    bool exists() const;
    // Every entry of the file, however many.
    FileValue<QList<QByteArray>> entries() const;
    // Refuses an entry that is already listed (the whole entry, letter case
    // as typed) and one longer than the list's limit.
    ListAddition add(const QByteArray& entry) const;
    // Removes entry k; the file goes with its last entry.
    FileResult remove(int k) const;
    // Deletes the whole list.
    FileResult removeAll() const;

protected:
    virtual QString fileName(const QString& sessionId) const = 0;
    // The entries of a whole file, and the file of entries, in the BBS's set.
    virtual QList<QByteArray> decode(const QByteArray& file) const = 0;
    virtual QByteArray encode(const QList<QByteArray>& entries) const = 0;
    // The longest entry the file can hold; 0: no limit.
    virtual qsizetype maxLength() const { return 0; }

private:
    FileValue<QList<QByteArray>> stored() const; // in the BBS's set
    FileResult store(const QList<QByteArray>& entries) const;

    QString m_baseDir;
    QString m_sessionId;
    CharsetFlags m_charset;
};

// The box for a candidate that is already an entry.
QString alreadyListedText(const QString& candidate);

} // namespace palvex

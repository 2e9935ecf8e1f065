#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace palvex {

// "Tiedostoa NAME ei voitu kirjoittaa." for the file at path.
QString cannotWriteText(const QString& path);

// Writes a file that is read whole and written back whole: through
// QSaveFile, so that a failure leaves the old file as it was.
FileResult writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for a file written in pieces: writer writes the whole content to
// the device it is given and returns false when a write failed. The device
// is unbuffered, so every failed write, a full disk included, shows at once.
using WholeFileWriter = std::function<bool(QIODevice& out)>;
FileResult writeWholeFile(const QString& path, const WholeFileWriter& writer);

// Several files replaced together: each is first written under a temporary
// name beside its target, and only when every one of them was written are
// they renamed into place. When a rename fails, the targets already
// replaced get their old contents back. Whatever was not committed is
// removed when the transaction ends, and the old files stay.
class FileTransaction {
public:
    FileTransaction() = default;
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;
    ~FileTransaction();

    // The temporary path for target (a full path), for a caller that writes
    // the file itself, in pieces. Asking again for a target gives the same
    // path. A file that is never written there fails the commit.
    QString stage(const QString& target);
    // Writes bytes for target under its temporary name.
    FileResult write(const QString& target, const QByteArray& bytes);
    // Copies source for target under its temporary name, keeping the
    // modification time of source.
    FileResult copy(const QString& source, const QString& target);

    // Renames every staged file over its target. Refused, with nothing
    // renamed, after a failed write or copy; the message names the file.
    FileResult commit();
    // Removes the temporary files; the targets stay as they were.
    void cancel();

private:
    struct Entry {
        QString temp;
        QString target;
        bool hadOld = false;
    };
    void rollBack(qsizetype replaced);

    QList<Entry> m_entries;
    QString m_failure;
};

} // namespace palvex

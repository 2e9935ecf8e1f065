#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex {

// The outcome of writing files: the Finnish message to show when it
// failed, empty when it succeeded.
struct [[nodiscard]] WriteResult {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// "Tiedostoa NAME ei voitu kirjoittaa." for the file at path.
QString cannotWriteText(const QString& path);

// Writes a file that is read whole and written back whole: through
// QSaveFile, so that a failure leaves the old file as it was.
[[nodiscard]] WriteResult writeWholeFile(const QString& path, const QByteArray& bytes);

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
    [[nodiscard]] WriteResult write(const QString& target, const QByteArray& bytes);
    // Copies source for target under its temporary name, keeping the
    // modification time of source.
    [[nodiscard]] WriteResult copy(const QString& source, const QString& target);

    // Renames every staged file over its target. Refused, with nothing
    // renamed, after a failed write or copy; the message names the file.
    [[nodiscard]] WriteResult commit();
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

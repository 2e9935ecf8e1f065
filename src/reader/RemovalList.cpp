/*
 * Edits a list kept in one file, holding no entries in memory between calls. The private stored()
 * and store() handle entries in the BBS's set, with the subclass supplying the file name and the
 * format through decode and encode. The public entries() and add() convert between that set and
 * the display set on top of them. File errors travel back as results with a message for the user.
 */
#include "RemovalList.h"

#include "packet/Charsets.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace palvex {

// "Subj: Re: hello" has its first ": " at 4, so the text from 6 on, "Re: hello", is returned with
// its own colon kept.
QByteArray removalCandidate(const QByteArray& line) {
    const qsizetype colon = line.indexOf(": ");
    return colon < 0 ? line : line.mid(colon + 2);
}

namespace {

// A list file read whole; a missing file reads as empty.
FileValue<QByteArray> readListFile(const QString& path) {
    if (!fileExists(path))
        return FileValue<QByteArray>::of({});
    QFile file(path);
    const auto failed = [&] {
        return FileValue<QByteArray>::failed(
            QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QFileInfo(path).fileName()));
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed();
    QByteArray bytes = file.readAll();
    // readAll() reports no failure itself. Without this check a read that broke off would pass for
    // a shorter list, and the next store would write that back over the full one.
    if (file.error() != QFileDevice::NoError)
        return failed();
    return FileValue<QByteArray>::of(std::move(bytes));
}

// A file that is already gone counts as deleted, so clearing an absent list succeeds.
FileResult deleteListFile(const QString& path) {
    if (fileExists(path) && !deleteFile(path))
        return {QStringLiteral("Tiedostoa %1 ei voitu poistaa.").arg(QFileInfo(path).fileName())};
    return {};
}

} // namespace

RemovalList::RemovalList(QString baseDir, QString sessionId, CharsetFlags charset)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)), m_charset(charset) {}

QString RemovalList::path() const {
    return resolvePath(m_baseDir, fileName(m_sessionId));
}

bool RemovalList::exists() const {
    return fileExists(path());
}

FileValue<QList<QByteArray>> RemovalList::stored() const {
    const FileValue<QByteArray> read = readListFile(path());
    if (!read.ok())
        return FileValue<QList<QByteArray>>::failed(read.error);
    return FileValue<QList<QByteArray>>::of(decode(read.value));
}

FileValue<QList<QByteArray>> RemovalList::entries() const {
    FileValue<QList<QByteArray>> read = stored();
    for (QByteArray& entry : read.value)
        entry = fromBbsCharset(m_charset, entry);
    return read;
}

FileResult RemovalList::store(const QList<QByteArray>& entries) const {
    // An empty list is kept as no file at all, so exists() does not report a list with nothing in
    // it.
    if (entries.isEmpty())
        return deleteListFile(path());
    return writeWholeFile(path(), encode(entries));
}

ListAddition RemovalList::add(const QByteArray& entry) const {
    const FileValue<QList<QByteArray>> listed = entries();
    if (!listed.ok())
        return {{listed.error}, ListAddition::Failed};
    // This test comes before the length test, so a listed entry is reported as such whatever its
    // size.
    if (listed.value.contains(entry))
        return {{}, ListAddition::AlreadyListed};
    if (maxLength() > 0 && entry.size() > maxLength())
        return {{}, ListAddition::TooLong};
    // The old entries are taken in the BBS's set and written back without a trip through the
    // display set; only the new one is converted.
    QList<QByteArray> all = stored().value;
    all.append(toBbsCharset(m_charset, entry));
    if (const FileResult written = store(all); !written.ok())
        return {{written.error}, ListAddition::Failed};
    return {};
}

FileResult RemovalList::remove(int k) const {
    FileValue<QList<QByteArray>> read = stored();
    if (!read.ok())
        return read;
    // k counts from 0 in the order of entries(). An index outside the list, such as 3 with three
    // entries, leaves the file alone and still succeeds.
    if (k < 0 || k >= read.value.size())
        return {};
    read.value.removeAt(k);
    return store(read.value);
}

FileResult RemovalList::removeAll() const {
    return deleteListFile(path());
}

QString alreadyListedText(const QString& candidate) {
    return QLatin1Char('\'') + candidate + QLatin1Char('\'') +
           QStringLiteral(" on jo luettelossa.");
}

} // namespace palvex

#include "WholeFile.h"

#include "Files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace palvex {

namespace {

// The temporary and the backup name of a target: beside it, so that the
// rename stays on one file system, and with an extension that no pattern
// of the system's own files matches.
QString tempPathFor(const QString& target) {
    return target + QStringLiteral(".~uusi");
}
QString backupPathFor(const QString& target) {
    return target + QStringLiteral(".~vanha");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size();
}

} // namespace

QString cannotWriteText(const QString& path) {
    return QStringLiteral("Tiedostoa %1 ei voitu kirjoittaa.").arg(QFileInfo(path).fileName());
}

FileResult writeWholeFile(const QString& path, const QByteArray& bytes) {
    return writeWholeFile(path,
                          [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

FileResult writeWholeFile(const QString& path, const WholeFileWriter& writer) {
    // Unbuffered: a buffered QSaveFile loses the error of its last flush and
    // commits a cut file when the disk is full. An uncommitted QSaveFile
    // discards its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writer(file) || !file.commit())
        return {cannotWriteText(path)};
    return {};
}

FileTransaction::~FileTransaction() {
    cancel();
}

QString FileTransaction::stage(const QString& target) {
    for (const Entry& e : m_entries) {
        if (e.target == target)
            return e.temp;
    }
    const QString temp = tempPathFor(target);
    // A temporary left behind by an earlier run must not pass for this one's.
    QFile::remove(temp);
    m_entries.append({temp, target, false});
    return temp;
}

FileResult FileTransaction::write(const QString& target, const QByteArray& bytes) {
    if (!writeAll(stage(target), bytes)) {
        if (m_failure.isEmpty())
            m_failure = cannotWriteText(target);
        return {cannotWriteText(target)};
    }
    return {};
}

FileResult FileTransaction::copy(const QString& source, const QString& target) {
    if (!copyFileKeepTime(source, stage(target))) {
        if (m_failure.isEmpty())
            m_failure = cannotWriteText(target);
        return {cannotWriteText(target)};
    }
    return {};
}

FileResult FileTransaction::commit() {
    if (!m_failure.isEmpty())
        return {m_failure + QStringLiteral(" Vanhat tiedostot jätettiin ennalleen.")};
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        const QString backup = backupPathFor(e.target);
        QFile::remove(backup);
        e.hadOld = QFileInfo::exists(e.target);
        const bool moved = QFileInfo(e.temp).isFile() &&
                           (!e.hadOld || QFile::rename(e.target, backup)) &&
                           QFile::rename(e.temp, e.target);
        if (!moved) {
            if (e.hadOld && !QFileInfo::exists(e.target))
                QFile::rename(backup, e.target);
            rollBack(i);
            const QString error = cannotWriteText(e.target);
            cancel();
            return {error + QStringLiteral(" Vanhat tiedostot jätettiin ennalleen.")};
        }
    }
    for (const Entry& e : m_entries)
        QFile::remove(backupPathFor(e.target));
    m_entries.clear();
    return {};
}

void FileTransaction::rollBack(qsizetype replaced) {
    for (qsizetype i = 0; i < replaced; ++i) {
        const Entry& e = m_entries[i];
        QFile::remove(e.target);
        if (e.hadOld)
            QFile::rename(backupPathFor(e.target), e.target);
    }
}

void FileTransaction::cancel() {
    for (const Entry& e : m_entries)
        QFile::remove(e.temp);
    m_entries.clear();
    m_failure.clear();
}

} // namespace palvex

/*
 * Settles which file is opened for a packet given by path, copying it into the download directory
 * when needed. The cases are tried in order: no such directory, a packet already in it, a file of
 * that name there, and last a copy written to a temporary file and renamed. Failures carry a
 * Finnish text for the user.
 */
#include "PacketPlacement.h"

#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace palvex {

namespace {

// An empty result means the file could not be read, since even an empty file hashes to 32 bytes.
QByteArray contentsHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

bool sameContents(const QString& a, const QString& b) {
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    // Two unreadable files would give equal empty hashes, so a failed read counts as different and
    // placePacket answers NameTaken.
    const QByteArray first = contentsHash(a);
    return !first.isEmpty() && first == contentsHash(b);
}

PacketPlacement failed(const QString& error) {
    PacketPlacement placement;
    placement.error = error;
    return placement;
}

} // namespace

PacketPlacement placePacket(const QString& packetPath, const QString& downloadDir) {
    const QFileInfo packet(packetPath);
    const QString shownDir = QDir::toNativeSeparators(downloadDir);
    if (!directoryExists(downloadDir))
        return failed(
            QStringLiteral("Lataushakemistoa ") + shownDir +
            QStringLiteral(" ei ole. Valitse se kohdasta Alustukset ja Tulevat viestit."));
    PacketPlacement placement;
    // Canonical paths see through symbolic links; a packet in a subdirectory is not in place.
    if (packet.absoluteDir().canonicalPath() == QDir(downloadDir).canonicalPath()) {
        placement.outcome = PacketPlacement::Outcome::InPlace;
        placement.path = packet.absoluteFilePath();
        return placement;
    }
    const QString there = findPath(downloadDir, packet.fileName());
    if (!there.isEmpty()) {
        placement.path = there;
        placement.outcome = sameContents(packet.absoluteFilePath(), there)
                                ? PacketPlacement::Outcome::SameThere
                                : PacketPlacement::Outcome::NameTaken;
        return placement;
    }

    // The copy gets its name only once it is whole, and never over a file
    // that appeared meanwhile.
    const QString target = QDir(downloadDir).filePath(packet.fileName());
    const QString copyFailed = QStringLiteral("Viestipakettia ") +
                               QDir::toNativeSeparators(packet.absoluteFilePath()) +
                               QStringLiteral(" ei voitu kopioida lataushakemistoon ") + shownDir;
    // Made in the download directory itself, so the rename need not cross file systems. Until then
    // each failed return removes it.
    QTemporaryFile part(QDir(downloadDir).filePath(QStringLiteral(".palvex-kopio-XXXXXX")));
    QFile source(packet.absoluteFilePath());
    // source is not opened when part fails, so part.isOpen() tells whose error to report.
    if (!part.open() || !source.open(QIODevice::ReadOnly))
        return failed(copyFailed + QStringLiteral(": ") +
                      (part.isOpen() ? source.errorString() : part.errorString()));
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            return failed(copyFailed + QStringLiteral(": ") + source.errorString());
        if (part.write(block) != block.size())
            return failed(copyFailed + QStringLiteral(": ") + part.errorString());
    }
    if (!part.flush())
        return failed(copyFailed + QStringLiteral(": ") + part.errorString());
    // Set after the flush, as a later write would change the time again.
    part.setFileTime(packet.lastModified(), QFileDevice::FileModificationTime);
    // A read-only source of mode 0444 gives a copy of mode 0644.
    part.setPermissions(source.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    part.close();
    if (!QFile::exists(target) && part.rename(target)) {
        // Left on, this would delete the finished copy under its new name.
        part.setAutoRemove(false);
        placement.outcome = PacketPlacement::Outcome::Copied;
        placement.path = target;
        return placement;
    }
    return failed(copyFailed + QStringLiteral("."));
}

} // namespace palvex

#include "RemovalList.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

namespace palvex {

QByteArray removalCandidate(const QByteArray& line) {
    const qsizetype colon = line.indexOf(": ");
    return colon < 0 ? line : line.mid(colon + 2);
}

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
    if (file.error() != QFileDevice::NoError)
        return failed();
    return FileValue<QByteArray>::of(std::move(bytes));
}

FileResult deleteListFile(const QString& path) {
    if (fileExists(path) && !deleteFile(path))
        return {QStringLiteral("Tiedostoa %1 ei voitu poistaa.").arg(QFileInfo(path).fileName())};
    return {};
}

QString alreadyListedText(const QString& candidate) {
    return QLatin1Char('\'') + candidate + QLatin1Char('\'') +
           QStringLiteral(" on jo luettelossa.");
}

} // namespace palvex

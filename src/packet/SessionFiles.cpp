/*
 * Locates the files of a session, takes an unpacked OMEN packet into the working directory, and
 * removes a session's files. The take-over first sorts the entries of the work area into wanted
 * and left out, then checks that the packet is complete and readable, and only then touches the
 * working directory. Its moves are recorded one by one, so that a failure can be rolled back to
 * the state before the first. Removal works the other way: it goes on past a failure and reports
 * all the failed files together. Nothing is remembered between calls.
 */
#include "SessionFiles.h"

#include "SessionFileNames.h"
#include "SystemFile.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace palvex {

QString systemFilePath(const QString& baseDir, const QString& sessionId) {
    return resolvePath(baseDir, systemFileName(sessionId));
}

QString messageFilePath(const QString& baseDir, const QString& sessionId) {
    return resolvePath(baseDir, messageFileName(sessionId));
}

QString infoFilePath(const QString& baseDir, const QString& sessionId) {
    return resolvePath(baseDir, infoFileName(sessionId));
}

QString indexFilePath(const QString& baseDir, const QString& sessionId) {
    return resolvePath(baseDir, indexFileName(sessionId));
}

QString usersFilePath(const QString& baseDir, const QString& sessionId) {
    return resolvePath(baseDir, usersFileName(sessionId));
}

namespace {

// The backup and the moved flag are kept apart because a step can stop halfway, with the older
// file put aside and the new one not yet in its place.
struct Move {
    QString source; // in the work area
    QString target; // in the working directory
    QString backup; // where an older target was put aside; empty when none
    bool moved = false;
};

// Takes every move back: the new files return to the work area and the
// older ones to their places.
void undo(QList<Move>& moves) {
    // The new file has to leave the target before the backup returns, since QFile::rename does not
    // overwrite an existing file. Going backwards takes the latest step back first.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        if (it->moved)
            QFile::rename(it->target, it->source);
        if (!it->backup.isEmpty())
            QFile::rename(it->backup, it->target);
    }
}

// QFileInfo::isFile follows links, so a link to a regular file would pass without the second test.
bool isPlainFile(const QFileInfo& info) {
    return info.isFile() && !info.isSymLink();
}

} // namespace

PacketTakeOver takeOmenPacketFiles(const QString& workDir, const QString& baseDir,
                                   const QString& sessionId, const QString& packetName) {
    PacketTakeOver result;
    const QStringList wanted = omenPacketFiles(sessionId); // SYSTEM and NEWMSG first
    QStringList found(wanted.size()); // in the order of wanted; empty where the packet has none
    const QDir work(workDir);
    // Hidden and System are asked for so that dot files and broken links are listed too and end up
    // in leftOut.
    const QStringList entries = work.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        qsizetype match = -1;
        for (qsizetype i = 0; i < wanted.size() && match < 0; ++i) {
            // A place is filled once, by the first plain file in name order. If the work area
            // holds both NEWMSG12.TXT and newmsg12.txt, the second finds the place taken and is
            // left out. A directory with a wanted name does not fill the place.
            if (found[i].isEmpty() && entry.compare(wanted[i], Qt::CaseInsensitive) == 0)
                match = i;
        }
        if (match >= 0 && isPlainFile(QFileInfo(work.filePath(entry))))
            found[match] = entry;
        else
            result.leftOut << (QFileInfo(work.filePath(entry)).isDir() ? entry + QLatin1Char('/')
                                                                       : entry);
    }

    const auto missing = [&](const QString& name) {
        return QStringLiteral("Paketista ") + packetName +
               QStringLiteral(" ei purkautunut tiedostoa ") + name +
               QStringLiteral(". Paketti ei ole Omen-viestipaketti tai se on vahingoittunut.");
    };
    if (found[0].isEmpty()) {
        result.error = missing(wanted[0]);
        return result;
    }
    if (found[1].isEmpty()) {
        result.error = missing(wanted[1]);
        return result;
    }
    QFile system(work.filePath(found[0]));
    // The decoded content is not kept. Decoding here only makes sure that a damaged SYSTEM file is
    // refused while the older session is still untouched.
    if (!system.open(QIODevice::ReadOnly) || !decodeSystemFile(system.readAll())) {
        result.error = QStringLiteral("Paketin ") + packetName + QStringLiteral(" tiedosto ") +
                       found[0] + QStringLiteral(" on vahingoittunut. Pakettia ei avattu.");
        return result;
    }
    // Closed before the moves, because Windows does not rename a file that is open.
    system.close();

    // Older files are put aside in a directory beside the sessions, on the
    // same disk, so that every step is a rename that can be taken back.
    QTemporaryDir aside(QDir(baseDir).filePath(QStringLiteral(".palvex-vanhat-XXXXXX")));
    const auto failed = [&](const QString& name) {
        return QStringLiteral("Tiedostoa ") + name +
               QStringLiteral(" ei voitu siirtää työhakemistoon. Pakettia ") + packetName +
               QStringLiteral(" ei avattu, ja istunnot ovat ennallaan.");
    };
    // Nothing has been moved yet, so there is nothing to undo.
    if (!aside.isValid()) {
        result.error = failed(found[0]);
        return result;
    }
    QList<Move> moves;
    for (const QString& name : found) {
        if (name.isEmpty())
            continue;
        // An older file is found in any letter case, and the new file then takes over its path and
        // spelling.
        Move move{work.filePath(name), resolvePath(baseDir, name), QString(), false};
        const QFileInfo older(move.target);
        bool ok = true;
        // QFileInfo::exists is false for a link whose target is gone, so links are asked about
        // separately. A link to a directory may be put aside, as the rename moves the link and not
        // the directory.
        if (older.exists() || older.isSymLink()) {
            // A directory of that name is the user's, not a session file.
            ok = !older.isDir() || older.isSymLink();
            const QString backup = QDir(aside.path()).filePath(name);
            ok = ok && QFile::rename(move.target, backup);
            if (ok)
                move.backup = backup;
        }
        if (ok)
            move.moved = QFile::rename(move.source, move.target);
        // Recorded before the result is looked at, so that undo also sees the step that failed. If
        // the third file cannot be moved, its older file goes back first, then the second and
        // first moves are reversed.
        moves << move;
        if (!ok || !move.moved) {
            undo(moves);
            result.error = failed(name);
            return result;
        }
    }
    // On return the temporary directory is deleted together with the older files in it, which
    // makes the replacement final.
    return result;
}

QString leftOutLine(const QString& packetName, const QString& sessionId,
                    const QStringList& leftOut) {
    if (leftOut.isEmpty())
        return QString();
    // With 15 names the line shows 12 and ends in "ja 3 muuta"; with exactly 12 there is no count.
    constexpr int Shown = 12;
    QStringList names;
    for (const QString& name : leftOut.mid(0, Shown)) {
        QString shown = name;
        for (QChar& c : shown) {
            if (c.unicode() < 32 || c.unicode() == 127)
                c = QLatin1Char('?');
        }
        names << shown;
    }
    QString line = QStringLiteral("Paketista ") + packetName +
                   QStringLiteral(" jätettiin pois tiedostot, jotka eivät kuulu istuntoon ") +
                   sessionId + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    if (leftOut.size() > Shown)
        line += QStringLiteral(" ja %1 muuta").arg(leftOut.size() - Shown);
    return line + QLatin1Char('.');
}

FileResult removeSessionFiles(const SessionFileSet& set, const QString& baseDir,
                              const QString& downloadDir) {
    QStringList failed;
    // A failure is noted by file name alone and the removal continues, so one locked file does not
    // keep the rest.
    const auto remove = [&](const QString& path) {
        if (!deleteFile(path))
            failed << QFileInfo(path).fileName();
    };
    // Patterns go before names. For a deleted session this means that the reply texts go before
    // the packet files.
    const auto removeIn = [&](const QString& dir, const QStringList& patterns,
                              const QStringList& names) {
        for (const QString& pattern : patterns) {
            for (const QString& name : findFiles(dir, pattern))
                remove(QDir(dir).filePath(name));
        }
        for (const QString& name : names) {
            const QString path = findPath(dir, name);
            if (!path.isEmpty())
                remove(path);
        }
    };
    // Qt takes an empty path as the current directory, so without this test an unset download
    // directory would have files removed from there.
    if (!downloadDir.isEmpty() && directoryExists(downloadDir))
        removeIn(downloadDir, set.downloadPatterns, set.downloadNames);
    removeIn(baseDir, set.patterns, set.names);
    if (failed.isEmpty())
        return {};
    return {QStringLiteral("Istunnon tiedostoja ei voitu poistaa: ") +
            failed.join(QStringLiteral(", ")) + QLatin1Char('.')};
}

} // namespace palvex

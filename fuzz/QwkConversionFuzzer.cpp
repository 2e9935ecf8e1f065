// The conversion of an unpacked QWK packet into an OMEN session, then the
// reading of that session. Input: switches, control.dat, messages.dat and
// newfiles.dat (see FuzzInput.h). Switches: the set (two lowest bits' value
// mod 3), lower-case file names (16), a newfiles.dat even when empty (32).

#include "FuzzInput.h"
#include "SessionReading.h"
#include "packet/MessageIndex.h"
#include "packet/QwkConversion.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList sessionFilesOf(const QString& baseDir, const QString& id) {
    QStringList found;
    for (const QString& name :
         {systemFileName(id), messageFileName(id), infoFileName(id), newFilesFileName(id)}) {
        if (!findPath(baseDir, name).isEmpty())
            found << name;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 3);
    const bool lowerCase = parts.switches & 16;
    const bool withNewFiles = (parts.switches & 32) || !parts.file(2).isEmpty();

    Scratch scratch;
    const QString base = scratch.path();
    const QString qwk = scratch.filePath(QwkDirectoryName);
    QDir().mkdir(qwk);
    const auto name = [&](const QString& upper) {
        return QDir(qwk).filePath(lowerCase ? upper.toLower() : upper);
    };
    writeBytes(name(QwkControlFileName), parts.file(0));
    writeBytes(name(QwkMessagesFileName), parts.file(1));
    if (withNewFiles)
        writeBytes(name(QwkNewFilesFileName), parts.file(2));

    const QString id = makeQwkSessionId(base);
    if (id.isEmpty())
        return 0;
    require(isUsableSessionId(id), "the session id of a packet cannot name a file", id);

    const QwkConversionResult result = convertQwkPacket(base, id);
    require(entriesOf(qwk).isEmpty(), "the QWK work directory is not emptied",
            entriesOf(qwk).join(' '));
    const QStringList written = sessionFilesOf(base, id);
    if (!result.ok()) {
        require(written.isEmpty(), "a failed conversion leaves session files",
                written.join(' ') + QStringLiteral("\n") + result.error);
        require(entriesOf(base) == QStringList{QwkDirectoryName},
                "a failed conversion leaves files in the working directory",
                entriesOf(base).join(' '));
        return 0;
    }

    // Each converted message is one message of the session: no text or
    // header field may start a message of its own.
    const QString countIndex = scratch.filePath(QStringLiteral("count.zuv"));
    const FileResult built = buildIndex(messageFilePath(base, id), countIndex,
                                        charsetOfSwitches(parts.switches), FuzzUserName);
    require(built.ok(), "the converted message file cannot be indexed", built.error);
    const qint64 indexed = QFileInfo(countIndex).size() / IndexRecordSize;
    require(indexed == result.messageCount, "the session does not hold the converted messages",
            QStringLiteral("%1 converted, %2 in the index").arg(result.messageCount).arg(indexed));
    QFile::remove(countIndex);

    readSession(base, id, charsetOfSwitches(parts.switches));
    return 0;
}

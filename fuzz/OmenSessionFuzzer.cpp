// The reading of an OMEN session: the index built from the message file,
// loaded, the area list, every message through the reader. Input: switches,
// SYSTEM<id>.BBS, NEWMSG<id>.TXT, INFO<id>.BBS and an index of an earlier
// opening (see FuzzInput.h). Switches: the set (value mod 3), the earlier
// index used (16), lower-case file names (32).

#include "FuzzInput.h"
#include "SessionReading.h"
#include "packet/SessionFileNames.h"

#include <QDir>

using namespace palvex;
using namespace palvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 4);
    const bool earlierIndex = parts.switches & 16;
    const bool lowerCase = parts.switches & 32;
    const QString id = QStringLiteral("01");

    Scratch scratch;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        writeBytes(scratch.filePath(lowerCase ? name.toLower() : name), bytes);
    };
    write(systemFileName(id), parts.file(0));
    write(messageFileName(id), parts.file(1));
    if (!parts.file(2).isEmpty())
        write(infoFileName(id), parts.file(2));

    (void)readSession(scratch.path(), id, charsetOfSwitches(parts.switches),
                      earlierIndex ? std::optional<QByteArray>(parts.file(3)) : std::nullopt);
    return 0;
}

#include "SessionReading.h"

#include "packet/OpenSession.h"

#include "FuzzInput.h"
#include "packet/AreaTable.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/SessionFiles.h"
#include "packet/SessionList.h"
#include "reader/ReaderModel.h"

#include <QScopeGuard>

#include <algorithm>

namespace palvex::fuzz {

namespace {

// The reader on every message in index order and through its moves.
// Returns false when the reader found the index damaged.
bool readEveryMessage(ProgramState& state, OpenSession& session) {
    ReaderModel reader(state, session);
    // A damaged index goes as the reader window lets it go, after its notice.
    const auto removal = qScopeGuard([&reader] { reader.removeDamagedIndex(); });
    // No message file or no messages: nothing to read, nothing damaged.
    if (!reader.openSession())
        return true;
    (void)reader.caption();
    if (!reader.loadMessage(reader.CurrentMessage))
        return false;
    for (int n = 1; n <= reader.messageCount(); ++n) {
        if (!reader.loadMessage(n))
            return false;
    }
    reader.first();
    while (reader.isOpen() && reader.CurrentMessage < reader.messageCount()) {
        const int before = reader.CurrentMessage;
        reader.nextArea();
        if (reader.CurrentMessage == before)
            break;
    }
    reader.first();
    reader.nextToUser();
    // A few areas are enough: each search walks the whole index.
    const AreaList table = session.areas();
    const int areas = int(std::min<qsizetype>(table.size(), 32));
    for (int i = 0; i < areas && reader.isOpen(); ++i) {
        const AreaRecord& area = table[i];
        reader.findArea(area.name, area.number.trimmed().toInt());
    }
    const bool intact = reader.isOpen();
    reader.close();
    return intact;
}

} // namespace

CharsetFlags charsetOfSwitches(quint8 switches) {
    CharsetFlags flags;
    switch (switches % 3) {
    case 0:
        flags.set9 = true;
        break;
    case 1:
        flags.set8 = true;
        break;
    default:
        flags.set7 = true;
        break;
    }
    return flags;
}

void readSession(const QString& baseDir, const QString& sessionId, const CharsetFlags& charset,
                 const std::optional<QByteArray>& earlierIndex) {
    (void)listSessions(baseDir);
    ProgramState state;
    state.BaseDir = baseDir;
    state.User.name = FuzzUserName;
    const QString systemFile = systemFilePath(baseDir, sessionId);

    const SessionIndexLoad session =
        openSessionIndex(baseDir, sessionId, readBbsName(systemFile), charset, state.User.name);
    if (session.failed)
        return;
    const AreaListLoad areas = loadAreaList(systemFile, charset);
    if (!areas.error.isEmpty())
        return;
    const QString bbsName = areas.bbsName;
    const SessionBbs bbs{bbsName, systemFile, charset, false};

    const bool fresh = session.rebuilt;
    OpenSession open(baseDir, sessionId, session.index, areas.areas, bbs);
    const bool intact = readEveryMessage(state, open);
    require(
        intact || !fresh, "a freshly built index does not fit its message file",
        QStringLiteral("session %1 of %2 messages").arg(sessionId).arg(session.index.MessageCount));

    if (!earlierIndex)
        return;
    writeBytes(indexFilePath(baseDir, sessionId), *earlierIndex);
    const SessionIndexLoad again =
        openSessionIndex(baseDir, sessionId, bbsName, charset, FuzzUserName);
    if (again.failed)
        return;
    OpenSession reopened(baseDir, sessionId, again.index, areas.areas, bbs);
    readEveryMessage(state, reopened);
}

} // namespace palvex::fuzz

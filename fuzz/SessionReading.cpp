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
#include <optional>

namespace palvex::fuzz {

namespace {

// A byte of a message text as the reader's pane shows it in the set:
// the 7-bit set's six brackets are the Scandinavian letters, the PC set
// shows its upper half by code page 437, 26 as an arrow and 30 and 31 as
// the triangles up and down, ISO bytes are Latin-1.
QChar shownByte(const CharsetFlags& charset, quint8 byte) {
    if (charset.set7) {
        static const char from[] = "[\\]{|}";
        static const char16_t to[] = u"ÄÖÅäöå";
        for (int i = 0; i < 6; ++i)
            if (byte == quint8(from[i]))
                return QChar(to[i]);
    }
    if (charset.set8) {
        static const char16_t upper[] =
            u"⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
            u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
        static_assert(sizeof upper / sizeof upper[0] == 129 + 1);
        if (byte >= 0x7F)
            return QChar(upper[byte - 0x7F]);
        if (byte == 26)
            return QChar(u'→');
        if (byte == 0x1E)
            return QChar(u'▲');
        if (byte == 0x1F)
            return QChar(u'▼');
    }
    return QChar(byte);
}

// The bytes of the message whose "#" stands at 1-based position in the
// file, up to next (the next message's position, or the file's size). A
// view: the passes over every message of every input would copy each
// message twice.
QByteArrayView storedText(const QByteArray& file, qint64 position, qint64 next) {
    const qint64 from = std::clamp<qint64>(position - 1, 0, file.size());
    const qint64 to = std::clamp<qint64>(next - 1, from, file.size());
    return QByteArrayView(file).sliced(from, to - from);
}

// The body of a message's bytes: after the first 0x02 up to the first
// 0x03. None when the message has not both in that order.
std::optional<QByteArrayView> storedBody(QByteArrayView text) {
    const qsizetype headerEnd = text.indexOf('\x02');
    const qsizetype textEnd = text.indexOf('\x03');
    if (headerEnd < 0 || textEnd < headerEnd)
        return std::nullopt;
    return text.sliced(headerEnd + 1, textEnd - headerEnd - 1);
}

// The reader on every message in index order and through its moves.
// Returns false when the reader found the index damaged. With the
// message file's bytes, each message's body must show as its bytes do
// through the set's table.
bool readEveryMessage(ProgramState& state, OpenSession& session,
                      const QByteArray* fileBytes = nullptr) {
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
        if (!fileBytes)
            continue;
        const MessageIndex& index = session.index();
        const qint64 position = index.position(n);
        // The last message ends before the file's last byte, its end mark.
        const qint64 next = n < index.MessageCount ? index.position(n + 1) : fileBytes->size();
        const QByteArrayView text = storedText(*fileBytes, position, next);
        const std::optional<QByteArrayView> body = storedBody(text);
        // A MIME text is shown decoded.
        if (!body || text.contains("Mime-Version"))
            continue;
        QString expected;
        expected.reserve(body->size());
        for (const char c : *body)
            expected += shownByte(session.charset(), quint8(c));
        require(reader.message().BodyText == expected,
                "the reader does not show a message's bytes through the set", [&] {
                    return QStringLiteral("message %1\nstored: %2\nshown:  %3")
                        .arg(n)
                        .arg(printable(expected), printable(reader.message().BodyText));
                });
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

int readSession(const QString& baseDir, const QString& sessionId, const CharsetFlags& charset,
                const std::optional<QByteArray>& earlierIndex) {
    (void)listSessions(baseDir);
    ProgramState state;
    state.BaseDir = baseDir;
    state.User.name = FuzzUserName;
    const QString systemFile = systemFilePath(baseDir, sessionId);

    const SessionIndexLoad session =
        openSessionIndex(baseDir, sessionId, readBbsName(systemFile), charset, state.User.name);
    if (session.failed)
        return -1;
    const AreaListLoad areas = loadAreaList(systemFile, charset);
    if (!areas.error.isEmpty())
        return -1;
    const QString bbsName = areas.bbsName;
    const SessionBbs bbs{bbsName, systemFile, charset, false};

    const bool fresh = session.rebuilt;
    OpenSession open(baseDir, sessionId, session.index, areas.areas, bbs);
    const QByteArray fileBytes =
        fresh ? readBytes(messageFilePath(baseDir, sessionId)) : QByteArray();
    const bool intact = readEveryMessage(state, open, fresh ? &fileBytes : nullptr);
    require(intact || !fresh, "a freshly built index does not fit its message file", [&] {
        return QStringLiteral("session %1 of %2 messages")
            .arg(sessionId)
            .arg(session.index.MessageCount);
    });

    const int count = session.index.MessageCount;
    if (!earlierIndex)
        return count;
    writeBytes(indexFilePath(baseDir, sessionId), *earlierIndex);
    const SessionIndexLoad again =
        openSessionIndex(baseDir, sessionId, bbsName, charset, FuzzUserName);
    if (again.failed)
        return count;
    OpenSession reopened(baseDir, sessionId, again.index, areas.areas, bbs);
    readEveryMessage(state, reopened);
    return count;
}

} // namespace palvex::fuzz

#pragma once

#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "support/PacketBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace palvex::test {

// A session written by the packet builder into a temporary working
// directory, with its index built, the program state and the values the
// session command hands to the session's OpenSession.
struct ReaderSession {
    QTemporaryDir dir;
    ProgramState state;
    QString sessionId;
    QString bbsName; // as the packet spells it
    CharsetFlags charset;
    // The index and areas as loaded; a test may damage the index before the
    // shared session is first asked for.
    MessageIndex index;
    AreaList areas;

    void write(const OmenPacket& packet, const QString& userName = QStringLiteral("Åke Testaaja")) {
        packet.write(dir.path());
        start(packet.sessionId, packet.bbsName, packet.charset, userName);
    }
    // The session whose files stand in the directory already (a converted
    // QWK packet), started as the session command starts it.
    void start(const QString& id, const QString& bbs, int set,
               const QString& userName = QStringLiteral("Åke Testaaja")) {
        state.BaseDir = dir.path();
        sessionId = id;
        bbsName = bbs;
        state.User.name = userName;
        charset = charsetFlagsFromCode(QString::number(set));
        areas = loadAreaList(systemFilePath(dir.path(), id), charset).areas;
        const FileResult built = buildIndex(messageFilePath(dir.path(), id), indexPath(), charset,
                                            userName, {}, dir.filePath(areaNumbersFileName(id)));
        ASSERT_TRUE(built.ok()) << built.error.toStdString();
        index = loadIndex(indexPath()).value;
        m_shared.reset();
    }
    // The open session as the session command hands it to the reader and
    // the windows that write; made from index, areas and the BBS's values on
    // the first call, its settings read from PALVEX.INI then.
    OpenSession& shared() {
        if (!m_shared)
            m_shared = std::make_unique<OpenSession>(dir.path(), sessionId, index, areas,
                                                     SessionBbs{bbsName, QString(), charset});
        return *m_shared;
    }
    QString indexPath() const { return indexFilePath(dir.path(), sessionId); }
    IniFile ini() const { return settingsFile(dir.path()); }
    // The status byte of record r as the index file on disk holds it.
    quint8 statusOnDisk(int r) const { return loadIndex(indexPath()).value.status(r); }

private:
    std::unique_ptr<OpenSession> m_shared;
};

// Messages 1-3 in area 1, 4-6 in area 2; 3 and 5 are to
// the user.
inline OmenPacket sixMessages(int charset = 9) {
    OmenPacket p;
    p.charset = charset;
    p.area(1, "YLEINEN", 9).area(2, "OHJELMAT", 1 | 2 | 8);
    p.message(11, 1, "Matti", "Kaikki", "Subj: Yksi", "ensimmäinen");
    p.message(12, 1, "Liisa", "Matti", "Subj: Kaksi", "toinen");
    p.message(13, 1, "Matti", "Åke Testaaja", "Subj: Kolme", "kolmas");
    p.message(14, 2, "Pekka", "Kaikki", "Subj: Neljä", "neljäs");
    p.message(15, 2, "Liisa", "ÅKE TESTAAJA", "Subj: Viisi", "viides");
    p.message(16, 2, "Pekka", "Liisa", "Subj: Kuusi", "kuudes");
    return p;
}

} // namespace palvex::test

#include "OpenSession.h"

#include "SessionFileNames.h"
#include "platform/Files.h"

#include <QFileInfo>

namespace palvex {

OpenSession::OpenSession(QString baseDir, QString sessionId, MessageIndex index, AreaList areas)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)), m_index(std::move(index)),
      m_areas(std::move(areas)) {
    // Resolved once: a read mark per message must not search the directory.
    m_messagePath = filePath(messageFileName(m_sessionId));
    m_indexPath = filePath(indexFileName(m_sessionId));
}

QString OpenSession::filePath(const QString& name) const {
    return resolvePath(m_baseDir, name);
}

FileResult OpenSession::setStatus(int r, quint8 bit) {
    return palvex::setStatus(m_index, r, bit, m_indexPath);
}

FileResult OpenSession::markRead(int first, int last) {
    return palvex::markRead(m_index, first, last, m_indexPath);
}

void OpenSession::removeIndexFiles() {
    for (const QString& name : {statFileName(m_sessionId), indexFileName(m_sessionId)}) {
        const QString path = findPath(m_baseDir, name);
        if (!path.isEmpty())
            deleteFile(path);
    }
}

FileResult OpenSession::openMessageFile() {
    m_messages.close();
    m_messages.setFileName(m_messagePath);
    if (!m_messages.open(QIODevice::ReadOnly))
        return {QStringLiteral("Viestitiedostoa %1 ei voi avata.")
                    .arg(QFileInfo(m_messagePath).fileName())};
    m_messageSize = m_messages.size();
    return {};
}

void OpenSession::closeMessageFile() {
    m_messages.close();
}

void OpenSession::close() {
    closeMessageFile();
    m_areas.clear();
}

} // namespace palvex

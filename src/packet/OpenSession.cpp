/*
 * Keeps one session's index, areas, settings and open files, and carries status bits back to the
 * index file. Status changes go two ways: setStatus writes the record's byte at once, while
 * markStatus changes memory and widens a range of records that writeMarks later writes in one
 * call. Both ways reach the file through openIndexFile, which opens it at first need and leaves it
 * open. The paths of the message and index files are fixed at construction, and both close and the
 * destructor write marks still waiting.
 */
#include "OpenSession.h"

#include "Charsets.h"
#include "InfoFile.h"
#include "IniFile.h"
#include "SessionFileNames.h"
#include "SessionFiles.h"
#include "SettingsNames.h"
#include "platform/Files.h"
#include "platform/Units.h"

#include <QFileInfo>

namespace palvex {

BbsSettings BbsSettings::read(const IniSnapshot& ini, const QString& bbs) {
    namespace Names = SettingsNames;
    // A flag is on for a stored number other than 0, so -1 counts as on just as 1 does.
    const auto flag = [&](const Names::Key& key) { return parseInteger(ini.value(bbs, key)) != 0; };
    BbsSettings s;
    s.charsetCode = ini.value(bbs, Names::Charset);
    s.lastRead = ini.value(bbs, Names::LastRead);
    s.quoteInitials = flag(Names::QuoteInitials);
    s.qwkReplies =
        parseInteger(ini.value(bbs, Names::LastUsedMode)) != parseInteger(Names::LastUsedOmen);
    // The packet's opening stores these as -1.
    s.omenOnly = parseInteger(ini.value(bbs, Names::OmenUsed)) == -1 &&
                 parseInteger(ini.value(bbs, Names::QwkUsed)) != -1;
    s.fontName = ini.value(bbs, Names::FontName);
    const double size = parseNumber(ini.value(bbs, Names::FontSize));
    // A size that reads as 0 or less gives way to the key's default.
    s.fontSize = size > 0 ? size : parseNumber(Names::FontSize.fallback);
    s.fontItalic = flag(Names::FontItalic);
    s.fontBold = flag(Names::FontBold);
    s.foreColor = ini.value(bbs, Names::ForeColor);
    s.backColor = ini.value(bbs, Names::BackColor);
    return s;
}

// baseDir and bbs are passed on as copies, not moved: the settings are read from both in the same
// argument list, whose order of evaluation C++ leaves open.
OpenSession::OpenSession(QString baseDir, QString sessionId, MessageIndex index, AreaList areas,
                         SessionBbs bbs)
    : OpenSession(baseDir, sessionId, std::move(index), std::move(areas), bbs,
                  BbsSettings::read(settingsFile(baseDir).load(), bbs.bbsName)) {}

// The parameters are already moved from when m_replies is built, so it takes the members; this
// needs m_baseDir and m_sessionId to stay declared before it.
OpenSession::OpenSession(QString baseDir, QString sessionId, MessageIndex index, AreaList areas,
                         SessionBbs bbs, BbsSettings settings)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)), m_bbs(std::move(bbs)),
      m_settings(std::move(settings)), m_replies(m_baseDir, m_sessionId), m_index(std::move(index)),
      m_areas() {
    setAreas(std::move(areas));
    // Resolved once: a read mark per message must not search the directory.
    m_messagePath = filePath(messageFileName(m_sessionId));
    m_indexPath = filePath(indexFileName(m_sessionId));
    if (m_bbs.systemFilePath.isEmpty())
        m_bbs.systemFilePath = palvex::systemFilePath(m_baseDir, m_sessionId);
}

QString OpenSession::shownBbsName() const {
    return palvex::shownBbsName(m_bbs.charset, m_bbs.bbsName);
}

QByteArray OpenSession::infoLine(const QByteArray& key) const {
    // An empty result is held as well, so the file is not read again at the next question.
    if (!m_infoFile)
        m_infoFile = readInfoFile(m_baseDir, m_sessionId);
    return infoLineOf(*m_infoFile, key);
}

bool OpenSession::hasInfoFile() const {
    return fileExistsIn(m_baseDir, infoFileName(m_sessionId));
}

// Replaces the list and its number table together, since the table holds row positions. Pointers
// handed out earlier by area() are no longer valid afterwards.
void OpenSession::setAreas(AreaList areas) {
    m_areas = std::move(areas);
    m_areaByNumber.clear();
    m_areaByNumber.reserve(m_areas.size());
    for (qsizetype i = 0; i < m_areas.size(); ++i) {
        const int number = int(parseInteger(m_areas[i].number));
        // The first row wins when a number repeats: areas numbered 5, 7, 5 give 5 -> row 0 and 7
        // -> row 1.
        if (!m_areaByNumber.contains(number))
            m_areaByNumber.insert(number, i);
    }
}

const AreaRecord* OpenSession::area(int number) const {
    const auto found = m_areaByNumber.constFind(number);
    return found == m_areaByNumber.constEnd() ? nullptr : &m_areas[found.value()];
}

QString OpenSession::filePath(const QString& name) const {
    return resolvePath(m_baseDir, name);
}

OpenSession::~OpenSession() {
    // Nobody is left to be told of a failure here.
    (void)writeMarks();
}

FileResult OpenSession::openIndexFile() {
    if (m_indexFile.isOpen())
        return {};
    m_indexFile.setFileName(m_indexPath);
    // ReadWrite keeps the file's bytes; ExistingOnly: a missing index is not
    // made anew with one byte in it.
    if (!m_indexFile.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return {QStringLiteral("Hakemistotiedostoa %1 ei voi kirjoittaa.")
                    .arg(QFileInfo(m_indexPath).fileName())};
    return {};
}

FileResult OpenSession::setStatus(int r, quint8 bit) {
    // Records count from 1. A number outside the index, like a bit that changes nothing, is a
    // success that leaves the file alone.
    if (r < 1 || r > m_index.MessageCount)
        return {};
    const qsizetype at = IndexRecord::statusOffset(r);
    const quint8 old = quint8(m_index.IndexText[at]);
    const std::optional<quint8> status = changedStatus(old, bit);
    if (!status)
        return {};
    // Opened before the byte in memory is touched, so a failure here has nothing to undo.
    if (const FileResult opened = openIndexFile(); !opened.ok())
        return opened;
    m_index.IndexText[at] = char(*status);
    // The last argument asks for the write to be forced onto the disk, which a read mark does
    // without.
    const FileResult written = writeStatusBytes(m_indexFile, m_index, r, r, bit != StatusRead);
    if (!written.ok())
        m_index.IndexText[at] = char(old);
    return written;
}

void OpenSession::markStatus(int r, quint8 bit) {
    if (r < 1 || r > m_index.MessageCount)
        return;
    const qsizetype at = IndexRecord::statusOffset(r);
    const std::optional<quint8> status = changedStatus(quint8(m_index.IndexText[at]), bit);
    if (!status)
        return;
    m_index.IndexText[at] = char(*status);
    // 0 stands for no marks, so qMin alone would keep it for ever. Marking 12, 5 and 9 gives the
    // range 5 to 12.
    m_firstMark = m_firstMark ? qMin(m_firstMark, r) : r;
    m_lastMark = qMax(m_lastMark, r);
}

FileResult OpenSession::writeMarks() {
    if (!m_firstMark)
        return {};
    if (const FileResult opened = openIndexFile(); !opened.ok())
        return opened;
    // The whole range is written from memory, unmarked records between the ends included.
    const FileResult written =
        writeStatusBytes(m_indexFile, m_index, m_firstMark, m_lastMark, false);
    if (written.ok())
        m_firstMark = m_lastMark = 0;
    return written;
}

FileResult OpenSession::markRead(int first, int last) {
    return palvex::markRead(m_index, first, last, m_indexPath);
}

void OpenSession::removeIndexFiles() {
    // The index goes: its marks with it.
    m_firstMark = m_lastMark = 0;
    // Windows normally refuses to delete a file that is still open.
    m_indexFile.close();
    for (const QString& name : {statFileName(m_sessionId), indexFileName(m_sessionId)}) {
        const QString path = findPath(m_baseDir, name);
        if (!path.isEmpty())
            deleteFile(path);
    }
}

FileResult OpenSession::openMessageFile() {
    // QFile must be closed before it is given a name; a repeated call thus opens the file again
    // and takes its size anew.
    m_messages.close();
    m_messages.setFileName(m_messagePath);
    // Unbuffered: the reader seeks to each message and reads it whole, and
    // a buffer of the device's own would be filled and thrown away at each
    // seek.
    if (!m_messages.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {QStringLiteral("Viestitiedostoa %1 ei voi avata.")
                    .arg(QFileInfo(m_messagePath).fileName())};
    m_messageSize = m_messages.size();
    return {};
}

void OpenSession::closeMessageFile() {
    m_messages.close();
}

void OpenSession::close() {
    (void)writeMarks();
    // After the marks, which need this file. If writing them failed, the destructor tries once
    // more and opens the file again.
    m_indexFile.close();
    closeMessageFile();
    setAreas({});
}

} // namespace palvex

/*
 * Decides whether a BBS takes a remote selection, holds the user's choice and writes it out.
 * AreaSelection keeps the area table unchanged and records the choice as positions in it; the list
 * texts and the selection file are both made from those positions.
 */
#include "AreaSelection.h"

#include "InfoFile.h"
#include "SessionFileNames.h"
#include "SessionFiles.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <algorithm>

namespace palvex {

namespace {

// The areas after the 256th are listed by number, as the area picker does.
constexpr int NamedAreas = 256;

const QString Impossible = QStringLiteral("Alueiden etävalinta mahdotonta");

} // namespace

std::optional<SelectionRefusal> checkSelectLine(const QByteArray& line, const QString& bbsName) {
    const qsizetype colon = line.indexOf(':');
    const qsizetype blank = line.indexOf(' ');
    // An empty line has neither separator, so it is reported as a damaged file and not as a BBS
    // without the feature.
    if (colon < 0 && blank < 0)
        return SelectionRefusal{QStringLiteral("Infotiedosto epäkorrektissa muodossa"),
                                QStringLiteral("Tiedosto mahdollisesti vahingoittunut")};
    // A colon wins over a blank wherever it stands: "SELECT: ON" gives " ON" and "SELECT ON" gives
    // "ON". The search for "ON" is case-sensitive and matches anywhere in the value.
    const QByteArray value = line.mid((colon >= 0 ? colon : blank) + 1);
    if (!value.contains("ON"))
        return SelectionRefusal{bbsName + QStringLiteral(" ei tue alueiden etävalintaa."),
                                Impossible};
    return std::nullopt;
}

std::optional<SelectionRefusal>
checkRemoteSelection(const QString& baseDir, const QString& sessionId, const QString& bbsName) {
    if (!fileExists(infoFilePath(baseDir, sessionId)))
        return SelectionRefusal{bbsName + QStringLiteral("Info-tiedostoa ei ole."), Impossible};
    return checkSelectLine(infoLine(baseDir, sessionId, "SELECT"), bbsName);
}

AreaSelection::AreaSelection(AreaList areas) : m_areas(std::move(areas)) {
    for (int i = 0; i < m_areas.size(); ++i)
        if (m_areas[i].flags & AreaRecord::Selected)
            m_chosen.append(i);
}

QString AreaSelection::entryText(int i) const {
    if (i < 0 || i >= m_areas.size())
        return QString();
    // i counts from 0: position 255 still shows its name, position 256 its number.
    return i < NamedAreas ? m_areas[i].name : m_areas[i].number;
}

QStringList AreaSelection::allEntries() const {
    QStringList entries;
    entries.reserve(m_areas.size());
    for (int i = 0; i < m_areas.size(); ++i)
        entries.append(entryText(i));
    return entries;
}

bool AreaSelection::bbsSelects() const {
    // Looks at the flags of the table and not at m_chosen, so the answer stays the same while the
    // user adds and removes areas.
    return std::any_of(m_areas.begin(), m_areas.end(),
                       [](const auto& a) { return a.flags & AreaRecord::Selected; });
}

QStringList AreaSelection::chosenEntries() const {
    QStringList entries;
    for (int i : m_chosen)
        entries.append(entryText(i));
    return entries;
}

bool AreaSelection::add(int i) {
    // Keeps m_chosen free of duplicates and inside the table, which lets selectionFile() index
    // m_areas without a check.
    if (i < 0 || i >= m_areas.size() || m_chosen.contains(i))
        return false;
    m_chosen.append(i);
    return true;
}

// row is a position in the chosen list, not in the area table as in add(): with areas 4 and 9
// chosen, remove(1) drops area 9.
void AreaSelection::remove(int row) {
    if (row >= 0 && row < m_chosen.size())
        m_chosen.removeAt(row);
}

QByteArray AreaSelection::selectionFile() const {
    QByteArray file;
    for (int i : m_chosen)
        file.append(m_areas[i].number.toLatin1()).append("\r\n");
    return file;
}

FileResult writeSelectionFile(const QString& baseDir, const QString& sessionId,
                              const AreaSelection& selection) {
    return writeWholeFile(resolvePath(baseDir, selectionFileName(sessionId)),
                          selection.selectionFile());
}

} // namespace palvex

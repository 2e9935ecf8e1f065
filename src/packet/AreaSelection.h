#pragma once

#include "AreaRecord.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace palvex {

// Why a BBS cannot be sent a selection of areas: the box to show.
struct SelectionRefusal {
    QString text;
    QString title;
};

// The start-up checks of the remote area selection on the SELECT line of
// INFO<id>.BBS: the file must exist, the line must hold a ":" or a blank,
// and its value must contain "ON". Nothing when the BBS takes a selection.
// bbsName is the name as shown.
std::optional<SelectionRefusal>
checkRemoteSelection(const QString& baseDir, const QString& sessionId, const QString& bbsName);
// The same check on the line itself (empty when the file has none).
std::optional<SelectionRefusal> checkSelectLine(const QByteArray& line, const QString& bbsName);

// The areas the user wants delivered, built from the session's area table.
// Each entry stays tied to its area by the area's position in the table,
// so that two areas whose names (cut to 16 characters) are the same remain
// two entries, each with its own number.
class AreaSelection {
public:
    explicit AreaSelection(AreaList areas);

    // The text of area i in the lists: its name, or its number text for
    // the areas from the 257th on.
    QString entryText(int i) const;
    QStringList allEntries() const;
    const AreaList& areas() const { return m_areas; }

    // False when no area carries bit 64: the BBS lets nothing be chosen.
    bool bbsSelects() const;

    // Positions in the area table of the chosen areas, in list order;
    // at first the areas the BBS now delivers (bit 64).
    const QList<int>& chosen() const { return m_chosen; }
    QStringList chosenEntries() const;
    // False (and nothing changes) when area i is already chosen.
    bool add(int i);
    // Removes chosen entry row; nothing for a row not in the list.
    void remove(int row);

    // SELECT<id>.CNF: the number text of each chosen area (" 12"), each
    // followed by CR LF.
    QByteArray selectionFile() const;

private:
    AreaList m_areas;
    QList<int> m_chosen;
};

// Writes the selection file of the session, replacing an old one.
FileResult writeSelectionFile(const QString& baseDir, const QString& sessionId,
                              const AreaSelection& selection);

} // namespace palvex

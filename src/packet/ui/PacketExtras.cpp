#include "PacketExtras.h"

#include "Infotable.h"
#include "Nfiles.h"

#include "packet/Charsets.h"
#include "packet/PacketTexts.h"
#include "packet/ProgramState.h"
#include "platform/Desktop.h"

namespace palvex {

namespace {

// A file that is there but cannot be read is told as it is.
bool readable(const PacketText& file, Desktop& desktop) {
    if (file.error.isEmpty())
        return true;
    desktop.messageBox(file.error, MsgIcon::Exclamation);
    return false;
}

} // namespace

void showBulletins(const ProgramState& state, Desktop& desktop, QWidget* parent) {
    const PacketText bulletin = bulletinText(state.BaseDir, state.SessionId, state.Charset);
    if (bulletin.missing) {
        desktop.messageBox(QStringLiteral("Bulletiinia ei ole saatavilla."), MsgIcon::Exclamation);
        return;
    }
    if (!readable(bulletin, desktop))
        return;
    Nfiles window(shownBbsName(state.Charset, state.BbsName), bulletin.text, parent);
    window.exec();
}

void showNewFiles(const ProgramState& state, Desktop& desktop, QWidget* parent) {
    const PacketText list = newFilesText(state.BaseDir, state.SessionId);
    if (list.missing) {
        desktop.messageBox(QStringLiteral("Tiedostoluetteloa ei ole."), MsgIcon::Exclamation);
        return;
    }
    if (!readable(list, desktop))
        return;
    // Shown whole, however long the list is.
    Nfiles window(QStringLiteral("Uusia tiedostoja saatavilla ") +
                      shownBbsName(state.Charset, state.BbsName) + QStringLiteral(":sta"),
                  list.text, parent);
    window.exec();
}

void showInfo(const ProgramState& state, Desktop& desktop, QWidget* parent, const QDateTime& now) {
    const InfoWindowText info =
        infoWindowText(state.BaseDir, state.SessionId, state.BbsName, state.Charset, now);
    Infotable window(info.title, info.text, desktop, parent);
    window.exec();
}

} // namespace palvex

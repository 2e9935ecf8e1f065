/*
 * Opens modal windows with the session's bulletins, new-files list and information text. The first
 * two load their text and stop with a message box when the file is missing or cannot be read; the
 * information window opens without such tests. Each function returns when its window has been
 * closed.
 */
#include "PacketExtras.h"

#include "Infotable.h"
#include "Nfiles.h"

#include "packet/Charsets.h"
#include "packet/OpenSession.h"
#include "packet/PacketTexts.h"
#include "platform/Desktop.h"

namespace palvex {

namespace {

// A file that is there but cannot be read is told as it is.
bool readable(const PacketText& file, Desktop& desktop) {
    // On false the user has already been told, so the callers just return.
    if (file.error.isEmpty())
        return true;
    desktop.messageBox(file.error, MsgIcon::Exclamation);
    return false;
}

} // namespace

void showBulletins(const OpenSession& session, Desktop& desktop, QWidget* parent) {
    const PacketText bulletin =
        bulletinText(session.baseDir(), session.sessionId(), session.charset());
    // Tested before the error, so that a packet without bulletins gets its own wording.
    if (bulletin.missing) {
        desktop.messageBox(QStringLiteral("Bulletiinia ei ole saatavilla."), MsgIcon::Exclamation);
        return;
    }
    if (!readable(bulletin, desktop))
        return;
    // A local object although it has a parent: its destructor takes it off the parent's children,
    // so it is not deleted twice.
    Nfiles window(session.shownBbsName(), bulletin.text, parent);
    window.exec();
}

void showNewFiles(const OpenSession& session, Desktop& desktop, QWidget* parent) {
    const PacketText list = newFilesText(session.baseDir(), session.sessionId());
    if (list.missing) {
        desktop.messageBox(QStringLiteral("Tiedostoluetteloa ei ole."), MsgIcon::Exclamation);
        return;
    }
    if (!readable(list, desktop))
        return;
    // Shown whole, however long the list is.
    Nfiles window(QStringLiteral("Uusia tiedostoja saatavilla ") + session.shownBbsName() +
                      QStringLiteral(":sta"),
                  list.text, parent);
    window.exec();
}

void showInfo(const OpenSession& session, Desktop& desktop, QWidget* parent, const QDateTime& now) {
    // The default for now is evaluated at each call, so the text gets the time of opening unless
    // the caller gives another.
    const InfoWindowText info = infoWindowText(session.baseDir(), session.sessionId(),
                                               session.bbsName(), session.charset(), now);
    Infotable window(info.title, info.text, desktop, parent);
    window.exec();
}

} // namespace palvex

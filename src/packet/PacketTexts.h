#pragma once

#include "ProgramState.h"
#include "platform/FileResult.h"

#include <QDateTime>
#include <QString>

namespace palvex {

// The plain-text extras of a packet as the reader shows them: the
// bulletins, the new-files list and the information window's text.

// error: the file is there but could not be read.
struct [[nodiscard]] PacketText : FileResult {
    bool missing = false; // the file is not there
    QString fileName;     // its name as on disk
    qint64 size = 0;
    QString text; // as the text window shows it, lines ending LF
};

// BULLET<id>.BBS converted from the BBS's set, whole, however long.
PacketText bulletinText(const QString& baseDir, const QString& sessionId,
                        const CharsetFlags& charset);
// NFILE<id>.BBS as it is, without conversion, whole, however long.
PacketText newFilesText(const QString& baseDir, const QString& sessionId);

// The information window: the BBS name (shown through the BBS's set) as its
// title, and lines (ending CR LF) telling when the message file was fetched,
// how many days ago and its size, then the information file converted from
// the BBS's set, or "Info-tiedostoa ei löydy." without one.
struct InfoWindowText {
    QString title;
    QString text;
};
InfoWindowText infoWindowText(const QString& baseDir, const QString& sessionId,
                              const QString& bbsName, const CharsetFlags& charset,
                              const QDateTime& now);

} // namespace palvex

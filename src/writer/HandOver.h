#pragma once

#include <QByteArray>
#include <QString>

namespace palvex {

// What the reader and the outgoing-message list hand to the editor, set
// whole just before the editor is shown. Names and the subject are display
// texts; EditText stays in the BBS's set (the editor converts it when it
// opens).
struct HandOver {
    QByteArray EditText;       // quote, empty, or a stored text
    bool EditTextUtf8 = false; // EditText is UTF-8 (the quote of a UTF-8 message)
    QString WriteTo;           // addressee of a new record
    QString WriteSubject;
    QString WriteAreaName;
    int WriteAreaNumber = 0;
    quint32 ReplyToNumber = 0; // the message replied to; 0: none
    bool WriteIsNew = true;    // false: saving marks the replied message replied
    QString AliasName;         // at most 20 characters; used in alias areas
    bool EditExisting = false; // an existing message: only its text file is rewritten
    int EditSlot = 0;          // with EditExisting: its record number
    QString EditFile;          // with EditExisting: its text file
    // The indicators of the area written to.
    bool ReadOnlyArea = false;
    bool PrivatePublicArea = false;
    bool AliasArea = false;
    bool SysopArea = false;
};

} // namespace palvex

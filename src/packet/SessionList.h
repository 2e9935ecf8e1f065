#pragma once

#include <QList>
#include <QString>

namespace palvex {

// One session of the working directory, as the session picker lists it.
struct SessionEntry {
    QString bbsName;        // from the header of the SYSTEM file (Latin-1 bytes)
    QString systemFileName; // the file's name as it stands in the directory
    QString sessionId;      // the two characters in front of its first "."
};

// The session the user chose for one command. The command carries these
// values itself: they are no part of the program-wide state.
struct SessionChoice {
    QString sessionId;
    QString bbsName;        // Latin-1 bytes, as in SessionEntry
    QString systemFilePath; // the SYSTEM file in the working directory
};

// Every file of baseDir matching SystemFilePattern in any letter case, in the
// stable directory order of findFiles.
QList<SessionEntry> listSessions(const QString& baseDir);

// The length-prefixed BBS name at the start of a SYSTEM file; empty when
// the file cannot be read.
QString readBbsName(const QString& systemFilePath);

// The session id of a file name: the two characters in front of its first
// "." (fewer when the name is shorter).
QString sessionIdOf(const QString& fileName);

} // namespace palvex

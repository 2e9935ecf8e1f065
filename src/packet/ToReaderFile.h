#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

namespace palvex {

// TOREADER.EXT, written by a QWK door when the user reads the longer
// fields of QWKE: the user's handle on an "ALIAS <name>" line, and the
// user's rights in each conference on "AREA <number> <letters>" lines.
// Lines end in CR LF or LF; other lines are passed over.

// The letters of one AREA line. They are matched in their letter case: "a"
// and "A", "p" and "P" mean different things.
struct AreaRights {
    int conference = 0;
    QByteArray letters;

    bool has(char letter) const { return letters.contains(letter); }
    // "a" every new message, "p" only those to the user; neither: the
    // conference is not delivered.
    bool selected() const { return has('a') || has('p'); }
    // "R": no posting at all.
    bool readOnly() const { return has('R'); }
    // "P" private mail only, "X" private or public, "O" public only. A
    // line with none of them is taken as public, as every conference of a
    // packet without this file is.
    bool privateAllowed() const { return has('P') || has('X'); }
    bool publicAllowed() const { return has('X') || has('O') || !privateAllowed(); }
    // "H": the BBS signs the user's posts with the handle; "A": posts may
    // be signed with any name.
    bool handles() const { return has('H'); }
    bool anonymous() const { return has('A'); }
};

struct ToReaderFile {
    QByteArray alias;        // the ALIAS line's name, blanks around it removed; empty without one
    QList<AreaRights> areas; // in file order; a conference listed again keeps its first line

    // The rights of a conference; nullptr when the file does not list it.
    const AreaRights* find(int conference) const;

private:
    friend ToReaderFile parseToReaderFile(QByteArrayView bytes);
    QHash<int, qsizetype> m_index; // conference -> its entry in areas
};

// Reads the file's bytes. Anything that is not an ALIAS line or an AREA
// line with a conference number 0-65535 is passed over; the result holds
// only what the file says.
ToReaderFile parseToReaderFile(QByteArrayView bytes);

// The flags byte of the area table for a conference with these rights:
// writable unless read-only, private and public as the letters allow,
// selected (64) when delivered. A read-only area carries neither private
// nor public: it reads as "Lukualue". aliasTypes: the BBS takes the sender
// of a reply as written, so that "H" and "A" areas are alias areas (32).
quint8 areaFlags(const AreaRights& rights, bool aliasTypes);

} // namespace palvex

/*
 * Parses the rights file line by line into the alias and a list of areas, with a hash from
 * conference number to list position for find. areaFlags then turns the letters of one area into
 * the flags byte of the area table.
 */
#include "ToReaderFile.h"

#include "TextBytes.h"

namespace palvex {

namespace {

constexpr quint8 Writable = 1;
constexpr quint8 PrivateAllowed = 4;
constexpr quint8 PublicAllowed = 8;
constexpr quint8 Alias = 32;
constexpr quint8 Selected = 64;
constexpr int MaxConference = 65535;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The word at the start of line (letter case ignored) followed by a blank;
// rest is what follows it, blanks around it removed.
bool startsWithWord(QByteArrayView line, QByteArrayView word, QByteArrayView& rest) {
    // A word that ends the line does not count, and neither does a longer one such as "AREAS 5";
    // the size test also keeps the index inside the line.
    if (line.size() <= word.size() || !isBlank(line[word.size()]))
        return false;
    if (line.first(word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    rest = line.sliced(word.size()).trimmed();
    return true;
}

} // namespace

// The hash holds positions, so reordering or removing entries of areas after parsing would make
// find return the wrong one. The pointer leads into areas and lasts only while that list is
// unchanged.
const AreaRights* ToReaderFile::find(int conference) const {
    const auto it = m_index.constFind(conference);
    return it == m_index.cend() ? nullptr : &areas[*it];
}

ToReaderFile parseToReaderFile(QByteArrayView bytes) {
    ToReaderFile file;
    bool aliasSeen = false;
    qsizetype at = 0;
    QByteArrayView line;
    while (takeLine(bytes, at, line)) {
        if (line.endsWith('\r'))
            line.chop(1);

        QByteArrayView rest;
        if (startsWithWord(line, "ALIAS", rest)) {
            // The first ALIAS line counts even when its name is empty.
            if (!aliasSeen) {
                aliasSeen = true;
                file.alias = rest.toByteArray();
            }
            continue;
        }
        if (!startsWithWord(line, "AREA", rest))
            continue;
        qsizetype digits = 0;
        int number = 0;
        // Stopping once number passes 65535 keeps it from overflowing: "9999999" ends at 99999 and
        // is rejected below.
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' &&
               number <= MaxConference) {
            number = number * 10 + (rest[digits] - '0');
            ++digits;
        }
        // "12X" is rejected, while "12" alone is accepted with no letters.
        if (digits == 0 || number > MaxConference ||
            (digits < rest.size() && !isBlank(rest[digits])))
            continue;
        if (file.m_index.contains(number))
            continue;
        AreaRights rights;
        rights.conference = number;
        rights.letters = rest.sliced(digits).trimmed().toByteArray();
        // Must come before the append, while the size is still the new entry's position.
        file.m_index.insert(number, file.areas.size());
        file.areas.append(rights);
    }
    return file;
}

// For the letters "aH" with aliasTypes the result is 64 + 1 + 8 + 32 = 105: without "P", "X" or
// "O" the area counts as public.
quint8 areaFlags(const AreaRights& rights, bool aliasTypes) {
    quint8 flags = rights.selected() ? Selected : 0;
    if (rights.readOnly())
        return flags;
    flags |= Writable;
    if (rights.privateAllowed())
        flags |= PrivateAllowed;
    if (rights.publicAllowed())
        flags |= PublicAllowed;
    if (aliasTypes && (rights.handles() || rights.anonymous()))
        flags |= Alias;
    return flags;
}

} // namespace palvex

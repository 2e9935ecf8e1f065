/*
 * Stores a session's replies on disk as one header file with a slot for each reply and a text file
 * for each message, and words them for the user's list. A slot's index is also the number in its
 * text file's name, so slots are emptied but never moved. Each change reads the whole list through
 * records, which first finishes an interrupted save, alters one slot and writes the whole header
 * back. Nothing is cached between calls, so the files are the only state. The free functions at
 * the end turn records into Finnish text.
 */
#include "ReplyFiles.h"

#include "AreaTable.h"
#include "Charsets.h"
#include "SessionFileNames.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace palvex {

namespace {

QString cannotReadText(const QString& path) {
    return QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QFileInfo(path).fileName());
}

QString noSuchMessageText() {
    return QStringLiteral("Viestiä ei löydy tai se on tuhottu.");
}

QString omenLimitText() {
    return QStringLiteral("OMEN-vastauspakettiin mahtuu enintään %1 viestiä, eikä tämä viesti "
                          "enää mahdu siihen. Viestiä ei tallennettu.\n\nLopeta istunto ja "
                          "kirjoita loput viestit seuraavassa istunnossa.")
        .arg(OmenReplyLimit);
}

QString orderAreaText() {
    return QStringLiteral("Siirto- tai poistokäskyn aluetta ei voi vaihtaa: käsky koskee "
                          "viestiä sillä alueella, jolla viesti on. Poista käsky ja anna uusi.");
}

// The whole file, or nothing when it does not exist.
FileValue<std::optional<QByteArray>> readIfPresent(const QString& path) {
    using Read = FileValue<std::optional<QByteArray>>;
    // A missing file and an unreadable one must stay apart. Missing means no replies yet; if an
    // unreadable header passed for that, the next save would write a header without the earlier
    // replies.
    if (!QFileInfo::exists(path))
        return Read::of(std::nullopt);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Read::failed(cannotReadText(path));
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state shows that
    // the bytes are incomplete.
    if (file.error() != QFileDevice::NoError)
        return Read::failed(cannotReadText(path));
    return Read::of(std::move(bytes));
}

// A move order is listed under the area the message goes to, other records under their own.
int listedAreaNumber(const ReplyRecord& record) {
    return record.kind == ReplyRecord::MoveOrder ? record.moveTo : record.area;
}

bool takesBoth(quint8 flags) {
    return (flags & AreaRecord::PrivateAllowed) && (flags & AreaRecord::PublicAllowed);
}

} // namespace

ReplyFiles::ReplyFiles(QString baseDir, QString sessionId)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)) {}

QString ReplyFiles::headerPath() const {
    return resolvePath(m_baseDir, replyHeaderFileName(m_sessionId));
}

QString ReplyFiles::textPath(int record) const {
    return resolvePath(m_baseDir, replyTextFileName(m_sessionId, record));
}

FileValue<QList<ReplySlot>> ReplyFiles::records() const {
    using Records = FileValue<QList<ReplySlot>>;
    // A save that a kill cut short is completed before anything is read:
    // a header read before it would give its slot to the next message.
    if (const FileResult done = completeInterruptedCommit(m_baseDir); !done.ok())
        return Records::failed(done.error);
    const auto read = readIfPresent(headerPath());
    if (!read.ok())
        return Records::failed(read.error);
    // No header file yet gives an empty list, not an error.
    return Records::of(read.value ? decodeReplyHeader(*read.value) : QList<ReplySlot>());
}

FileValue<std::optional<QByteArray>> ReplyFiles::text(int record) const {
    // The text may belong to the interrupted save too, so it is completed here as well. A text
    // file that does not exist gives an empty value, not a failure.
    if (const FileResult done = completeInterruptedCommit(m_baseDir); !done.ok())
        return FileValue<std::optional<QByteArray>>::failed(done.error);
    return readIfPresent(textPath(record));
}

// A negative slot asks for a new reply; any other replaces the record and text of that slot. The
// slot used is returned, as the caller cannot know which free one was found.
FileValue<int> ReplyFiles::save(const ReplyRecord& record, const QByteArray& text, int slot,
                                bool omenOnly) const {
    using Saved = FileValue<int>;
    auto read = records();
    if (!read.ok())
        return Saved::failed(read.error);
    QList<ReplySlot> all = std::move(read.value);
    const int r = slot < 0 ? findFreeSlot(all) : slot;
    // Slots count from 0, so the last one allowed is OmenReplyLimit - 1. The slot's number
    // decides, not how many replies remain undeleted, and the test comes before anything is
    // written.
    if (omenOnly && r >= OmenReplyLimit)
        return Saved::failed(omenLimitText());
    putReplyRecord(all, r, record);

    // Both files or neither: a record without its text, or a text that no
    // record names, would be packed as a broken reply. A reply exists
    // nowhere else: it is on the disk before the save counts as done.
    FileTransaction transaction(FileTransaction::Sync::Synced);
    if (const FileResult w = transaction.write(textPath(r), text); !w.ok())
        return Saved::failed(w.error);
    // The header written is the full list with the new record in it; commit must come after both
    // writes.
    if (const FileResult w = transaction.write(headerPath(), encodeReplyHeader(all)); !w.ok())
        return Saved::failed(w.error);
    if (const FileResult c = transaction.commit(); !c.ok())
        return Saved::failed(c.error);
    return Saved::of(r);
}

FileValue<int> ReplyFiles::saveOrder(const ReplyRecord& order) const {
    using Saved = FileValue<int>;
    // Tested before the list is read, so an order whose numbers do not fit leaves the files alone.
    if (!fitsReplyRecord(order))
        return Saved::failed(
            QStringLiteral("Alueen numero ei mahdu käskyyn. Käskyä ei tallennettu."));
    auto read = records();
    if (!read.ok())
        return Saved::failed(read.error);
    QList<ReplySlot> all = std::move(read.value);
    const int r = findFreeSlot(all);
    putReplyRecord(all, r, order);
    // An order has no text of its own, so the header is the only file to write and no transaction
    // over two files is needed.
    if (const FileResult w = store(all); !w.ok())
        return Saved::failed(w.error);
    return Saved::of(r);
}

// Success promises that the slot exists and is filled, which is why the callers dereference it
// without a test. A failed read keeps its own error text.
FileValue<QList<ReplySlot>> ReplyFiles::recordsWith(int record) const {
    auto read = records();
    // The range must be tested before the slot is looked at.
    if (read.ok() && (record < 0 || record >= read.value.size() || !read.value[record]))
        return FileValue<QList<ReplySlot>>::failed(noSuchMessageText());
    return read;
}

// The list must be the complete one from records(): whatever is not in it is gone from the header
// afterwards.
FileResult ReplyFiles::store(const QList<ReplySlot>& all) const {
    return writeWholeFile(headerPath(), encodeReplyHeader(all));
}

ReplyFiles::Deletion ReplyFiles::remove(int record) const {
    Deletion deletion;
    auto read = recordsWith(record);
    if (!read.ok()) {
        deletion.result = read;
        return deletion;
    }
    // The slot stays, so that the other records keep their text files.
    read.value[record] = std::nullopt;
    // The header goes first. If the deletion of the text then fails, a file is left that no record
    // names; the other order could leave a record without its text.
    deletion.result = store(read.value);
    if (!deletion.result.ok())
        return deletion;
    const QString name = replyTextFileName(m_sessionId, record);
    const QString path = findPath(m_baseDir, name);
    // A text file already gone is only a notice, and the deletion still counts as done. This can
    // happen with an order, for which saveOrder writes no text.
    if (path.isEmpty())
        deletion.notice = name + QStringLiteral(":a ei löydy");
    else if (!deleteFile(path))
        deletion.result = {QStringLiteral("Tiedostoa %1 ei voitu poistaa.").arg(name)};
    return deletion;
}

FileResult ReplyFiles::changeArea(int record, int area) const {
    auto read = recordsWith(record);
    if (!read.ok())
        return read;
    ReplyRecord& r = *read.value[record];
    // The area of an order says where its message is, so only ordinary messages may change it.
    if (r.isOrder())
        return {orderAreaText()};
    r.area = area;
    return store(read.value);
}

FileResult ReplyFiles::changeSubject(int record, const QByteArray& subject) const {
    auto read = recordsWith(record);
    if (!read.ok())
        return read;
    // A longer subject is shortened without an error, as is a longer alias in changeAlias.
    read.value[record]->subject = subject.left(MaxReplySubjectLength);
    return store(read.value);
}

FileResult ReplyFiles::changeAlias(int record, const QByteArray& alias) const {
    auto read = recordsWith(record);
    if (!read.ok())
        return read;
    // An empty alias takes the "(From Alias ...)" part off the reply's line in replyListLine.
    read.value[record]->alias = alias.left(MaxAliasLength);
    return store(read.value);
}

FileValue<ReplyFiles::KindChange> ReplyFiles::switchPrivatePublic(int record,
                                                                  const AreaList& areas) const {
    using Switched = FileValue<KindChange>;
    auto read = recordsWith(record);
    if (!read.ok())
        return Switched::failed(read.error);
    ReplyRecord& r = *read.value[record];
    const std::optional<AreaRecord> area = findArea(areas, r.area);
    // A missing area, or one that does not take both kinds, is a successful result with its own
    // value and nothing is written; failed is kept for file errors. kindChangeText has the words
    // for each.
    if (!area)
        return Switched::of(KindChange::AreaMissing);
    if (!takesBoth(area->flags))
        return Switched::of(KindChange::AreaNotBoth);
    // An order is neither private nor public, so it keeps its kind and the result stays Unchanged.
    KindChange change = KindChange::Unchanged;
    if (r.kind == ReplyRecord::PrivateMessage) {
        r.kind = ReplyRecord::PublicMessage;
        change = KindChange::MadePublic;
    } else if (r.kind == ReplyRecord::PublicMessage) {
        r.kind = ReplyRecord::PrivateMessage;
        change = KindChange::MadePrivate;
    }
    // The change is reported only after the header is written, so the user is not told of one that
    // did not reach the disk.
    if (const FileResult written = store(read.value); !written.ok())
        return Switched::failed(written.error);
    return Switched::of(change);
}

QString kindChangeText(ReplyFiles::KindChange change) {
    switch (change) {
    case ReplyFiles::KindChange::MadePublic:
        return QStringLiteral("Viesti muutettu julkiseksi");
    case ReplyFiles::KindChange::MadePrivate:
        return QStringLiteral("Viesti muutettu yksityiseksi");
    case ReplyFiles::KindChange::AreaMissing:
        return QStringLiteral("Tarvittavaa aluetta ei löydy!");
    case ReplyFiles::KindChange::AreaNotBoth:
        return QStringLiteral(
            "Alueelle ei voida kirjoittaa sekä yksityisiä että julkisia viestejä!");
    // Unchanged gives an empty text. With no default label, a compiler can warn when a new value
    // is left out of the switch.
    case ReplyFiles::KindChange::Unchanged:
        break;
    }
    return {};
}

QString replyAreaText(const ReplyRecord& record, const AreaList& areas) {
    const int number = listedAreaNumber(record);
    // The found form ends in a blank and the other does not; replyListLine adds its own " -> "
    // after either.
    if (const std::optional<AreaRecord> area = findArea(areas, number))
        return area->name + QStringLiteral(" (") + numberText(qint64(number)) +
               QStringLiteral(") ");
    return QStringLiteral("Alue n:o ") + numberText(qint64(number));
}

// False also when the area is not in the list.
bool inAliasArea(const ReplyRecord& record, const AreaList& areas) {
    const std::optional<AreaRecord> area = findArea(areas, listedAreaNumber(record));
    return area && (area->flags & AreaRecord::Alias);
}

QString replyListLine(int r, const ReplySlot& slot, const AreaList& areas,
                      const CharsetFlags& charset, bool utf8) {
    // A deleted slot still gets a line, so the position in the list stays equal to the slot number
    // that the methods of ReplyFiles take.
    if (!slot)
        return QStringLiteral("Viesti tuhottu.");
    const ReplyRecord& record = *slot;
    const std::optional<AreaRecord> area = findArea(areas, listedAreaNumber(record));
    const bool both = area && takesBoth(area->flags);
    // The whole number, unsigned: a reply to 40000 or 70000 shows just that.
    const QString number = QStringLiteral("(%1) ").arg(record.number);

    QString prefix;
    QString suffix;
    switch (record.kind) {
    case ReplyRecord::PublicMessage:
    case ReplyRecord::PrivateMessage:
        prefix =
            record.number != 0 ? QStringLiteral("Vast-> ") + number : QStringLiteral("Uusi-> ");
        // The kind is told only where the area allows both, since elsewhere there is no choice to
        // show.
        if (both) {
            suffix = record.kind == ReplyRecord::PublicMessage
                         ? QStringLiteral(" ->Julkinen viesti")
                         : QStringLiteral(" ->Yksityisviesti");
        }
        break;
    // An order without a message number gets no prefix, and orders never have a suffix.
    case ReplyRecord::MoveOrder:
        if (record.number != 0)
            prefix = QStringLiteral("Siirretty-> ") + number;
        break;
    case ReplyRecord::DeleteOrder:
        if (record.number != 0)
            prefix = QStringLiteral("Poistettu-> ") + number;
        break;
    default:
        break;
    }

    // Slot 0 is shown as 1. The addressee, subject and alias are stored bytes and are converted
    // for display; the program's own words are not.
    QString line = numberText(qint64(r) + 1) + QStringLiteral(") ") + prefix +
                   storedTextToDisplay(charset, utf8, record.addressee) + QStringLiteral(" -> ") +
                   replyAreaText(record, areas) + QStringLiteral(" -> ") +
                   storedTextToDisplay(charset, utf8, record.subject);
    if (!record.alias.isEmpty())
        line += QStringLiteral(" (From Alias ") + storedTextToDisplay(charset, utf8, record.alias) +
                QStringLiteral(")");
    return line + QStringLiteral(" ") + suffix;
}

QStringList replyListLines(const QList<ReplySlot>& records, const AreaList& areas,
                           const CharsetFlags& charset, const QList<bool>& utf8) {
    QStringList lines;
    lines.reserve(records.size());
    // value(r) gives false past the end of utf8, so that list may be shorter than the records, or
    // empty.
    for (int r = 0; r < records.size(); ++r)
        lines << replyListLine(r, records[r], areas, charset, utf8.value(r));
    return lines;
}

} // namespace palvex

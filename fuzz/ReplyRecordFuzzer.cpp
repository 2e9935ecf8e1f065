// The reply header file HEADER<id>.BBS: any bytes decode without reading out
// of bounds, and what they decode to is written back so that it reads the
// same again, every record in its own 150 bytes with no field past its place.
#include "FuzzInput.h"

#include "packet/ReplyRecord.h"

using namespace palvex;
using namespace palvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<ReplySlot> records = decodeReplyHeader(bytes);
    require(records.size() == bytes.size() / ReplyRecordSize, "a whole record was lost or made up");

    const QByteArray written = encodeReplyHeader(records);
    require(written.size() == records.size() * ReplyRecordSize, "records are not 150 bytes each");
    // A record of kind 0 with every field empty (stray bytes only where the
    // layout holds NUL) is written back as the free slot it amounts to.
    const QList<ReplySlot> reread = decodeReplyHeader(written);
    for (qsizetype r = 0; r < records.size(); ++r) {
        const ReplySlot& slot = records[r];
        const bool amountsToFree =
            slot && encodeReplyRecord(*slot) == QByteArray(ReplyRecordSize, '\0');
        require(reread.value(r) == slot || (amountsToFree && !reread.value(r)),
                "a record does not read back as written");
    }

    for (const ReplySlot& slot : records) {
        if (!slot)
            continue;
        require(slot->addressee.size() <= MaxAddresseeLength, "addressee past its field");
        require(slot->subject.size() <= MaxReplySubjectLength, "subject past its field");
        require(slot->alias.size() <= MaxAliasLength, "alias past its field");
    }

    // A new record goes into the first free slot, or after the last one.
    QList<ReplySlot> grown = records;
    const int free = findFreeSlot(grown);
    require(free >= 0 && free <= grown.size(), "no place for a new record");
    ReplyRecord added;
    added.subject = bytes.left(100);
    added.addressee = bytes.right(50);
    putReplyRecord(grown, free, added);
    const QList<ReplySlot> regrown = decodeReplyHeader(encodeReplyHeader(grown));
    require(regrown.value(free).has_value(), "the new record is not in its slot");
    for (int r = 0; r < records.size(); ++r) {
        if (r != free)
            require(regrown.value(r) == reread.value(r), "adding a record changed another one");
    }
    return 0;
}

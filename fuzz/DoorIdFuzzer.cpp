// DOOR.ID, the QWK door's description of itself, read alone and shown in the
// information window of the session it came with. Input: the file's bytes.
// What must hold: every value is one line without control bytes or blanks
// around it; what is read stands as it would be written again; the
// information window shows the door's name, version and system as read.

#include "FuzzInput.h"
#include "packet/Charsets.h"
#include "packet/DoorIdFile.h"
#include "packet/PacketTexts.h"
#include "packet/SessionFileNames.h"

#include <QDateTime>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

void requireClean(const QByteArray& value, const char* what) {
    for (const char c : value)
        require(quint8(c) >= 32, what, [&] { return printable(value); });
    require(value == value.trimmed(), what, [&] { return printable(value); });
}

bool sameId(const DoorId& a, const DoorId& b) {
    return a.door == b.door && a.version == b.version && a.system == b.system &&
           a.controlName == b.controlName && a.controlTypes == b.controlTypes &&
           a.mixedCase == b.mixedCase;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DoorId id = parseDoorId(bytes);
    for (const QByteArray* value : {&id.door, &id.version, &id.system, &id.controlName})
        requireClean(*value, "a value holds a control byte or blanks around it");
    for (const QByteArray& type : id.controlTypes)
        requireClean(type, "a control type holds a control byte or blanks around it");

    // Written again with the keys in a case of their own, it reads the same
    // (a value holding "=" stays whole: only the first one splits).
    QByteArray again;
    const auto line = [&again](const char* key, const QByteArray& value) {
        again += QByteArray(key) + " =" + value + "\n";
    };
    line("Door", id.door);
    line("version", id.version);
    line("SYSTEM", id.system);
    line("ControlName", id.controlName);
    for (const QByteArray& type : id.controlTypes)
        line("CONTROLTYPE", type);
    line("mixedcase", id.mixedCase ? "yes" : "no");
    const DoorId reread = parseDoorId(again);
    require(sameId(reread, id), "DOOR.ID reads otherwise written again",
            [&] { return printable(again); });

    Scratch scratch;
    writeBytes(scratch.filePath(infoFileName("FS")), "ORIGIN:FUZZ\r\n");
    writeBytes(scratch.filePath(messageFileName("FS")), "\x1a");
    writeBytes(scratch.filePath(doorIdFileName("FS")), bytes);
    CharsetFlags pc;
    pc.set8 = true;
    const QString text =
        infoWindowText(scratch.path(), "FS", QStringLiteral("Fuzz"), pc, QDateTime()).text;
    require(text.contains(QStringLiteral("ORIGIN:FUZZ")), "the information file is not shown");
    if (!id.door.isEmpty())
        require(text.contains(QStringLiteral("QWK-ovi: ") + bbsTextToDisplay(pc, id.door)),
                "the door is not shown", [&] { return printable(text); });
    if (!id.version.isEmpty())
        require(text.contains(QStringLiteral("Versio: ") + bbsTextToDisplay(pc, id.version)),
                "the version is not shown", [&] { return printable(text); });
    if (!id.system.isEmpty())
        require(text.contains(QStringLiteral("Järjestelmä: ") + bbsTextToDisplay(pc, id.system)),
                "the system is not shown", [&] { return printable(text); });
    return 0;
}

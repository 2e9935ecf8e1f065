/*
 * Builds a packet that mixes messages marked UTF-8 with unmarked ones, then adds a HEADERS.DAT
 * made from the finished messages.
 */
#include "Utf8Packet.h"

namespace palvex::test {

QwkPacket mixedUtf8Packet() {
    QwkPacket packet;
    packet.charset = 8;
    packet.conference(0, QStringLiteral("Posti"));
    packet.conference(1017, QStringLiteral("Keskustelu"));
    packet.message(1017, QStringLiteral("Börje Östman"), QStringLiteral("Kaisa"),
                   QStringLiteral("Ääkköset"),
                   QStringLiteral("Hyvää päivää, Kaisa.\nMerkit: ") + QChar(0xB3) +
                       QStringLiteral(" ja loppu."));
    packet.message(1017, QStringLiteral("Börje Östman"), Utf8Recipient, Utf8Subject, Utf8Text);
    // Marks the message added last, so it must follow directly on its message call.
    packet.messages.last().utf8 = true;
    packet.message(1017, QStringLiteral("Sysop"), QStringLiteral("All"), QStringLiteral("Tiedote"),
                   QStringLiteral("Rivi yksi\nRivi kaksi"));
    packet.message(1017, QStringLiteral("Åsa"), QStringLiteral("All"), Utf8CutSubject,
                   QStringLiteral("Hei ääni"));
    packet.messages.last().utf8 = true;
    // Message 4's section marks it UTF-8 and names nothing.
    const qint64 fourth = packet.headerOffsets().at(3);
    // A section is named by its message's header offset in hex, so the searched text fits the
    // fourth message alone. It must match the generated section byte for byte, because replace
    // leaves the file unchanged when it finds nothing. The offsets are therefore taken after the
    // last message is added.
    packet.extraFiles = {{QStringLiteral("HEADERS.DAT"),
                          packet.utf8HeadersFile().replace(
                              "[" + QByteArray::number(fourth, 16) +
                                  "]\nUtf8 = true\nSender: " + QStringLiteral("Åsa").toUtf8() +
                                  "\nTo: All\nSubject: " + Utf8CutSubject.toUtf8() + "\n",
                              "[" + QByteArray::number(fourth, 16) + "]\nUtf8 = true\n")}};
    return packet;
}

} // namespace palvex::test

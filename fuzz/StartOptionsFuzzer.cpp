// The command line of the program. Input: the arguments' bytes, each ended
// by a NUL byte (the last takes the rest).

#include "FuzzInput.h"
#include "app/StartOptions.h"

#include <QDir>
#include <QFile>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// A fixed home keeps the results the same on every machine, and the last check below builds its
// expected path from it.
const QString Home = QStringLiteral("/home/testaaja");

QString described(const StartOptions& o) {
    return QStringLiteral("action %1, workdir %2, packet %3, error %4")
        .arg(int(o.action))
        .arg(printable(o.workDir), printable(o.packet), printable(o.error));
}

bool isRunWithoutPacket(const StartOptions& o) {
    return o.action == StartOptions::Action::Run && o.packet.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Split gives at least one argument: no input at all is one empty argument, and a NUL at the
    // very end adds an empty one after it.
    QList<QByteArray> arguments =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    if (arguments.size() > 64)
        arguments.resize(64);
    const StartOptions options = parseStartOptions(arguments, Home);
    const QString shown = described(options);
    // Comparing the two truth values checks both directions at once.
    require((options.action == StartOptions::Action::Error) == !options.error.isEmpty(),
            "an error without its message, or a message without an error", shown);
    if (options.action != StartOptions::Action::Run)
        return 0;

    // What a run names comes from the arguments.
    QStringList texts;
    bool allReadable = true;
    for (const QByteArray& bytes : arguments) {
        texts << QFile::decodeName(bytes);
        // With UTF-8 names, a lone byte FF decodes to the replacement character, which encodes as
        // EF BF BD, so the bytes differ. One such argument makes the flag false for good.
        allReadable = allReadable && QFile::encodeName(texts.last()) == bytes;
    }
    require(options.packet.isEmpty() || texts.contains(options.packet),
            "the packet is none of the arguments", shown);
    require(!options.packetNameUnreadable || !options.packet.isEmpty(),
            "an unreadable name without a packet", shown);
    // This holds one way only: the unreadable argument may be another one than the packet.
    require(!options.packetNameUnreadable || !allReadable,
            "a readable packet name is taken as unreadable", shown);
    // Texts that lost bytes in decoding are other arguments, so the two parses are comparable only
    // when every argument survived the round trip.
    if (allReadable) {
        const StartOptions again = parseStartOptions(texts, Home);
        require(again.action == options.action && again.workDir == options.workDir &&
                    again.packet == options.packet,
                "the arguments as texts mean another start",
                [&] { return shown + QStringLiteral("\n") + described(again); });
    }

    // A packet after "--" is the packet, whatever its name; a working
    // directory given first is the one used when no other follows.
    // ("--" ends the options when a second "--" is then the packet.)
    const QList<QByteArray> ended = arguments + QList<QByteArray>{"--"};
    if (isRunWithoutPacket(options) &&
        parseStartOptions(ended + QList<QByteArray>{"--"}, Home).packet == QLatin1String("--")) {
        // The first argument serves again as the packet's name, so the name can look like an
        // option: from "--workdir", "x" the packet tried is "--workdir".
        const QByteArray packet = arguments.value(0);
        const StartOptions withPacket = parseStartOptions(ended + QList<QByteArray>{packet}, Home);
        require(withPacket.action == StartOptions::Action::Run &&
                    withPacket.packet == QFile::decodeName(packet) &&
                    withPacket.workDir == options.workDir,
                "a packet after \"--\" is not the packet", [&] { return described(withPacket); });
    }
    // A directory among the arguments would come after the one put in front and could replace it.
    if (options.workDir.isEmpty()) {
        const QByteArray dir = "~/" + arguments.value(0).replace('\0', ' ');
        const StartOptions withDir =
            parseStartOptions(QList<QByteArray>{"--workdir", dir} + arguments, Home);
        // Both paths are cleaned because the name may hold dots or doubled slashes: "~/a/../b"
        // must equal "/home/testaaja/b", and an empty first argument gives the home itself.
        if (QFile::encodeName(QFile::decodeName(dir)) == dir)
            require(
                withDir.action == StartOptions::Action::Run &&
                    QDir::cleanPath(withDir.workDir) ==
                        QDir::cleanPath(Home + QLatin1Char('/') + QFile::decodeName(dir.mid(2))) &&
                    withDir.packet == options.packet,
                "a working directory given first is not used", [&] { return described(withDir); });
    }
    return 0;
}

// The request a later start of the program hands to the one running on the
// same working directory. Input: a request line as the running program
// reads it (without its line end), and a packet's name in UTF-8.

#include "FuzzInput.h"
#include "app/InstanceChannel.h"

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// The running program reads a request line of at most this many bytes.
constexpr qsizetype MaxRequest = 64 * 1024;
// The longest path the system opens.
constexpr qsizetype MaxPath = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> read = handOverPacket(line);
    require(read.has_value() == line.startsWith("OPEN "),
            "a line is taken as a request by its start alone", [&] { return printable(line); });

    // A name handed over arrives as it was sent: one line that the reader
    // takes whole.
    const QString packet = QString::fromUtf8(line);
    const QByteArray request = handOverRequest(packet);
    require(request.endsWith('\n') && request.indexOf('\n') == request.size() - 1,
            "a request is not one line", [&] { return printable(request); });
    if (packet.toUtf8().size() <= MaxPath)
        require(request.size() < MaxRequest, "a request for a path is too long to read",
                [&] { return QString::number(request.size()); });
    const std::optional<QString> back = handOverPacket(request.chopped(1));
    require(back && *back == packet, "a packet's name does not arrive as it was sent", [&] {
        return printable(packet) + QStringLiteral(" -> ") + printable(back.value_or(QString()));
    });
    return 0;
}

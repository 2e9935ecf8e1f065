/*
 * Connects the instance channel to the main window: each packet message restores and raises the
 * window, then opens the packet it names through the window's session commands.
 */
#include "LaterStarts.h"

#include "Mainform.h"
#include "SessionCommands.h"
#include "app/InstanceChannel.h"

namespace palvex {

void serveLaterStarts(InstanceChannel& channel, Mainform& window) {
    QObject::connect(&channel, &InstanceChannel::packetReceived, &window,
                     [&window](const QString& packet) {
                         if (window.isMinimized())
                             window.showNormal();
                         window.raise();
                         window.activateWindow();
                         // An empty name only brings the window forward.
                         if (!packet.isEmpty())
                             window.sessions().openPacketFile(packet);
                     });
}

} // namespace palvex

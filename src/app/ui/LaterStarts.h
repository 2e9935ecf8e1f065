#pragma once

namespace palvex {

class InstanceChannel;
class Mainform;

// A later start on the same working directory hands its packet to this
// program: the main window comes to the front and opens the packet.
void serveLaterStarts(InstanceChannel& channel, Mainform& window);

} // namespace palvex

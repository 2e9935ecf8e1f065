/*
 * Checks how a packet is recognised as OMEN or QWK from its path, and how the session id is taken
 * from the name of an OMEN packet.
 */
#include "packet/PacketNames.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(PacketNames, KindIsDecidedOnTheWholePathInCapitals) {
    struct Case {
        const char* path;
        PacketKind kind;
    };
    const Case cases[] = {
        {"/home/u/lataus/OMEN12.ZIP", PacketKind::Omen},
        {"/home/u/lataus/omen12.zip", PacketKind::Omen},
        {"/home/u/lataus/MYBBS.QWK", PacketKind::Qwk},
        {"/home/u/lataus/mybbs.qwk", PacketKind::Qwk},
        {"/home/u/OMEN/PACK.QWK", PacketKind::Unknown}, // both words: not recognised
        {"/home/u/lataus/RETURN12.ZIP", PacketKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognisePacket(c.path), c.kind) << c.path;
}

TEST(PacketNames, OmenSessionIdComesFromTheFileName) {
    EXPECT_EQ(omenSessionId("/lataus/OMEN12.ZIP"), "12");
    // The dot in .cache must not be taken for the start of the extension.
    EXPECT_EQ(omenSessionId("/home/u/.cache/OMEN05.ZIP"), "05");
    // Backslashes separate directories too, whatever system the test runs on.
    EXPECT_EQ(omenSessionId("C:\\LATAUS\\OMENAB.ZIP"), "AB");
}

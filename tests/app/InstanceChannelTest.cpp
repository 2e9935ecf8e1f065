/*
 * Checks that one program at a time holds a working directory and that later starts pass their
 * packet to it. The first channel claims the directory and lives in the test's thread, while a
 * later start claims and hands over from a second thread; the packet then arrives as a signal once
 * the test's event loop runs. Both sides must be given the same runtime directory, or they would
 * not meet.
 */
#include "app/InstanceChannel.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace palvex;
using namespace palvex::test;
using Claim = InstanceChannel::Claim;

namespace {

struct Channel : ::testing::Test {
    QTemporaryDir runtime;
    QTemporaryDir work;
    QTemporaryDir otherWork;

    // A later start's hand-over runs in a thread of its own, as it would in
    // a program of its own, while this one serves it.
    bool handOverFromLaterStart(const QString& workDir, const QString& packet,
                                std::atomic<bool>& done) {
        // A plain bool is enough: the thread writes it before it sets done, and it is read only
        // after the join. The caller must set done to false before each call, or the loop below
        // ends at once and the first channel is not served.
        bool delivered = false;
        std::thread later([&] {
            InstanceChannel channel(workDir, runtime.path());
            delivered = channel.claim() == Claim::Running && channel.handOver(packet, 5000);
            done = true;
        });
        // qWait runs the event loop, in which the first channel answers. Joining straight away
        // would block this thread and leave the hand-over to its five-second limit.
        while (!done)
            QTest::qWait(10);
        later.join();
        return delivered;
    }
};

} // namespace

TEST_F(Channel, ALaterStartOnTheSameDirectoryHandsItsPacketOver) {
    InstanceChannel first(work.path(), runtime.path());
    ASSERT_EQ(first.claim(), Claim::First);
    QSignalSpy received(&first, &InstanceChannel::packetReceived);

    // Names with blanks, letters outside ASCII and even a line break pass.
    const QString packet = QString::fromUtf8("/home/matti/Lataukset/Äänet ja\nkuvat/MYBBS.QWK");
    std::atomic<bool> done = false;
    // The added "/." spells the same directory differently, and the later start must still find
    // the first.
    EXPECT_TRUE(handOverFromLaterStart(work.path() + "/.", packet, done));
    // The hand-over may return before the signal has been delivered here, hence the further wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 2000));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toString(), packet);

    // Without a packet the running program is only brought to the front.
    done = false;
    EXPECT_TRUE(handOverFromLaterStart(work.path(), QString(), done));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 2000));
    EXPECT_EQ(received[1][0].toString(), QString());
}

TEST_F(Channel, EachWorkingDirectoryHasItsOwnProgram) {
    InstanceChannel first(work.path(), runtime.path());
    ASSERT_EQ(first.claim(), Claim::First);
    InstanceChannel other(otherWork.path(), runtime.path());
    EXPECT_EQ(other.claim(), Claim::First);
    EXPECT_NE(first.socketPath(), other.socketPath());
    // The paths compared are of the form /tmp/a and /tmp/a/../a.
    EXPECT_EQ(InstanceChannel::channelName(work.path()),
              InstanceChannel::channelName(work.path() + "/../" + QDir(work.path()).dirName()));
}

TEST_F(Channel, WhatAnEndedProgramLeftIsTakenOver) {
    QString socket;
    {
        InstanceChannel ended(work.path(), runtime.path());
        ASSERT_EQ(ended.claim(), Claim::First);
        socket = ended.socketPath();
    }
    // A program that crashed leaves its socket file behind.
    writeFile(socket, "");
    InstanceChannel next(work.path(), runtime.path());
    EXPECT_EQ(next.claim(), Claim::First);
    std::atomic<bool> done = false;
    QSignalSpy received(&next, &InstanceChannel::packetReceived);
    EXPECT_TRUE(handOverFromLaterStart(work.path(), "/tmp/A.QWK", done));
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 2000));
}

TEST_F(Channel, AHandOverWithNobodyListeningFailsInTime) {
    // Nothing has claimed the directory, not even this channel, so there is no one to connect to.
    InstanceChannel lonely(work.path(), runtime.path());
    EXPECT_FALSE(lonely.handOver("/tmp/A.QWK", 200));
}

/*
 * Runs the QWK conversion window against packets written to a temporary directory and checks its
 * result, its messages and the files it leaves. WindowFixture prepares a packet in memory, the
 * test writes it to the QWK directory and may then damage it, and exec converts it.
 * ScriptedDesktop stands in for the user, so an expected message needs its answer queued before
 * exec.
 */
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/ui/Qwk2Omen.h"
#include "support/QwkPacketBuilder.h"
#include "support/ScriptedDesktop.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::QwkPacket;
using palvex::test::ScriptedDesktop;

namespace {

// The packet starts with one conference and one message but is not on the disk yet. A test can add
// messages until it calls packet.write with qwk().
struct WindowFixture {
    WindowFixture() {
        state.BaseDir = dir.path();
        QDir(dir.path()).mkdir("QWK");
        packet.conference(1, "Yleinen");
        packet.message(1, "Matti", "ALL", "Hei", "Teksti");
    }
    QString qwk() const { return QDir(dir.path()).filePath("QWK"); }

    // Declared first and so destroyed last: the directory stays until the other members are gone.
    QTemporaryDir dir;
    ProgramState state;
    ScriptedDesktop desktop;
    QwkPacket packet;
};

struct ShowCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++count;
        // False lets the event go on to the window, so counting does not change how it behaves.
        return false;
    }
};

} // namespace

TEST(QwkConversionWindow, ConvertsClosesItselfAndSetsTheBbsName) {
    WindowFixture f;
    f.packet.write(f.qwk());
    QWK2Omen window(f.state, "TS", f.desktop);
    EXPECT_EQ(window.objectName(), "QWK2Omen");
    // A packet that converts in a moment does not flash its window.
    ShowCounter shows;
    window.installEventFilter(&shows);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(shows.count, 0);
    EXPECT_FALSE(window.isVisible());

    EXPECT_EQ(window.windowTitle(), "QWK -> Omen. Odota... (Palvex-testipaketti)");
    const auto* panel = window.findChild<QProgressBar*>("Panel3D1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->value(), 100);
    EXPECT_EQ(window.outcome().bbsName, "Testi-BBS");
    EXPECT_TRUE(QFile::exists(QDir(f.dir.path()).filePath("SYSTEMTS.BBS")));
    EXPECT_TRUE(f.desktop.messages().isEmpty());
    // The depth is back at zero after at least one busy call, so the busy state was used and also
    // ended.
    EXPECT_EQ(f.desktop.busyDepth(), 0);
    EXPECT_GE(f.desktop.busyCalls(), 1);
}

TEST(QwkConversionWindow, ShowsTheErrorOfADamagedPacket) {
    WindowFixture f;
    f.packet.write(f.qwk());
    // The conversion now fails for want of this file, and the error text has to name it.
    QFile::remove(QDir(f.qwk()).filePath("MESSAGES.DAT"));
    f.desktop.answerMessage(MsgAnswer::Ok);
    QWK2Omen window(f.state, "TS", f.desktop);
    EXPECT_EQ(window.exec(), QDialog::Rejected);

    ASSERT_EQ(f.desktop.calls().size(), 1);
    const ScriptedDesktop::Call& call = f.desktop.calls().first();
    EXPECT_EQ(call.kind, "message");
    EXPECT_EQ(call.icon, MsgIcon::Stop);
    EXPECT_EQ(call.text, window.outcome().error);
    EXPECT_TRUE(call.text.contains("MESSAGES.DAT"));
    EXPECT_TRUE(window.outcome().bbsName.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(f.dir.path()).filePath("SYSTEMTS.BBS")));
    EXPECT_EQ(f.desktop.busyDepth(), 0);
}

TEST(QwkConversionWindow, ACutPacketOpensWithANoteOfWhatIsMissing) {
    WindowFixture f;
    f.packet.message(1, "Sari", "ALL", "Toinen", "Katkeaa");
    f.packet.write(f.qwk());
    const QString messages = QDir(f.qwk()).filePath("MESSAGES.DAT");
    QFile file(messages);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // QWK blocks are 128 bytes. Counted from 0, the packet header is block 0, message 1 takes
    // blocks 1 and 2, and message 2 has its header in block 3. Cutting 64 bytes halves the text
    // block of message 2, so only message 1 is left whole.
    ASSERT_TRUE(file.resize(file.size() - 64));
    file.close();

    f.desktop.answerMessage(MsgAnswer::Ok);
    QWK2Omen window(f.state, "TS", f.desktop);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(window.outcome().messageCount, 1);
    ASSERT_EQ(f.desktop.calls().size(), 1);
    const ScriptedDesktop::Call& call = f.desktop.calls().first();
    EXPECT_EQ(call.kind, "message");
    // A cut packet is still accepted, so its note comes with a milder icon than the Stop of a
    // failed conversion.
    EXPECT_EQ(call.icon, MsgIcon::Exclamation);
    EXPECT_EQ(call.text, window.outcome().note);
    EXPECT_EQ(call.text, "QWK-paketti on vajaa: tiedosto MESSAGES.DAT loppuu kesken viestin 2 "
                         "(otsikko lohkossa 3). Sitä edeltävät viestit ovat istunnossa; viesti 2 "
                         "ja sen jälkeiset viestit puuttuvat.");
    EXPECT_EQ(window.outcome().bbsName, "Testi-BBS");
    EXPECT_TRUE(QFile::exists(QDir(f.dir.path()).filePath("SYSTEMTS.BBS")));
}

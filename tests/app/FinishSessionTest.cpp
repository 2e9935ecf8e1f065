#include "app/FinishSession.h"
#include "packet/IniFile.h"
#include "support/ProjectPrograms.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

IniSnapshot settingsOf(const QTemporaryDir& dir, const QByteArray& section) {
    writeFile(QDir(dir.path()).filePath("PALVEX.INI"), "[Kotiboksi]\r\n" + section);
    return settingsFile(dir.path()).load();
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

TEST(ReplyForm, IsChosenFromTheFormsTheBbsHasUsed) {
    const struct {
        QByteArray section;
        FormChoice::Kind kind;
        ReplyForm form;
    } cases[] = {
        {"omenused=-1\r\n", FormChoice::Decided, ReplyForm::Omen},
        {"QWKUsed=-1\r\n", FormChoice::Decided, ReplyForm::Qwk},
        {"OmenUsed=-1\r\nqwkused=0\r\nlastusedmode=0\r\n", FormChoice::Decided, ReplyForm::Omen},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=0\r\n", FormChoice::AskBoth, ReplyForm::Qwk},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode=-1\r\n", FormChoice::AskBoth, ReplyForm::Omen},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\n", FormChoice::AskBoth, ReplyForm::Omen},
        {"OmenUsed=0\r\n", FormChoice::AskUnknown, ReplyForm::Omen},
        {"", FormChoice::AskUnknown, ReplyForm::Omen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        QTemporaryDir dir;
        const FormChoice choice = chooseReplyForm(settingsOf(dir, c.section), "Kotiboksi");
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.form, c.form);
    }
    EXPECT_EQ(bothFormsQuestion("Kotiboksi", ReplyForm::Qwk),
              QString::fromUtf8(
                  "Kotiboksi tuntee sekä OMEN- että QWK-muodot. Tämä viestipaketti oli alkujaan "
                  "QWK-muodossa. Jos haluat pakata tämän paketin QWK-muotoon, vastaa YES.\n\n"
                  "Vastaamalla NO vaihdat viestipaketin muotoa. Cancel peruuttaa koko "
                  "pakkaustoiminnan."));
}

TEST(FinishedSession, RepliesCountOnlyWhenTheHeaderHoldsAByte) {
    QTemporaryDir dir;
    EXPECT_FALSE(hasReplies(dir.path(), "05"));
    writeFile(QDir(dir.path()).filePath("header05.bbs"), QByteArray(300, '\0'));
    EXPECT_FALSE(hasReplies(dir.path(), "05"));
    writeFile(QDir(dir.path()).filePath("header05.bbs"), QByteArray(299, '\0') + '\1');
    EXPECT_TRUE(hasReplies(dir.path(), "05"));
}

TEST(OmenReplyPacking, ListsAreSentOnlyWhenNotEmptyAndTheCommandNamesExactlyTheFiles) {
    QTemporaryDir dir;
    const QString base = dir.path();
    const auto at = [&](const char* name) { return QDir(base).filePath(name); };

    OmenReplyParts none = prepareOmenReplyParts(base, "05");
    ASSERT_TRUE(none.ok());
    const PackerCommand noLists = omenPackerCommand("/p/palvex-zip ", "/up", "05", none);
    EXPECT_EQ(noLists.commandLine, "/p/palvex-zip ");
    EXPECT_EQ(noLists.arguments, (QStringList{"-m", QDir::toNativeSeparators("/up/RETURN05"),
                                              "HEADER05.BBS", "MSG05??.TXT"}));

    writeFile(at("SKIP05.PVX"), "");
    writeFile(at("TRASH05.PVX"), "");
    OmenReplyParts empty = prepareOmenReplyParts(base, "05");
    EXPECT_FALSE(empty.skipList || empty.trashList || empty.selection);
    EXPECT_EQ(filesIn(base), (QStringList{"SKIP05.PVX", "TRASH05.PVX"}));

    writeFile(at("SKIP05.PVX"), "Osta halvalla\r\n");
    writeFile(at("TRASH05.PVX"), "Spammaaja");
    writeFile(at("SELECT05.CNF"), "1\r\n");
    OmenReplyParts all = prepareOmenReplyParts(base, "05");
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all.skipList && all.trashList && all.selection);
    EXPECT_EQ(readFile(at("SKIP05.PST")), "Osta halvalla\r\n");
    EXPECT_EQ(readFile(at("TRASH05.PST")), "Spammaaja\r\n");
    EXPECT_EQ(omenPackerCommand("zip ", "/up \" load", "05", all).arguments,
              (QStringList{"-m", QDir::toNativeSeparators("/up \" load/RETURN05"), "S?????05.CNF",
                           "TRASH05.PST", "SKIP05.PST", "HEADER05.BBS", "MSG05??.TXT"}));

    writeFile(at("HEADER05.BBS"), "h");
    writeFile(at("MSG0500.TXT"), "t");
    writeFile(at("MSG05100.TXT"), "not sent");
    EXPECT_EQ(
        omenPacketContents(base, "05", all),
        (QStringList{"SELECT05.CNF", "TRASH05.PST", "SKIP05.PST", "HEADER05.BBS", "MSG0500.TXT"}));
}

TEST(QwkReplyPacking, CommandMovesTheMessageFileIntoTheRepPacket) {
    const PackerCommand command = qwkPackerCommand("zip ", "/up", "/work", "KOTIBOX");
    EXPECT_EQ(command.commandLine, "zip ");
    EXPECT_EQ(command.arguments, (QStringList{"-m", QDir::toNativeSeparators("/up/KOTIBOX.REP"),
                                              QDir::toNativeSeparators("/work/QWK/KOTIBOX.msg")}));
}

TEST(ReplacedPackets, TakeTheFirstFreeNumberInTheirFolderAndRETURNZipComesFirst) {
    QTemporaryDir upload;
    const QDir up(upload.path());
    EXPECT_EQ(replacedPacketPath(up.filePath("RETURN05.ZIP")),
              up.filePath("korvatut/RETURN05-1.ZIP"));
    // The folder and the names taken are found in any letter case.
    ASSERT_TRUE(up.mkdir("Korvatut"));
    writeFile(up.filePath("Korvatut/kotibox-1.rep"), "1");
    writeFile(up.filePath("Korvatut/KOTIBOX-3.REP"), "3");
    EXPECT_EQ(replacedPacketPath(up.filePath("KOTIBOX.REP")),
              up.filePath("Korvatut/KOTIBOX-2.REP"));
    EXPECT_EQ(replacedPacketPath(up.filePath("A.B.REP")), up.filePath("Korvatut/A.B-1.REP"));

    EXPECT_TRUE(earlierOmenReplyPacket(up.path(), "05").isEmpty());
    writeFile(up.filePath("RETURN05.ZI1"), "older");
    EXPECT_EQ(earlierOmenReplyPacket(up.path(), "05"), up.filePath("RETURN05.ZI1"));
    // The one the packer writes goes first, so that the packer finds its name free.
    writeFile(up.filePath("return05.zip"), "earlier");
    EXPECT_EQ(earlierOmenReplyPacket(up.path(), "05"), up.filePath("return05.zip"));
}

TEST(ReplacedPackets, AnEarlierPacketThatCannotBeKeptStopsBeforeThePacker) {
    QTemporaryDir upload;
    const QDir up(upload.path());
    writeFile(up.filePath("RETURN05.ZIP"), "earlier");
    writeFile(up.filePath("korvatut"), "a file where the folder would be");
    bool packerRan = false;
    const PackedReplies packed = packReplies(
        {up.filePath("RETURN05.ZIP"), up.filePath("RETURN05.ZIP"), {"HEADER05.BBS"}, {}, [&] {
             packerRan = true;
             return ProgramStart{};
         }});
    EXPECT_FALSE(packerRan);
    EXPECT_EQ(packed.error, "Aiempaa vastauspakettia " +
                                QDir::toNativeSeparators(up.filePath("RETURN05.ZIP")) +
                                " ei voitu siirtää kansioon korvatut. Mitään ei pakattu.");
    EXPECT_EQ(readFile(up.filePath("RETURN05.ZIP")), "earlier");
}

TEST(ReplyPacketCheck, ThePacketMustExistAndHoldEveryFile) {
    QTemporaryDir dir;
    const QString base = dir.path();
    writeFile(QDir(base).filePath("HEADER05.BBS"), "h");
    writeFile(QDir(base).filePath("MSG0500.TXT"), "t");
    const QString packet = packFiles(base, "RETURN05.ZIP", {"HEADER05.BBS", "MSG0500.TXT"});
    ASSERT_FALSE(packet.isEmpty());
    EXPECT_TRUE(checkReplyPacket(packet, {"header05.bbs", "MSG0500.TXT"}).ok());
    const FileResult missing = checkReplyPacket(packet, {"HEADER05.BBS", "MSG0501.TXT"});
    EXPECT_EQ(missing.error, "Vastauspaketista RETURN05.ZIP puuttuu: MSG0501.TXT");
    EXPECT_EQ(checkReplyPacket(QDir(base).filePath("NONE.ZIP"), {"A"}).error,
              "Vastauspakettia NONE.ZIP ei syntynyt.");
    writeFile(QDir(base).filePath("BROKEN.ZIP"), "not a zip at all");
    EXPECT_TRUE(checkReplyPacket(QDir(base).filePath("BROKEN.ZIP"), {"A"})
                    .error.startsWith("Vastauspakettia BROKEN.ZIP ei voitu lukea: "));
}

TEST(FinishedSession, DeletesThePacketFilesAndKeepsTheReplies) {
    QTemporaryDir base, download;
    for (const char* name :
         {"INDEX05.ZUV", "newmsg05.txt", "SYSTEM05.BBS", "INFO05.BBS", "NFILE05.BBS",
          "BNAMES05.BBS", "BULLET05.BBS", "SELECT05.CNF", "HEADER05.BBS", "MSG0500.TXT",
          "SKIP05.PVX", "TRASH05.PVX", "USERS05.PVX", "SYSTEM06.BBS"})
        writeFile(QDir(base.path()).filePath(name), "x");
    for (const char* name : {"OMEN05.ZIP", "omen05.001", "OMEN06.ZIP"})
        writeFile(QDir(download.path()).filePath(name), "x");
    deleteSessionFiles(base.path(), download.path(), "05");
    EXPECT_EQ(filesIn(base.path()), (QStringList{"HEADER05.BBS", "MSG0500.TXT", "SKIP05.PVX",
                                                 "SYSTEM06.BBS", "TRASH05.PVX", "USERS05.PVX"}));
    EXPECT_EQ(filesIn(download.path()), QStringList{"OMEN06.ZIP"});
}

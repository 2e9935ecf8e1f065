// Opening a packet when the user's unpacker is our own palvex-unzip: the
// packet is unpacked in the program's own process, with the same session
// files, byte for byte, and the same words on a failure as when the program
// is started; another unpacker is still started as a program.
#include "app/ui/Mainform.h"
#include "packet/ProgramState.h"
#include "packet/UserSettings.h"
#include "reader/ui/Readmsg.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/RealShapedQwk.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"
#include "tools/StoredZip.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

enum class Unpacker { Own, OwnStartedAsAProgram };

// What one opening left: the files of the working directory with their
// bytes (the settings file aside: it names the directories), the messages
// shown and the programs started.
struct Opening {
    bool readerOpen = false;
    QMap<QString, QByteArray> files;
    QStringList messages;
    int programsStarted = 0;
};

// Opens packet (copied into a fresh download directory) through "&Avaa uusi
// paketti" in a fresh working directory; charsetOption answers the question
// of the character set, nullptr: the packet does not get that far and its
// one message box is answered; notes: the message boxes of an opening that
// goes through, each answered. With OwnStartedAsAProgram the
// settings name a copy of palvex-unzip outside the program's directory, so
// that it is started as any other unpacker would be.
Opening openWith(Unpacker unpacker, const QString& packet, const char* charsetOption,
                 int notes = 0) {
    QTemporaryDir work, download, elsewhere;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(work.path());
    QString program = unpackerProgram();
    if (unpacker == Unpacker::OwnStartedAsAProgram) {
        program = QDir(elsewhere.path()).filePath(QStringLiteral("purkaja"));
        EXPECT_TRUE(QFile::copy(unpackerProgram(), program));
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QString placed = QDir(download.path()).filePath(QFileInfo(packet).fileName());
    EXPECT_TRUE(QFile::copy(packet, placed));
    writeFile(QDir(work.path()).filePath("PALVEX.INI"),
              "[USER]\r\nname=Sari Soittaja\r\nDownload=" + download.path().toLocal8Bit() +
                  "\r\nPkUnZip=" + program.toLocal8Bit() +
                  "\r\nPkZip=" + packerProgram().toLocal8Bit() + "\r\n");
    ProgramState state;
    state.ProgramDir = programDir();
    ScriptedDesktop desktop;
    desktop.setRunPrograms(true);
    Opening opening;
    {
        Mainform main(state, desktop);
        EXPECT_TRUE(main.startUp());
        desktop.answerFile(placed);
        for (int i = 0; i < notes; ++i)
            desktop.answerMessage(MsgAnswer::Ok);
        if (charsetOption)
            onNextModal(
                [charsetOption](QWidget* w) {
                    child<QRadioButton>(w, charsetOption)->setChecked(true);
                    child<QPushButton>(w, "buttonOk")->click();
                },
                "Skandit");
        else
            desktop.answerMessage(MsgAnswer::Ok);
        main.command("opennew")->trigger();
        opening.readerOpen = main.findChild<Readmsg*>() != nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Readmsg*>(w))
                w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const QString& name : QDir(work.path()).entryList(QDir::Files | QDir::Hidden)) {
        if (name != QLatin1String("PALVEX.INI"))
            opening.files.insert(name, readFile(QDir(work.path()).filePath(name)));
    }
    for (const QString& name : QDir(work.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        opening.files.insert(name + QLatin1Char('/'), QByteArray());
    opening.messages = desktop.messages();
    for (QString& message : opening.messages) {
        message.replace(download.path(), QStringLiteral("<lataus>"));
        message.replace(work.path(), QStringLiteral("<työ>"));
    }
    opening.programsStarted = int(desktop.programCalls().size());
    QDir::setCurrent(previousDir);
    return opening;
}

} // namespace

TEST(OwnUnpacker, IsOnlyOurOwnProgramOfTheProgramDirectory) {
    QTemporaryDir dir;
    const QString own = unpackerProgram();
    const QString copy = QDir(dir.path()).filePath(unpackerProgramName());
    ASSERT_TRUE(QFile::copy(own, copy));
    const QString link = QDir(dir.path()).filePath(QStringLiteral("linkki"));
    ASSERT_TRUE(QFile::link(own, link));
    struct Case {
        QString configured;
        QString baseDir;
        bool own;
    } cases[] = {
        {own, dir.path(), true},
        {link, dir.path(), true}, // the same file through a link
        {QDir(dir.path()).relativeFilePath(own), dir.path(), true},
        {copy, dir.path(), false}, // the same name, another file
        {QStringLiteral("unzip"), dir.path(), false},
        {QString(), programDir(), false},
        {unpackerProgramName(), programDir(), true}, // relative to the working directory
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOwnUnpacker(c.configured, c.baseDir, programDir()), c.own)
            << c.configured.toStdString();
    EXPECT_FALSE(isOwnUnpacker(own, dir.path(), QString()));
}

namespace {

// qwkPacketWithAShortCount with the .NDX files that say where each message
// starts.
QwkPacket packetWithAShortCount() {
    QwkPacket packet = qwkPacketWithAShortCount();
    packet.indexFiles = true;
    return packet;
}

} // namespace

TEST(OwnUnpacker, UnpacksInProcessIntoTheSameSessionFilesAsTheProgram) {
    const struct {
        const char* what;
        QwkPacket packet;
        QString note; // a part of the one note the opening shows
    } cases[] = {
        {"a packet shaped like a large BBS's", realShapedQwk().packet, QString()},
        {"a block count too small, found through the .NDX files", packetWithAShortCount(),
         QString::fromUtf8("lohkomäärät eivät täsmänneet: 1 viestin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir source;
        const QString qwk = c.packet.zip(source.path());
        ASSERT_FALSE(qwk.isEmpty());

        const int notes = c.note.isEmpty() ? 0 : 1;
        const Opening inProcess = openWith(Unpacker::Own, qwk, "optionIbm", notes);
        const Opening started = openWith(Unpacker::OwnStartedAsAProgram, qwk, "optionIbm", notes);

        ASSERT_TRUE(inProcess.readerOpen) << inProcess.messages.join(" | ").toStdString();
        ASSERT_TRUE(started.readerOpen) << started.messages.join(" | ").toStdString();
        EXPECT_EQ(inProcess.programsStarted, 0);
        EXPECT_EQ(started.programsStarted, 1);
        EXPECT_EQ(inProcess.messages, started.messages);
        if (c.note.isEmpty()) {
            EXPECT_TRUE(inProcess.messages.isEmpty())
                << inProcess.messages.join(" | ").toStdString();
        } else {
            ASSERT_EQ(inProcess.messages.size(), 1);
            EXPECT_TRUE(inProcess.messages[0].contains(c.note))
                << inProcess.messages[0].toStdString();
        }
        const QStringList names = inProcess.files.keys();
        EXPECT_EQ(names.filter(QRegularExpression("^NEWMSG.*\\.TXT$")).size(), 1)
            << names.join(' ').toStdString();
        // The work area is left empty either way.
        EXPECT_TRUE(names.contains(QStringLiteral("QWK/")));
        ASSERT_EQ(inProcess.files.keys(), started.files.keys());
        for (auto it = inProcess.files.cbegin(); it != inProcess.files.cend(); ++it)
            EXPECT_TRUE(it.value() == started.files.value(it.key())) << it.key().toStdString();
    }
}

namespace {

// The packet's files in a stored archive whose MESSAGES.DAT no longer
// matches its checksum.
QByteArray damagedQwk() {
    QTemporaryDir dir;
    const QwkPacket packet = packetWithAShortCount();
    QList<QPair<QByteArray, QByteArray>> entries;
    for (const QString& name : packet.write(dir.path()))
        entries.append({name.toLatin1(), readFile(QDir(dir.path()).filePath(name))});
    QByteArray archive = storedZip(entries);
    const qsizetype at = archive.indexOf(packet.messagesFile());
    EXPECT_GE(at, 0);
    archive[at + 300] ^= 1;
    return archive;
}

} // namespace

TEST(OwnUnpacker, AFailureShowsTheProgramsWordsAndLeavesNothing) {
    QTemporaryDir source;
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString said; // what the unpacker's words say
    } cases[] = {
        {"no archive", QStringLiteral("MYBBS.QWK"), "PK\x03\x04 not really", "ZIP-arkisto"},
        {"an entry outside the target", QStringLiteral("EVIL.QWK"),
         storedZip({{"../CONTROL.DAT", "x"}}), QString::fromUtf8("ulkopuolelle")},
        {"a damaged MESSAGES.DAT", QStringLiteral("TESTBBS.QWK"), damagedQwk(),
         QStringLiteral("arkisto on vahingoittunut (MESSAGES.DAT)")},
    };
    for (const Case& c : cases) {
        const QString packet = QDir(source.path()).filePath(c.name);
        writeFile(packet, c.bytes);
        const Opening inProcess = openWith(Unpacker::Own, packet, nullptr);
        const Opening started = openWith(Unpacker::OwnStartedAsAProgram, packet, nullptr);
        EXPECT_FALSE(inProcess.readerOpen) << c.what;
        EXPECT_EQ(inProcess.programsStarted, 0) << c.what;
        ASSERT_EQ(inProcess.messages.size(), 1) << c.what;
        EXPECT_TRUE(inProcess.messages[0].startsWith(
            QString::fromUtf8("Viestipaketin purku epäonnistui.\n\npalvex-unzip: ")))
            << inProcess.messages[0].toStdString();
        EXPECT_TRUE(inProcess.messages[0].contains(c.said)) << inProcess.messages[0].toStdString();
        EXPECT_EQ(inProcess.messages, started.messages) << c.what;
        EXPECT_EQ(inProcess.files, started.files) << c.what;
        EXPECT_EQ(inProcess.files.keys(), QStringList({"QWK/"})) << c.what;
    }
}

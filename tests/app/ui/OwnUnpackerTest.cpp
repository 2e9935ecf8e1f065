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
// one message box is answered. With OwnStartedAsAProgram the
// settings name a copy of palvex-unzip outside the program's directory, so
// that it is started as any other unpacker would be.
Opening openWith(Unpacker unpacker, const QString& packet, const char* charsetOption) {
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

TEST(OwnUnpacker, UnpacksInProcessIntoTheSameSessionFilesAsTheProgram) {
    QTemporaryDir source;
    const QString qwk = realShapedQwk().packet.zip(source.path());
    ASSERT_FALSE(qwk.isEmpty());

    const Opening inProcess = openWith(Unpacker::Own, qwk, "optionIbm");
    const Opening started = openWith(Unpacker::OwnStartedAsAProgram, qwk, "optionIbm");

    ASSERT_TRUE(inProcess.readerOpen) << inProcess.messages.join(" | ").toStdString();
    ASSERT_TRUE(started.readerOpen) << started.messages.join(" | ").toStdString();
    EXPECT_EQ(inProcess.programsStarted, 0);
    EXPECT_EQ(started.programsStarted, 1);
    EXPECT_EQ(inProcess.messages, started.messages);
    const QStringList names = inProcess.files.keys();
    EXPECT_EQ(names.filter(QRegularExpression("^NEWMSG.*\\.TXT$")).size(), 1)
        << names.join(' ').toStdString();
    ASSERT_EQ(inProcess.files.keys(), started.files.keys());
    for (auto it = inProcess.files.cbegin(); it != inProcess.files.cend(); ++it)
        EXPECT_TRUE(it.value() == started.files.value(it.key())) << it.key().toStdString();
}

TEST(OwnUnpacker, AFailureShowsTheProgramsWordsAndLeavesNothing) {
    QTemporaryDir source;
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
    } cases[] = {
        {"no archive", QStringLiteral("MYBBS.QWK"), "PK\x03\x04 not really"},
        {"an entry outside the target", QStringLiteral("EVIL.QWK"),
         storedZip({{"../CONTROL.DAT", "x"}})},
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
        EXPECT_EQ(inProcess.messages, started.messages) << c.what;
        EXPECT_EQ(inProcess.files, started.files) << c.what;
        EXPECT_EQ(inProcess.files.keys(), QStringList({"QWK/"})) << c.what;
    }
}

// The program's modules: found beside the executable or where installed,
// and a Finnish message for one that is missing or will not load.
#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

#ifdef Q_OS_WIN
// The module's file name is the bare name plus this suffix, with no "lib" in front, as in
// palvex-sound.dll.
const QString Suffix = QStringLiteral(".dll");
#else
const QString Suffix = QStringLiteral(".so");
#endif

// This clause lands after "joten" in the message, which adds the full stop itself, so it starts in
// lower case and has none.
const QString Feature = QStringLiteral("ääntä ei voi soittaa");

} // namespace

TEST(ProgramModule, AMissingModuleIsNamedInTheMessage) {
    QTemporaryDir empty;
    const ProgramModule module = loadProgramModule({empty.path()}, "palvex-sound");
    EXPECT_EQ(module.instance, nullptr);
    // An empty file name means that no directory held the module; the next test has a file that
    // was found but would not load, and there the name is kept.
    EXPECT_TRUE(module.fileName.isEmpty());
    EXPECT_EQ(
        programModuleFailure(module, "palvex-sound", Feature),
        QString::fromUtf8("Ohjelman osaa palvex-sound ei löytynyt, joten ääntä ei voi soittaa."));
}

TEST(ProgramModule, AFileThatIsNoModuleIsNotLoadedAndTheMessageSaysWhere) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("palvex-sound" + Suffix);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of x have no library header, so the file is found by name but the load fails.
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes to disk before the loader opens the file.
    file.close();
    // The later directory's real module is not reached: the first that holds
    // the name is the one.
    const ProgramModule module =
        loadProgramModule({dir.path(), QCoreApplication::applicationDirPath()}, "palvex-sound");
    EXPECT_EQ(module.instance, nullptr);
    EXPECT_EQ(QDir::cleanPath(module.fileName), QDir::cleanPath(path));
    const QString message = programModuleFailure(module, "palvex-sound", Feature);
    // The text inside the parentheses is the reason for the failed load and may differ by
    // platform, so only the start and the end of the message are compared.
    EXPECT_TRUE(message.startsWith("Ohjelman osaa " + QDir::toNativeSeparators(path) +
                                   " ei voitu ladata ("))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromUtf8("), joten ääntä ei voi soittaa.")))
        << message.toStdString();
}

TEST(ProgramModule, TheFirstDirectoryThatHoldsTheModuleGivesIt) {
    QTemporaryDir empty;
    // The empty directory is passed over and the search goes on to the next. This needs the
    // palvex-sound module to lie beside the test executable.
    const ProgramModule module =
        loadProgramModule({empty.path(), QCoreApplication::applicationDirPath()}, "palvex-sound");
    ASSERT_NE(module.instance, nullptr) << module.error.toStdString();
    EXPECT_EQ(QDir::cleanPath(module.fileName),
              QDir(QCoreApplication::applicationDirPath()).filePath("palvex-sound" + Suffix));
    EXPECT_TRUE(module.error.isEmpty());
}

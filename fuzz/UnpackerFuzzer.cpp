// The unpacker palvex-unzip on an archive of any bytes, in-process: its
// main is built into this target under the name palvexUnzipMain (see
// CMakeLists.txt). Each input is extracted once, as the program starts the
// unpacker: an input of odd length as a QWK packet into the QWK
// subdirectory of the working directory, one of even length as an OMEN
// packet into the working directory itself. Around the target stand
// files and links that point out of it; nothing outside the target may
// change, and no link may be made or followed.
//
// An input that does not start as a ZIP archive lists entries instead, as
// the parts of FuzzInput.h, each its name up to a NUL byte and then its
// bytes: the target packs them into a stored archive. Names can then change
// freely; in a whole archive each name stands twice, with a checksum.

#include "FuzzInput.h"
#include "packet/SessionFileNames.h"
#include "tools/StoredZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

int palvexUnzipMain(int argc, char** argv);

using namespace palvex::fuzz;

namespace {

// Every entry under root by its relative path: a directory, a link and its
// target, or a file and its bytes. Links are listed, never followed.
using Tree = QMap<QString, QByteArray>;

// Adds the entries below dir (a path ending in "/") to tree, each named
// from prefix on. A walk of its own: the standard library's parses every
// path it makes into its parts, which was most of the time of this target
// on the deep trees the archives make.
bool walk(const std::string& dir, size_t prefix, Tree& tree, QString& problem) {
    DIR* const stream = ::opendir(dir.c_str());
    if (!stream) {
        problem = QFile::decodeName(dir.c_str()) + QStringLiteral(": ") + qt_error_string(errno);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(stream)) {
        const char* const name = entry->d_name;
        if (isDotEntry(name))
            continue;
        const std::string path = dir + name;
        const QString key = QFile::decodeName(path.c_str() + prefix);
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) {
            problem =
                QFile::decodeName(path.c_str()) + QStringLiteral(": ") + qt_error_string(errno);
            ok = false;
            break;
        }
        if (S_ISLNK(info.st_mode)) {
            char target[4096];
            const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
            tree.insert(key, "link " + QByteArray(target, length < 0 ? 0 : qsizetype(length)));
        } else if (S_ISDIR(info.st_mode)) {
            tree.insert(key, "dir");
            if (!walk(path + '/', prefix, tree, problem)) {
                ok = false;
                break;
            }
        } else {
            tree.insert(key, "file " + readBytes(QFile::decodeName(path.c_str())));
        }
    }
    ::closedir(stream);
    return ok;
}

Tree treeOf(const QString& root) {
    Tree tree;
    QString problem;
    const std::string top = QFile::encodeName(root).toStdString() + '/';
    if (!walk(top, top.size(), tree, problem))
        fail("harness: the tree cannot be read", problem);
    return tree;
}

// The entries of a tree outside the directory prefix (relative, no "/").
Tree without(const Tree& tree, const QString& prefix) {
    Tree rest;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (it.key() != prefix && !it.key().startsWith(prefix + QLatin1Char('/')))
            rest.insert(it.key(), it.value());
    }
    return rest;
}

QStringList linksIn(const Tree& tree) {
    QStringList links;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (it.value().startsWith("link "))
            links << it.key() + QStringLiteral(" -> ") + QString::fromUtf8(it.value().mid(5));
    }
    return links;
}

QString differences(const Tree& before, const Tree& after) {
    QStringList lines;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("new: ") + printable(it.key());
        else if (before.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + printable(it.key());
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("gone: ") + printable(it.key());
    }
    return lines.join('\n');
}

int unzip(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    bytes.emplace_back("palvex-unzip");
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    return palvexUnzipMain(int(argv.size() - 1), argv.data());
}

// Fills dir with what a working directory holds, and links out of it.
void furnish(const QString& dir, const QString& outside) {
    writeBytes(QDir(dir).filePath(QStringLiteral("PALVEX.INI")),
               "[USER]\r\nName=Åke Testaaja\r\nPkUnZip=palvex-unzip\r\n");
    writeBytes(QDir(dir).filePath(palvex::replyHeaderFileName(QStringLiteral("01"))),
               QByteArray(150, 'H'));
    writeBytes(QDir(dir).filePath(palvex::systemFileName(QStringLiteral("02"))),
               QByteArray(61, 'S'));
    QFile::link(QDir(outside).filePath(QStringLiteral("victim.txt")),
                QDir(dir).filePath(QStringLiteral("LINK")));
    QFile::link(QDir(outside).filePath(QStringLiteral("dir")),
                QDir(dir).filePath(QStringLiteral("LINKDIR")));
}

// Extracts the archive into base/target (target empty: base itself) and
// checks that only the target changed.
void extractInto(const QByteArray& archive, const QString& target) {
    Scratch scratch;
    const QString root = scratch.path();
    const QString outside = scratch.filePath(QStringLiteral("outside"));
    const QString base = scratch.filePath(QStringLiteral("base"));
    const QString dest = target.isEmpty() ? base : QDir(base).filePath(target);
    QDir().mkpath(QDir(outside).filePath(QStringLiteral("dir")));
    writeBytes(QDir(outside).filePath(QStringLiteral("victim.txt")), "unchanged");
    QDir().mkpath(dest);
    furnish(base, outside);
    if (!target.isEmpty())
        furnish(dest, outside);
    const QString packet = scratch.filePath(QStringLiteral("PACKET.ZIP"));
    writeBytes(packet, archive);

    const QString destName = QDir(root).relativeFilePath(dest);
    // What the furnishing makes is the same for every input of a target:
    // it is read once, and the packet's bytes are known.
    static QMap<QString, Tree> furnished;
    const QString packetName = QFileInfo(packet).fileName();
    if (!furnished.contains(target)) {
        Tree tree = treeOf(root);
        tree.remove(packetName);
        furnished.insert(target, tree);
    }
    Tree before = furnished.value(target);
    before.insert(packetName, "file " + archive);
    QDir::setCurrent(base);
    // As the program starts it: an OMEN packet unpacks into the current directory.
    QStringList arguments{QStringLiteral("-o"), packet};
    if (!target.isEmpty())
        arguments << dest;
    unzip(arguments);
    const Tree after = treeOf(root);

    const Tree kept = without(before, destName);
    const Tree found = without(after, destName);
    require(found == kept, "the unpacker wrote outside its target",
            [&] { return differences(kept, found); });
    require(QFileInfo(dest).isDir() && !QFileInfo(dest).isSymLink(),
            "the unpacker replaced its target directory");
    // The links that stood in the target may be replaced by files, but no
    // new link may appear.
    const QStringList linksBefore = linksIn(before);
    for (const QString& link : linksIn(after))
        require(linksBefore.contains(link), "the unpacker made a link",
                [&] { return printable(link); });

    // The walk above knows every entry: removed by it, children before
    // their directory (a child's name sorts after its directory's), the
    // scratch directory's own removal has nothing left to read.
    for (auto it = after.constEnd(); it != after.constBegin();) {
        --it;
        const QByteArray path = QFile::encodeName(scratch.filePath(it.key()));
        (void)(it.value() == "dir" ? ::rmdir(path.constData()) : ::unlink(path.constData()));
    }
}

QByteArray archiveOf(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("PK"))
        return bytes;
    QList<QPair<QByteArray, QByteArray>> entries;
    for (const QByteArray& part : splitParts(data, size, 64).files) {
        const qsizetype nul = part.indexOf('\0');
        entries.append({part.left(nul < 0 ? part.size() : nul).left(0xFFFF),
                        nul < 0 ? QByteArray() : part.mid(nul + 1)});
    }
    return palvex::test::storedZip(entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One extraction an input: the mutations reach both ways, and each
    // input costs half as much.
    extractInto(archiveOf(data, size), size % 2 ? palvex::QwkDirectoryName : QString());
    return 0;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace palvex::test {

// Writes QWK packets (control.dat, messages.dat, newfiles.dat) from a
// compact description. Texts are given in the display set and written in
// the packet's character set.
struct QwkConference {
    int number = 0;
    QString name;
};

struct QwkMessage {
    char status = ' ';
    int number = 1;
    int conference = 0;
    QString date = QStringLiteral("02-01-24"); // mm-dd-yy
    QString time = QStringLiteral("12:00");
    QString to = QStringLiteral("ALL");
    QString from;
    QString subject;
    QString reference; // empty: none
    QString text;      // lines separated by "\n"; each line is closed by 227
    // Exact text bytes instead of text (then padded with blanks to whole blocks).
    std::optional<QByteArray> rawText;
    // The block-count field as written; empty: the right count.
    QByteArray blockCount;
    // From, to, subject and text written in UTF-8, the fields cut at 25
    // bytes (perhaps inside a character), each line closed by LF.
    bool utf8 = false;
};

// The 4 bytes of an .NDX record's block number, a Microsoft binary single.
QByteArray msbinBytes(qint64 n);

struct QwkPacket {
    QString bbsName = QStringLiteral("Testi-BBS");
    QString sysop = QStringLiteral("Sysop Testaaja");
    QString sysopSuffix = QStringLiteral(", Sysop"); // after the name on line 4
    QString serial = QStringLiteral("12345");
    QString bbsId = QStringLiteral("TESTBBS");
    QByteArray producer = "Palvex-testipaketti";
    int charset = 9; // 7, 8 or 9
    // Numbers right-justified in their fields, as some BBS software writes them.
    bool rightJustified = false;
    // Whether the last line of a text is closed by 227 too.
    bool closeLastLine = true;
    bool lowerCaseNames = false; // control.dat instead of CONTROL.DAT, ...
    QList<QwkConference> conferences;
    QList<QwkMessage> messages;
    std::optional<QString> newFiles; // newfiles.dat, written as given
    QList<QPair<QString, QByteArray>> extraFiles;
    // An .NDX file for each conference ("001.NDX"), naming the header block
    // of each of its messages whose status is not "V".
    bool indexFiles = false;

    QwkPacket& conference(int number, const QString& name);
    QwkPacket& message(int conference, const QString& from, const QString& to,
                       const QString& subject, const QString& text);

    QByteArray controlFile() const;
    // HEADERS.DAT with a "Utf8 = true" section for each UTF-8 message,
    // holding its whole Sender, To and Subject.
    QByteArray utf8HeadersFile() const;
    QByteArray messagesFile() const;
    // The byte offset in messages.dat of the header block of messages[index]
    // (128 for the first), as HEADERS.DAT and VOTING.DAT name their sections.
    qint64 headerOffset(int index) const;
    // One 128-byte header block of a message (its block count included).
    QByteArray headerBlock(const QwkMessage& message) const;
    // The byte offset of each message's header block in messagesFile().
    QList<qint64> headerOffsets() const;
    // The .NDX files as indexFiles writes them.
    QList<QPair<QString, QByteArray>> indexFileContents() const;
    QString controlName() const;
    QString messagesName() const;

    // Writes the packet's files into dir; returns their names.
    QStringList write(const QString& dir) const;
    // Writes the files into dir and moves them into <BBSID>.QWK there with
    // the project's packer; returns the archive's path, empty when the
    // packer failed (its output then goes to packerOutput).
    QString zip(const QString& dir, QString* packerOutput = nullptr) const;
};

// Three messages of conference 1017; the second one's header counts one
// block fewer than were written, as one BBS program counts them.
QwkPacket qwkPacketWithAShortCount();

} // namespace palvex::test

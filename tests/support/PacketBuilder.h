#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace palvex::test {

// Writes real OMEN session files from a compact description, so that tests
// build their packets instead of checking in binary files. Texts are given
// in the display set (as the user sees them) and are written in the
// packet's character set.
struct PacketArea {
    int number = 0;
    QString name;
    quint8 flags = 9; // writable and public
};

struct PacketMessage {
    int number = 0;
    int area = 0;
    QString sender;
    QString recipient;
    QString subject;
    QString text;      // lines separated by "\n"; written with CR LF
    int charset = 0;   // 7, 8 or 9; 0: the packet's set
    int reference = 0; // the number of the message answered; 0: none
};

struct OmenPacket {
    QString sessionId = QStringLiteral("01");
    QString bbsName = QStringLiteral("Testi-BBS");
    int charset = 9; // 7, 8 or 9
    QList<PacketArea> areas;
    QList<PacketMessage> messages;
    QStringList info = {QStringLiteral("ORIGIN:TESTBBS"), QStringLiteral("SYSOP:Sysop Testaaja"),
                        QStringLiteral("SELECT:OFF")};
    QString bulletin = QStringLiteral("Tervetuloa.\n");
    QString newFiles = QStringLiteral("UUSI.ZIP  Uusi tiedosto\n");
    QByteArray preamble; // bytes in front of the first message's 0x01

    OmenPacket& area(int number, const QString& name, quint8 flags = 9);
    OmenPacket& message(int number, int area, const QString& sender, const QString& recipient,
                        const QString& subject, const QString& text);

    // The file contents as they are written.
    QByteArray systemFile() const;
    QByteArray messageFile() const;
    // The file offset (0-based) of each message's 0x01 in messageFile().
    QList<qint64> messageOffsets() const;

    // Writes SYSTEM, NEWMSG, INFO, BULLET and NFILE files of the session into
    // dir; returns their names.
    QStringList write(const QString& dir) const;
    // Writes the files into dir and moves them into OMEN<id>.ZIP there with
    // the project's packer; returns the archive's path, empty when the packer
    // failed (its output then goes to packerOutput).
    QString zip(const QString& dir, QString* packerOutput = nullptr) const;
};

} // namespace palvex::test

#pragma once

#include "packet/IniFile.h"

#include <QString>
#include <QStringList>

namespace palvex {

// The keys of a BBS's connection in its section of the settings file. The
// password is never among them: it lives in the desktop's keyring.
namespace ConnectionNames {
inline const SettingsNames::Key Protocol{QStringLiteral("FtpProtocol"), QStringLiteral("FTPS")};
inline const QString PlainFtp = QStringLiteral("FTP");
inline const QString FtpWithTls = QStringLiteral("FTPS");
inline const SettingsNames::Key Host{QStringLiteral("FtpHost"), QString()};
inline const SettingsNames::Key Port{QStringLiteral("FtpPort"), QStringLiteral("21")};
inline const SettingsNames::Key User{QStringLiteral("FtpUser"), QString()};
// The BBS's QWK identifier, the stem of its packet and reply packet names.
inline const SettingsNames::Key BbsId{QStringLiteral("FtpQwkId"), QString()};
// Empty: <bbsid>.qwk and <bbsid>.rep.
inline const SettingsNames::Key PacketName{QStringLiteral("FtpPacket"), QString()};
inline const SettingsNames::Key ReplyName{QStringLiteral("FtpReply"), QString()};
// The accepted server key of a self-signed certificate, "sha256//<base64>",
// and the certificate's fingerprint as it was shown.
inline const SettingsNames::Key PinnedKey{QStringLiteral("FtpPinnedKey"), QString()};
inline const SettingsNames::Key PinnedFingerprint{QStringLiteral("FtpFingerprint"), QString()};
} // namespace ConnectionNames

struct ConnectionSettings {
    bool tls = true;
    QString host;
    int port = 21;
    QString user;
    QString bbsId;
    QString packetName; // empty: the default
    QString replyName;  // empty: the default
    QString pinnedKey;
    QString pinnedFingerprint;

    QString remotePacketName() const;
    QString remoteReplyName() const;
    // The reply packet the upload directory holds for this BBS.
    QString replyPacketFileName() const;
    // Where the keyring keeps this connection's password.
    QString passwordAccount() const;
    // "FTPS palvelin.example:21" for the windows.
    QString shownServer() const;
};

ConnectionSettings readConnection(const IniSnapshot& ini, const QString& bbsName);
// False when the settings could not be written (SettingsWriteFailed).
[[nodiscard]] bool writeConnection(IniFile& ini, const QString& bbsName,
                                   const ConnectionSettings& connection);

// Empty, or the Finnish message why the name cannot stand for a file in the
// user's FTP root: a path separator or ".." would reach elsewhere.
QString remoteNameError(const QString& name);
// Empty when the settings can be used for a call, else the first fault.
QString connectionError(const ConnectionSettings& connection);

// The BBSes whose last packet was a QWK packet, in the file's order: only
// they are offered fetching and sending.
QStringList qwkBbsNames(const IniSnapshot& ini);

} // namespace palvex

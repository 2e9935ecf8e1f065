/*
 * Moves a BBS's FTP settings between its section of the settings file and a ConnectionSettings,
 * and derives file names, the keyring account and display text from them. readConnection() repairs
 * only the port and otherwise takes values as they stand, so connectionError() has to pass before
 * the settings are used for a call. Empty packet and reply names are kept empty and turned into
 * defaults only when asked for, so they follow a changed bbsId.
 */
#include "ConnectionSettings.h"

#include "platform/Units.h"

namespace palvex {

namespace {

// A QWK identifier is at most eight letters and digits; the server matches
// it without regard to letter case.
bool validBbsId(const QString& id) {
    if (id.isEmpty() || id.size() > 8)
        return false;
    for (const QChar c : id) {
        // isLetterOrNumber() alone would accept letters such as Ä, hence the ASCII limit.
        // Underscore and hyphen are accepted too.
        if (c.unicode() > 127 ||
            !(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
            return false;
    }
    return true;
}

} // namespace

QString ConnectionSettings::remotePacketName() const {
    return packetName.isEmpty() ? bbsId.toLower() + QStringLiteral(".qwk") : packetName;
}

QString ConnectionSettings::remoteReplyName() const {
    return replyName.isEmpty() ? bbsId.toLower() + QStringLiteral(".rep") : replyName;
}

// Built from bbsId even when replyName is set, so the local and remote names can differ: the
// identifier Palvex gives PALVEX.REP here and palvex.rep as the remote default.
QString ConnectionSettings::replyPacketFileName() const {
    return bbsId.toUpper() + QStringLiteral(".REP");
}

// Host names ignore letter case, so the host is lowered to find the same entry however it was
// typed; the user name is kept exact. A changed user, host or port means another account, while
// switching TLS does not.
QString ConnectionSettings::passwordAccount() const {
    return user + QLatin1Char('@') + host.toLower() + QLatin1Char(':') + QString::number(port);
}

QString ConnectionSettings::shownServer() const {
    return (tls ? ConnectionNames::FtpWithTls : ConnectionNames::PlainFtp) + QLatin1Char(' ') +
           host + QLatin1Char(':') + QString::number(port);
}

ConnectionSettings readConnection(const IniSnapshot& ini, const QString& bbsName) {
    using namespace ConnectionNames;
    ConnectionSettings c;
    // Only FTP, in any letter case, turns TLS off; an unknown or misspelt value leaves it on.
    c.tls = ini.value(bbsName, Protocol).compare(PlainFtp, Qt::CaseInsensitive) != 0;
    c.host = ini.value(bbsName, Host);
    const int port = static_cast<int>(parseNumber(ini.value(bbsName, Port)));
    // 65535 is kept, while 0, a negative number or 65536 falls back to 21.
    c.port = port > 0 && port < 65536 ? port : 21;
    c.user = ini.value(bbsName, User);
    c.bbsId = ini.value(bbsName, BbsId);
    c.packetName = ini.value(bbsName, PacketName);
    c.replyName = ini.value(bbsName, ReplyName);
    c.pinnedKey = ini.value(bbsName, PinnedKey);
    c.pinnedFingerprint = ini.value(bbsName, PinnedFingerprint);
    return c;
}

bool writeConnection(IniFile& ini, const QString& bbsName, const ConnectionSettings& c) {
    using namespace ConnectionNames;
    return ini.write(bbsName, {{Protocol.name, c.tls ? FtpWithTls : PlainFtp},
                               {Host.name, c.host},
                               {Port.name, QString::number(c.port)},
                               {User.name, c.user},
                               {BbsId.name, c.bbsId},
                               {PacketName.name, c.packetName},
                               {ReplyName.name, c.replyName},
                               {PinnedKey.name, c.pinnedKey},
                               {PinnedFingerprint.name, c.pinnedFingerprint}});
}

// An empty name passes, since it stands for the default. The test for two dots is plain
// containment, so a..b is refused as well.
QString remoteNameError(const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return QStringLiteral("Tiedostonimi ") + name +
               QStringLiteral(" ei kelpaa: nimessä ei saa olla hakemiston erotinta eikä "
                              "merkkejä \"..\".");
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return QStringLiteral("Tiedostonimi ei kelpaa: siinä on ohjausmerkki.");
    }
    return QString();
}

QString connectionError(const ConnectionSettings& c) {
    if (c.host.trimmed().isEmpty())
        return QStringLiteral("Palvelimen nimi puuttuu.");
    // The host is trimmed only for the test above, so a space before or after the name is refused
    // here.
    if (c.host.contains(QLatin1Char('/')) || c.host.contains(QLatin1Char(' ')))
        return QStringLiteral("Palvelimen nimi ") + c.host + QStringLiteral(" ei kelpaa.");
    if (c.user.isEmpty())
        return QStringLiteral("Käyttäjätunnus puuttuu.");
    if (!validBbsId(c.bbsId))
        return QStringLiteral("BBS:n QWK-tunnus puuttuu tai ei kelpaa (enintään 8 kirjainta ja "
                              "numeroa).");
    // The default names need no check of their own: they come from bbsId, which has just been
    // found free of separators and dots.
    for (const QString& name : {c.packetName, c.replyName}) {
        const QString error = remoteNameError(name);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QStringList qwkBbsNames(const IniSnapshot& ini) {
    using namespace SettingsNames;
    QStringList names;
    for (const QString& section : ini.sectionNames()) {
        // The empty default replaces the key's own, so a section that has no mode recorded is left
        // out and not taken for a QWK one.
        const QString mode = ini.value(section, LastUsedMode.name, QString());
        if (!mode.isEmpty() && parseNumber(mode) == parseNumber(LastUsedQwk))
            names << section;
    }
    return names;
}

} // namespace palvex

/*
 * Qt plugin that hands the program its libcurl FTP client and its QtKeychain password store: both
 * calls make a new object that the caller owns and sees through its interface, FtpCalls or
 * PasswordStore.
 */
#include "CurlFtp.h"
#include "KeyringStore.h"

#include <QObject>

namespace palvex {

class TransferPlugin : public QObject, public TransferModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PalvexTransferModule_iid)
    Q_INTERFACES(palvex::TransferModule)

public:
    std::unique_ptr<FtpCalls> ftp(const ConnectionSettings& connection, const QString& shownServer,
                                  const QString& password, int responseTimeout) override {
        return std::make_unique<CurlFtp>(connection, shownServer, password, responseTimeout);
    }
    std::unique_ptr<PasswordStore> keyring(const QString& service) override {
        return std::make_unique<KeyringStore>(service);
    }
};

} // namespace palvex

#include "TransferPlugin.moc"

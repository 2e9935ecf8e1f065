#pragma once

#include "ConnectionSettings.h"
#include "FtpTransfer.h"
#include "PasswordStore.h"

#include <QString>
#include <QtPlugin>

#include <memory>

namespace palvex {

// One connection's calls to a BBS's FTP server.
class FtpCalls {
public:
    virtual ~FtpCalls() = default;
    virtual TransferResult download(const QString& remoteName, QIODevice& out,
                                    const TransferProgressFn& progress,
                                    const std::atomic<bool>& cancel) = 0;
    virtual TransferResult upload(QIODevice& in, const QString& remoteName,
                                  const TransferProgressFn& progress,
                                  const std::atomic<bool>& cancel) = 0;
};

// The transfers through libcurl and the desktop's keyring live in a module
// of their own (palvex-transfer), loaded when mail is first fetched or sent:
// a reader that only shows packets never maps libcurl, its TLS, SSH, LDAP
// and Kerberos libraries or the keyring's.
class TransferModule {
public:
    virtual ~TransferModule() = default;
    // shownServer is the server as the messages name it.
    virtual std::unique_ptr<FtpCalls> ftp(const ConnectionSettings& connection,
                                          const QString& shownServer, const QString& password,
                                          int responseTimeout) = 0;
    virtual std::unique_ptr<PasswordStore> keyring(const QString& service) = 0;
};

// The module's file name without the platform's prefix and suffix.
inline const QString TransferModuleName = QStringLiteral("palvex-transfer");

struct [[nodiscard]] TransferModuleLoad {
    TransferModule* module = nullptr; // loaded once, kept to the end of the program
    QString error;                    // Finnish, when module is null
};

// The module beside the executable, else where an installation puts the
// archivers. Loaded at the first call; later calls give the same answer.
TransferModuleLoad loadTransferModule();

// Loads the module from these directories, in order: the first that holds it.
TransferModuleLoad loadTransferModuleFrom(const QStringList& dirs);

} // namespace palvex

#define PalvexTransferModule_iid "fi.palvex.TransferModule/1"
Q_DECLARE_INTERFACE(palvex::TransferModule, PalvexTransferModule_iid)

/*
 * Carries out FTP downloads and uploads with libcurl, plain or over TLS, and turns the way each
 * ends into a TransferResult. download() and upload() fill a Call; run() sets up a handle, blocks
 * while libcurl moves the data through the callbacks, then weighs the curl code, the cancel flag
 * and the server's last reply. The callbacks reach their state through the Call pointer. When an
 * unpinned certificate fails verification, run() turns to offerCertificate(), which enters run()
 * again as a probe and offers the certificate's key for acceptance.
 */
#include "CurlFtp.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QIODevice>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>

#include <memory>

namespace palvex {

namespace {

// libcurl is set up once for the whole program.
void initialiseCurl() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// A key that no certificate has: a probe stops right after the handshake,
// before the user name and password would go out.
const char* const NoKey = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

QString quoted(const QByteArray& response) {
    return response.isEmpty() ? QStringLiteral("(ei vastausta)")
                              : QLatin1Char('"') + QString::fromLatin1(response) + QLatin1Char('"');
}

} // namespace

// The state of one run(), which libcurl's callbacks get through their user pointer. device,
// progress and cancel are borrowed and must outlive the run; a probe leaves device and progress
// null.
struct CurlFtp::Call {
    bool uploading = false;
    bool probe = false;
    QIODevice* device = nullptr;
    const TransferProgressFn* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    QString remoteName;
    qint64 size = 0;
    qint64 moved = 0;
    bool deviceFailed = false;
    QByteArray lastResponse; // the server's last answer line
    QByteArray certificatePem;
};

CurlFtp::CurlFtp(ConnectionSettings connection, QString shownServer, QString password,
                 int responseTimeout)
    : m_connection(std::move(connection)), m_shownServer(std::move(shownServer)),
      m_password(std::move(password)), m_responseTimeout(responseTimeout) {}

TransferResult CurlFtp::download(const QString& remoteName, QIODevice& out,
                                 const TransferProgressFn& progress,
                                 const std::atomic<bool>& cancel) {
    Call call;
    call.device = &out;
    call.progress = &progress;
    call.cancel = &cancel;
    call.remoteName = remoteName;
    return run(call);
}

TransferResult CurlFtp::upload(QIODevice& in, const QString& remoteName,
                               const TransferProgressFn& progress,
                               const std::atomic<bool>& cancel) {
    Call call;
    call.uploading = true;
    call.device = &in;
    call.progress = &progress;
    call.cancel = &cancel;
    call.remoteName = remoteName;
    // This is the size of the whole device, so the device must stand at its start, as the file
    // MailExchange has just opened does.
    call.size = in.size();
    return run(call);
}

namespace {

size_t writeData(char* data, size_t size, size_t count, void* user) {
    auto call = static_cast<CurlFtp::Call*>(user);
    const qint64 bytes = qint64(size * count);
    // Returning less than was offered makes libcurl stop with a write error; deviceFailed lets
    // run() name the disk as the cause instead of the connection.
    if (call->device->write(data, bytes) != bytes) {
        call->deviceFailed = true;
        return 0;
    }
    call->moved += bytes;
    return size_t(bytes);
}

size_t readData(char* buffer, size_t size, size_t count, void* user) {
    auto call = static_cast<CurlFtp::Call*>(user);
    const qint64 bytes = call->device->read(buffer, qint64(size * count));
    // A 0 from the device tells libcurl that the data has ended. A negative value cast to size_t
    // would become a huge count, so it is turned into an abort.
    if (bytes < 0) {
        call->deviceFailed = true;
        return CURL_READFUNC_ABORT;
    }
    call->moved += bytes;
    return size_t(bytes);
}

int progressData(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t,
                 curl_off_t upNow) {
    auto call = static_cast<CurlFtp::Call*>(user);
    // A non-zero return makes libcurl abort the transfer. libcurl also calls this while no data
    // moves, so a cancel takes effect during a long wait for the server.
    if (call->cancel && call->cancel->load())
        return 1;
    if (call->progress && *call->progress) {
        if (call->uploading)
            (*call->progress)(qint64(upNow), call->size);
        else
            (*call->progress)(qint64(downNow), qint64(downTotal));
    }
    return 0;
}

// Keeps the server's answers (never what was sent: that holds the password).
int debugData(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type == CURLINFO_HEADER_IN) {
        // data has no terminating null and its buffer belongs to libcurl, so the line is copied by
        // its length. A blank line does not replace an answer already kept.
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            static_cast<CurlFtp::Call*>(user)->lastResponse = line;
    }
    return 0;
}

} // namespace

TransferResult CurlFtp::run(Call& call) {
    initialiseCurl();
    // The Call lives in the caller's frame and so outlives this handle, whose cleanup can still
    // make libcurl invoke callbacks.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    TransferResult result;
    if (!handle) {
        result.message = QStringLiteral("Tiedonsiirtoa ei voitu aloittaa.");
        return result;
    }
    CURL* h = handle.get();
    const ConnectionSettings& c = m_connection;
    // An IPv6 address stands in brackets; a name goes in its ASCII form.
    const QString trimmedHost = c.host.trimmed();
    // For example, "::1" becomes "[::1]", which keeps its colons apart from the one before the
    // port, and "bücher.example" becomes "xn--bcher-kva.example".
    const QByteArray host = trimmedHost.contains(QLatin1Char(':'))
                                ? '[' + trimmedHost.toLatin1() + ']'
                                : QUrl::toAce(trimmedHost);
    const QByteArray url = "ftp://" + host + ':' + QByteArray::number(c.port) + '/' +
                           QUrl::toPercentEncoding(call.remoteName);
    const QByteArray user = c.user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray pinned = c.pinnedKey.toLatin1();

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    // Without this libcurl may use signals for time-outs, which is unsuitable here because
    // exchanges run on a worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_responseTimeout));
    // libcurl calls the debug function only in verbose mode, and lastResponse is filled nowhere
    // else.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, debugData);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &call);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progressData);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &call);
    if (c.tls) {
        // CURLUSESSL_ALL demands encryption on both connections: a server that cannot provide it
        // gives CURLE_USE_SSL_FAILED, not a fall back to plain FTP.
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // Without a pinned key, libcurl's default checks of issuer and host name stay on. The
        // probe turns them off so that it can read a certificate which those checks refuse.
        if (call.probe || !pinned.isEmpty()) {
            // The pinned key stands in for the authorities' word.
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, call.probe ? NoKey : pinned.constData());
        }
        if (call.probe)
            curl_easy_setopt(h, CURLOPT_CERTINFO, 1L);
    }
    if (call.uploading) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, readData);
        curl_easy_setopt(h, CURLOPT_READDATA, &call);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(call.size));
    } else {
        // Without SIZE: the server makes the packet when it is fetched, and
        // a SIZE would make it (or answer 550) before the RETR.
        curl_easy_setopt(h, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &call);
    }

    const CURLcode code = curl_easy_perform(h);
    long response = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response);
    if (call.probe) {
        curl_certinfo* info = nullptr;
        // The list belongs to the handle, so the text is copied out before the handle is cleaned
        // up. Entry 0 is the server's own certificate, and mid(5) drops the five characters of
        // "Cert:".
        if (curl_easy_getinfo(h, CURLINFO_CERTINFO, &info) == CURLE_OK && info &&
            info->num_of_certs > 0) {
            for (curl_slist* item = info->certinfo[0]; item; item = item->next) {
                const QByteArray field(item->data);
                if (field.startsWith("Cert:"))
                    call.certificatePem = field.mid(5);
            }
        }
    }

    using Outcome = TransferResult::Outcome;
    const QString server = m_shownServer;
    const QString answer = quoted(call.lastResponse);
    // The order of these tests matters. A completed transfer is Done even if cancel was set
    // meanwhile; after that, a set flag accounts for any failure, and no certificate probe starts
    // for a call the user has stopped.
    if (code == CURLE_OK) {
        result.outcome = Outcome::Done;
        return result;
    }
    if (call.cancel && call.cancel->load()) {
        result.outcome = Outcome::Cancelled;
        result.message = QStringLiteral("Siirto keskeytettiin.");
        return result;
    }
    switch (code) {
    case CURLE_LOGIN_DENIED:
        result.outcome = Outcome::LoginFailed;
        result.message = QStringLiteral("Palvelin ") + server +
                         QStringLiteral(" ei hyväksynyt käyttäjätunnusta tai salasanaa.");
        return result;
    // libcurl's own checks are on only without a pinned key, so this certificate has not been
    // accepted yet. Reading it takes a second connection.
    case CURLE_PEER_FAILED_VERIFICATION:
        return offerCertificate();
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        result.outcome = Outcome::ChangedCertificate;
        result.message =
            QStringLiteral("VAROITUS: palvelimen ") + server +
            QStringLiteral(" varmenne on vaihtunut sen jälkeen, kun hyväksyit sen!\n\nJoku voi "
                           "yrittää esiintyä palvelimena. Yhteys katkaistiin ennen salasanan "
                           "lähettämistä, eikä mitään lähetetty tai haettu.\n\nJos BBS:n "
                           "ylläpitäjä kertoo vaihtaneensa varmenteen, poista vanha hyväksyntä "
                           "yhteysasetuksista.");
        return result;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        result.message = QStringLiteral("Palvelimeen ") + server +
                         QStringLiteral(" ei saatu yhteyttä: ") +
                         QString::fromUtf8(curl_easy_strerror(code));
        return result;
    case CURLE_USE_SSL_FAILED:
        result.outcome = Outcome::Refused;
        result.message = QStringLiteral("Palvelin ") + server +
                         QStringLiteral(" ei salaa yhteyttä (TLS). Valitse yhteysasetuksista "
                                        "FTP, jos BBS ei tarjoa salattua yhteyttä.");
        return result;
    default:
        break;
    }
    // Tested before the server's reply code, because after a local read or write error the last
    // reply does not explain the failure.
    if (call.deviceFailed) {
        result.message = call.uploading ? QStringLiteral("Vastauspakettia ei voitu lukea.")
                                        : QStringLiteral("Pakettia ei voitu kirjoittaa levylle.");
        return result;
    }
    // 550 and 451 have these meanings for a download only. An upload answered with 550 skips both
    // tests and ends as Refused below, with the server's own words.
    if (!call.uploading && response == 550) {
        result.outcome = Outcome::NothingNew;
        result.message = QStringLiteral("Uusia viestejä ei ole.");
        return result;
    }
    if (!call.uploading && response == 451) {
        result.outcome = Outcome::ServerBusy;
        result.message = QStringLiteral("Palvelin ei saanut pakettia valmiiksi: ") + answer +
                         QStringLiteral("\n\nYritä hetken kuluttua uudelleen.");
        return result;
    }
    // A partial file is a broken transfer whatever the last reply was, so it goes on to
    // ConnectionLost. So does a time-out after a reply of 150, since 150 is below 400.
    if (response >= 400 && response < 600 && code != CURLE_PARTIAL_FILE) {
        result.outcome = Outcome::Refused;
        result.message =
            call.uploading
                ? QStringLiteral("Palvelin ei ottanut vastauspakettia vastaan: ") + answer
                : QStringLiteral("Palvelin ei antanut pakettia ") + call.remoteName +
                      QStringLiteral(": ") + answer;
        return result;
    }
    result.outcome = Outcome::ConnectionLost;
    result.message = QStringLiteral("Yhteys palvelimeen ") + server +
                     QStringLiteral(" katkesi kesken siirron (") +
                     QString::fromUtf8(curl_easy_strerror(code)) + QStringLiteral(").");
    return result;
}

TransferResult CurlFtp::offerCertificate() {
    // Only certificatePem is taken from this second connection; run()'s own result is discarded,
    // as a probe is not a transfer.
    Call probe;
    probe.probe = true;
    probe.remoteName = QStringLiteral(".");
    const std::atomic<bool> never{false};
    probe.cancel = &never;
    (void)run(probe);
    TransferResult result;
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(probe.certificatePem, QSsl::Pem);
    // Covers a probe that brought no certificate and a key that Qt cannot read. Neither leaves
    // anything to pin, so the outcome stays Failed.
    if (certificates.isEmpty() || certificates.first().publicKey().isNull()) {
        result.message = QStringLiteral("Palvelimen ") + m_shownServer +
                         QStringLiteral(" varmennetta ei voitu tarkistaa, joten yhteys "
                                        "katkaistiin.");
        return result;
    }
    const QSslCertificate& certificate = certificates.first();
    result.outcome = TransferResult::Outcome::UnknownCertificate;
    // This is the form CURLOPT_PINNEDPUBLICKEY takes, so run() can pass it on unchanged once it is
    // stored as pinnedKey. The hash's 32 bytes give 44 Base64 characters after the prefix.
    result.offeredKey =
        QStringLiteral("sha256//") +
        QString::fromLatin1(
            QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256)
                .toBase64());
    // The fingerprint covers the whole certificate, the pin only its key: a certificate renewed
    // with the same key shows a new fingerprint but still matches the pin.
    result.offeredFingerprint =
        QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    result.message =
        QStringLiteral("Palvelimen ") + m_shownServer +
        QStringLiteral(" varmennetta ei ole myöntänyt mikään luotettu taho (se on itse "
                       "allekirjoitettu).\n\nVarmenteen nimi: ") +
        certificate.subjectDisplayName() + QStringLiteral("\nSHA-256-sormenjälki:\n") +
        result.offeredFingerprint;
    return result;
}

} // namespace palvex

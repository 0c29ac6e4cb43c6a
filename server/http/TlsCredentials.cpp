/*
 * Loads a PEM chain and key with the protocol priorities into GnuTLS once, then makes server
 * sessions that share them. A session refers to these credentials instead of owning them, so the
 * object must outlive each session made from it.
 */
#include "server/http/TlsCredentials.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TlsCredentials> TlsCredentials::fromPem(const QByteArray& certificate, const QByteArray& key,
                                                        QString* error) {
    std::unique_ptr<TlsCredentials> made(new TlsCredentials);
    // The datum's pointer is not const, hence the casts; its explicit size means no terminating
    // NUL is relied on.
    const gnutls_datum_t chain{reinterpret_cast<unsigned char*>(const_cast<char*>(certificate.constData())),
                               static_cast<unsigned>(certificate.size())};
    const gnutls_datum_t secret{reinterpret_cast<unsigned char*>(const_cast<char*>(key.constData())),
                                static_cast<unsigned>(key.size())};
    int result = gnutls_certificate_allocate_credentials(&made->m_credentials);
    if (result == GNUTLS_E_SUCCESS)
        result =
            gnutls_certificate_set_x509_key_mem(made->m_credentials, &chain, &secret, GNUTLS_X509_FMT_PEM);
    if (result == GNUTLS_E_SUCCESS)
        result = gnutls_priority_init(&made->m_priorities, kPriorities, nullptr);
    if (result != GNUTLS_E_SUCCESS) {
        // GnuTLS's reason names what is wrong with the files, never their contents.
        *error = u"tls: the certificate or the key is not usable: %1"_s.arg(
            QString::fromUtf8(gnutls_strerror(result)));
        return nullptr;
    }
    return made;
}

TlsCredentials::~TlsCredentials() {
    // Either handle can still be null when fromPem() gave up partway.
    if (m_priorities != nullptr)
        gnutls_priority_deinit(m_priorities);
    if (m_credentials != nullptr)
        gnutls_certificate_free_credentials(m_credentials);
}

gnutls_session_t TlsCredentials::newSession(int socket) const {
    gnutls_session_t session = nullptr;
    // Non-blocking calls return GNUTLS_E_AGAIN instead of waiting, and writing to a closed peer
    // raises no SIGPIPE.
    if (gnutls_init(&session, GNUTLS_SERVER | GNUTLS_NONBLOCK | GNUTLS_NO_SIGNAL) != GNUTLS_E_SUCCESS)
        return nullptr;
    if (gnutls_priority_set(session, m_priorities) != GNUTLS_E_SUCCESS ||
        gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, m_credentials) != GNUTLS_E_SUCCESS) {
        // The caller gets no pointer on failure, so the session is freed here; on success the
        // caller must free it.
        gnutls_deinit(session);
        return nullptr;
    }
    // Clients are not asked for a certificate.
    gnutls_certificate_server_set_request(session, GNUTLS_CERT_IGNORE);
    // The gate's deadline bounds the handshake, not GnuTLS's clock.
    gnutls_handshake_set_timeout(session, 0);
    gnutls_transport_set_int(session, socket);
    return session;
}

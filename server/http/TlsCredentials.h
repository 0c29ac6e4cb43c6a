#pragma once

#include <QByteArray>
#include <QString>

#include <gnutls/gnutls.h>
#include <memory>

// The server's certificate chain, key and protocol settings for GnuTLS, loaded once. Read-only once built:
// newSession() from any thread.
class TlsCredentials {
public:
    // TLS 1.2 and 1.3 only, ephemeral (EC)DH key exchange only, AEAD ciphers only.
    // https://gnutls.org/manual/html_node/Priority-Strings.html
    static constexpr const char* kPriorities =
        "SECURE128:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2:-KX-ALL:+ECDHE-ECDSA:+ECDHE-RSA:-CIPHER-ALL:+AES-256-"
        "GCM:+CHACHA20-POLY1305:+AES-128-GCM:-MAC-ALL:+AEAD:%SERVER_PRECEDENCE";

    // From PEM text; nullptr with the reason when GnuTLS refuses them.
    static std::unique_ptr<TlsCredentials> fromPem(const QByteArray& certificate, const QByteArray& key,
                                                   QString* error);
    ~TlsCredentials();
    TlsCredentials(const TlsCredentials&) = delete;
    TlsCredentials& operator=(const TlsCredentials&) = delete;

    // A non-blocking server session over `socket` (not taken); nullptr when GnuTLS cannot make one.
    gnutls_session_t newSession(int socket) const;

private:
    TlsCredentials() = default;

    gnutls_certificate_credentials_t m_credentials = nullptr;
    gnutls_priority_t m_priorities = nullptr;
};

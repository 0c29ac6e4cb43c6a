#pragma once

#include <QByteArray>

#include <gnutls/gnutls.h>

// One TLS connection ended here: its handshake, its decrypted head, then the plain bytes relayed both ways
// between the client and a plain socket the HTTP library serves, until either side is done. The library
// never sees TLS, so the head it reads is the very one RequestGate judged. Each direction holds at most a
// fixed buffer: a side that does not read stops the other from being read. Non-blocking throughout; owned
// and driven by one thread (the gate's).
class TlsRelay {
public:
    // Takes `session` and the client's `socket` (closed with it).
    TlsRelay(gnutls_session_t session, int socket);
    ~TlsRelay();
    TlsRelay(const TlsRelay&) = delete;
    TlsRelay& operator=(const TlsRelay&) = delete;

    int client() const { return m_client; }
    int library() const { return m_library; }

    // Goes on with the handshake, then reads decrypted bytes into head() while it is under `maxBytes`; false
    // when the connection failed (the handshake, or the client's records).
    bool readHead(qsizetype maxBytes);
    const QByteArray& head() const { return m_toLibrary; }
    // The client sent its last byte (what head() holds is all there will be).
    bool clientDone() const { return m_clientDone; }

    // From now on head() and what follows go to `library` (taken), and its answers back to the client.
    void relayTo(int library);
    // Sends `answer` instead of relaying, then ends the connection.
    void answer(const QByteArray& answer);
    // Moves what can be moved without waiting; false once the connection is over and can be closed.
    bool pump();
    // Nothing more comes from the library: only what is buffered is still to reach the client.
    bool libraryDone() const { return m_libraryDone; }

private:
    // Each direction's buffer; also the most read from a side at once.
    static constexpr qsizetype kBuffer = 16 * 1024;

    void readClient();
    bool writeLibrary();
    bool readLibrary();
    bool writeClient();

    gnutls_session_t m_session;
    const int m_client;
    int m_library = -1;
    bool m_handshaken = false;
    QByteArray m_toLibrary;
    QByteArray m_toClient;
    // The size of a record GnuTLS could not send yet: it must be offered again with the same size.
    qsizetype m_inFlight = 0;
    bool m_clientDone = false;
    bool m_clientBroken = false;
    bool m_libraryShut = false;
    bool m_libraryDone = false;
    bool m_over = false;
};

#include "server/http/TlsRelay.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool retry(ssize_t result) {
    return result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED;
}
} // namespace

TlsRelay::TlsRelay(gnutls_session_t session, int socket)
    : m_session(session)
    , m_client(socket) {}

TlsRelay::~TlsRelay() {
    gnutls_deinit(m_session);
    ::close(m_client);
    if (m_library >= 0)
        ::close(m_library);
}

bool TlsRelay::readHead(qsizetype maxBytes) {
    if (!m_handshaken) {
        const int result = gnutls_handshake(m_session);
        if (retry(result))
            return true;
        // A warning alert or anything else short of a finished handshake ends the connection.
        if (result != GNUTLS_E_SUCCESS)
            return false;
        m_handshaken = true;
    }
    while (!m_clientDone && m_toLibrary.size() < maxBytes) {
        char bytes[kBuffer];
        const ssize_t read = gnutls_record_recv(
            m_session, bytes, static_cast<size_t>(std::min(kBuffer, maxBytes - m_toLibrary.size())));
        if (retry(read))
            return true;
        if (read <= 0) {
            m_clientDone = true;
            // A clean end (close_notify, or the socket's end) still lets a whole head be answered.
            return read == 0 || read == GNUTLS_E_PREMATURE_TERMINATION;
        }
        m_toLibrary.append(bytes, static_cast<qsizetype>(read));
    }
    return true;
}

void TlsRelay::relayTo(int library) {
    m_library = library;
}

void TlsRelay::answer(const QByteArray& answer) {
    m_toLibrary.clear();
    m_toClient = answer;
    m_libraryDone = true;
}

bool TlsRelay::pump() {
    for (bool moved = true; moved && !m_over;) {
        readClient();
        moved = writeLibrary();
        moved = readLibrary() || moved;
        moved = writeClient() || moved;
        // The library's answer is out (or cannot get out): close_notify, then the end.
        if (m_libraryDone && (m_toClient.isEmpty() || m_clientBroken)) {
            const int result = m_clientBroken ? GNUTLS_E_SUCCESS : gnutls_bye(m_session, GNUTLS_SHUT_WR);
            if (retry(result))
                return true;
            m_over = true;
        }
    }
    return !m_over;
}

// What the client sends while a refusal goes out (or after the library closed) is read and dropped, so that
// its unread bytes do not make the close a reset that destroys the answer.
void TlsRelay::readClient() {
    while (!m_clientDone && m_toLibrary.size() < kBuffer) {
        char bytes[kBuffer];
        const ssize_t read = gnutls_record_recv(m_session, bytes, sizeof bytes);
        if (retry(read))
            return;
        if (read <= 0) {
            m_clientDone = true;
            return;
        }
        if (m_library >= 0 && !m_libraryShut)
            m_toLibrary.append(bytes, static_cast<qsizetype>(read));
    }
}

bool TlsRelay::writeLibrary() {
    bool moved = false;
    while (m_library >= 0 && !m_libraryShut && !m_toLibrary.isEmpty()) {
        const ssize_t sent = ::send(m_library, m_toLibrary.constData(),
                                    static_cast<size_t>(m_toLibrary.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            return moved;
        if (sent <= 0) {
            // The library closed its end: nothing more is for it.
            m_toLibrary.clear();
            m_libraryShut = true;
            return true;
        }
        m_toLibrary.remove(0, static_cast<qsizetype>(sent));
        moved = true;
    }
    if (m_library >= 0 && !m_libraryShut && m_clientDone && m_toLibrary.isEmpty()) {
        // The client's end reaches the library as the end of its socket, as it would on plain HTTP.
        ::shutdown(m_library, SHUT_WR);
        m_libraryShut = true;
        moved = true;
    }
    return moved;
}

bool TlsRelay::readLibrary() {
    bool moved = false;
    while (m_library >= 0 && !m_libraryDone && m_toClient.size() < kBuffer) {
        char bytes[kBuffer];
        const ssize_t read =
            ::recv(m_library, bytes, static_cast<size_t>(kBuffer - m_toClient.size()), MSG_DONTWAIT);
        if (read < 0 && (errno == EAGAIN || errno == EINTR))
            return moved;
        if (read <= 0) {
            m_libraryDone = true;
            return true;
        }
        m_toClient.append(bytes, static_cast<qsizetype>(read));
        moved = true;
    }
    return moved;
}

bool TlsRelay::writeClient() {
    bool moved = false;
    while (!m_clientBroken && !m_toClient.isEmpty()) {
        const qsizetype size = m_inFlight > 0 ? m_inFlight : m_toClient.size();
        const ssize_t sent = gnutls_record_send(m_session, m_toClient.constData(), static_cast<size_t>(size));
        if (retry(sent)) {
            m_inFlight = size;
            return moved;
        }
        m_inFlight = 0;
        if (sent <= 0) {
            m_clientBroken = true;
            m_toClient.clear();
            return true;
        }
        m_toClient.remove(0, static_cast<qsizetype>(sent));
        moved = true;
    }
    return moved;
}

#include "server/http/RequestGate.h"

#include "server/http/RequestHead.h"
#include "server/http/TlsCredentials.h"
#include "server/http/TlsRelay.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// When accept() fails for want of descriptors, it is tried again after this pause rather than at once.
constexpr int kAcceptPauseMs = 50;
// How long a stopping gate still relays what the library answered before it closes the relays.
constexpr std::chrono::milliseconds kRelayDrain{2000};

// A client's key for the per-address count: its address bytes, without the port.
std::string clientOf(const sockaddr* address) {
    if (address->sa_family == AF_INET6) {
        const auto* ip6 = reinterpret_cast<const sockaddr_in6*>(address);
        return std::string(reinterpret_cast<const char*>(&ip6->sin6_addr), sizeof ip6->sin6_addr);
    }
    const auto* ip4 = reinterpret_cast<const sockaddr_in*>(address);
    return std::string(reinterpret_cast<const char*>(&ip4->sin_addr), sizeof ip4->sin_addr);
}

const char* reasonOf(int status) {
    switch (status) {
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Bad Request";
    }
}
} // namespace

struct RequestGate::Waiting {
    int socket = -1;
    sockaddr_storage address{};
    socklen_t addressSize = 0;
    std::string client;
    ConnectionDeadlines::Connection deadline;
    // TLS only.
    std::unique_ptr<TlsRelay> tls;
    // Handed over (or answered here) and relayed from now on.
    bool relaying = false;
    // The library has closed its end: what is left to relay is due within the deadline.
    bool answered = false;
};

RequestGate::RequestGate(const Limits& limits, ConnectionDeadlines& deadlines, HandOver handOver,
                         const TlsCredentials* tls)
    : m_limits(limits)
    , m_deadlines(deadlines)
    , m_handOver(std::move(handOver))
    , m_tls(tls)
    , m_peeked(static_cast<qsizetype>(limits.maxHeadBytes), Qt::Uninitialized) {}

RequestGate::~RequestGate() {
    stop();
}

socklen_t RequestGate::socketAddress(const QHostAddress& address, quint16 port, sockaddr_storage* into) {
    *into = sockaddr_storage{};
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* ip6 = reinterpret_cast<sockaddr_in6*>(into);
        ip6->sin6_family = AF_INET6;
        ip6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ip6->sin6_addr, &bytes, sizeof bytes);
        return sizeof(sockaddr_in6);
    }
    auto* ip4 = reinterpret_cast<sockaddr_in*>(into);
    ip4->sin_family = AF_INET;
    ip4->sin_port = htons(port);
    ip4->sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof(sockaddr_in);
}

quint16 RequestGate::start(const QHostAddress& address, quint16 port, QString* error) {
    sockaddr_storage bound{};
    socklen_t size = socketAddress(address, port, &bound);
    m_listening = ::socket(bound.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (m_listening < 0 || ::setsockopt(m_listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        (bound.ss_family == AF_INET6 &&
         ::setsockopt(m_listening, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) ||
        ::bind(m_listening, reinterpret_cast<sockaddr*>(&bound), size) != 0 ||
        ::listen(m_listening, SOMAXCONN) != 0 ||
        ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return 0;
    }
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event listening{.events = EPOLLIN, .data = {.fd = m_listening}};
    epoll_event woken{.events = EPOLLIN, .data = {.fd = m_wake}};
    if (m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listening, &listening) != 0 ||
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &woken) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return 0;
    }
    m_thread = std::thread([this] { run(); });
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void RequestGate::stopListening() {
    if (!m_thread.joinable())
        return;
    std::unique_lock lock(m_mutex);
    m_stopListening = true;
    wake();
    m_changed.wait(lock, [this] { return m_listening < 0; });
}

void RequestGate::stop() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_thread.join();
    }
    for (const auto& [socket, waiting] : m_waiting) {
        m_deadlines.closed(&waiting->deadline);
        if (!waiting->tls)
            ::close(socket);
    }
    m_waiting.clear();
    m_relayed.clear();
    for (int* descriptor : {&m_listening, &m_epoll, &m_wake}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

void RequestGate::released(const sockaddr* address) {
    // A relayed connection is counted until its relay ends, which may be after the library's end closed.
    if (m_tls != nullptr)
        return;
    forget(clientOf(address));
}

void RequestGate::wake() {
    const eventfd_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void RequestGate::run() {
    pthread_setname_np(pthread_self(), "http-gate");
    // Not accepting: out of descriptors (retried after a pause), or at the connection limit (until a
    // connection closes). Those waiting stay in the listening backlog meanwhile.
    bool outOfFiles = false;
    bool full = false;
    // True when the gate is to end. Read before waiting as well as after: reading the wake-up below may
    // also take a later wake-up, whose flag the next check then sees instead of a wait nothing would end.
    const auto stopping = [&] {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return true;
        if (m_stopListening && m_listening >= 0) {
            ::close(m_listening);
            m_listening = -1;
            m_changed.notify_all();
        }
        if (full && m_open < m_limits.maxConnections)
            full = false;
        return false;
    };
    for (;;) {
        if (stopping() && drained())
            return;
        // Room again after the limit: listen before waiting, for the same reason the flags are read here.
        if (m_paused && !full && !outOfFiles && m_listening >= 0 && !m_drainedBy) {
            epoll_event listening{.events = EPOLLIN, .data = {.fd = m_listening}};
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listening, &listening);
            m_paused = false;
        }
        epoll_event events[64];
        const int count = ::epoll_wait(m_epoll, events, 64, outOfFiles || m_drainedBy ? kAcceptPauseMs : -1);
        if (stopping() && drained())
            return;
        if ((outOfFiles || m_paused) && !full && m_listening >= 0 && !m_drainedBy) {
            epoll_event listening{.events = EPOLLIN, .data = {.fd = m_listening}};
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listening, &listening);
        }
        outOfFiles = false;
        m_paused = full;
        for (int i = 0; i < count; ++i) {
            const int socket = events[i].data.fd;
            if (socket == m_wake) {
                eventfd_t value = 0;
                ::eventfd_read(m_wake, &value);
            } else if (socket == m_listening && !m_paused && !m_drainedBy) {
                if (acceptAll()) {
                    full = true;
                } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    outOfFiles = true;
                }
                if (full || outOfFiles) {
                    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listening, nullptr);
                    m_paused = true;
                }
            } else if (const auto found = m_waiting.find(socket); found != m_waiting.end()) {
                if (found->second->relaying)
                    relay(*found->second);
                else
                    judge(*found->second, (events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
            } else if (const auto library = m_relayed.find(socket); library != m_relayed.end()) {
                relay(*m_waiting.at(library->second));
            }
        }
    }
}

bool RequestGate::acceptAll() {
    for (;;) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_open >= m_limits.maxConnections)
                return true;
        }
        auto waiting = std::make_unique<Waiting>();
        waiting->addressSize = sizeof waiting->address;
        waiting->socket = ::accept4(m_listening, reinterpret_cast<sockaddr*>(&waiting->address),
                                    &waiting->addressSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (waiting->socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return false;
        }
        waiting->client = clientOf(reinterpret_cast<sockaddr*>(&waiting->address));
        if (m_tls != nullptr) {
            // The relay writes each answer as it comes; the library cannot set this on a socket it never
            // sees.
            const int on = 1;
            ::setsockopt(waiting->socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        if (!admit(waiting->client)) {
            ::close(waiting->socket);
            continue;
        }
        // Edge-triggered: a peek leaves the bytes in place, so only new bytes wake the gate again. TLS reads
        // until GnuTLS would wait, and writes too (the handshake, the relayed answer).
        epoll_event event{.events = EPOLLIN | EPOLLRDHUP | EPOLLET | (m_tls != nullptr ? EPOLLOUT : 0u),
                          .data = {.fd = waiting->socket}};
        if (m_tls != nullptr) {
            gnutls_session_t session = m_tls->newSession(waiting->socket);
            if (session != nullptr)
                waiting->tls = std::make_unique<TlsRelay>(session, waiting->socket);
        }
        if ((m_tls != nullptr && !waiting->tls) ||
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, waiting->socket, &event) != 0) {
            forget(waiting->client);
            if (!waiting->tls)
                ::close(waiting->socket);
            continue;
        }
        m_deadlines.opened(&waiting->deadline, waiting->socket);
        const int socket = waiting->socket;
        m_waiting.emplace(socket, std::move(waiting));
    }
}

void RequestGate::judge(Waiting& waiting, bool peerDone) {
    QByteArrayView head;
    if (waiting.tls) {
        if (!waiting.tls->readHead(m_limits.maxHeadBytes)) {
            drop(waiting.socket);
            return;
        }
        head = waiting.tls->head();
        peerDone = waiting.tls->clientDone();
        if (head.isEmpty()) {
            if (peerDone)
                drop(waiting.socket);
            return;
        }
    } else {
        const ssize_t peeked =
            ::recv(waiting.socket, m_peeked.data(), static_cast<size_t>(m_peeked.size()), MSG_PEEK);
        if (peeked < 0 && (errno == EAGAIN || errno == EINTR) && !peerDone)
            return;
        if (peeked <= 0) {
            drop(waiting.socket);
            return;
        }
        head = QByteArrayView(m_peeked.constData(), peeked);
    }
    switch (RequestHead::judge(head, m_limits.maxHeadBytes)) {
    case RequestHead::Verdict::incomplete:
        // A client that stopped sending before its head ended gets nothing more.
        if (peerDone)
            drop(waiting.socket);
        return;
    case RequestHead::Verdict::malformed:
        refuse(waiting, 400);
        return;
    case RequestHead::Verdict::requestLineTooLong:
        refuse(waiting, 414);
        return;
    case RequestHead::Verdict::headersTooLarge:
        refuse(waiting, 431);
        return;
    case RequestHead::Verdict::sound:
        break;
    }
    handOver(waiting);
}

void RequestGate::handOver(Waiting& waiting) {
    if (waiting.tls) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
            drop(waiting.socket);
            return;
        }
        waiting.tls->relayTo(pair[1]);
        epoll_event event{.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET, .data = {.fd = pair[1]}};
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, pair[1], &event);
        m_relayed.emplace(pair[1], waiting.socket);
        waiting.relaying = true;
        // The library holds the request to its own deadline from here.
        m_deadlines.received(&waiting.deadline);
        if (!m_handOver(pair[0], reinterpret_cast<const sockaddr*>(&waiting.address), waiting.addressSize)) {
            drop(waiting.socket);
            return;
        }
        relay(waiting);
        return;
    }
    const int socket = waiting.socket;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
    m_deadlines.closed(&waiting.deadline);
    const sockaddr_storage address = waiting.address;
    const socklen_t size = waiting.addressSize;
    const std::string client = waiting.client;
    m_waiting.erase(socket);
    // From here the count is the front's to release (released()), unless the library refused it.
    if (!m_handOver(socket, reinterpret_cast<const sockaddr*>(&address), size))
        forget(client);
}

// Answered here in the API's error form, then closed. What was read of the request is taken first: a socket
// closed with unread bytes is reset, and the reset can destroy the answer before the client reads it.
void RequestGate::refuse(Waiting& waiting, int status) {
    const QByteArray body =
        R"({"error":")" + QByteArray(status == 400 ? "bad_request" : "request_too_large") + R"("})";
    const QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) +
                              "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body;
    if (waiting.tls) {
        waiting.tls->answer(answer);
        waiting.relaying = true;
        relay(waiting);
        return;
    }
    while (::recv(waiting.socket, m_peeked.data(), static_cast<size_t>(m_peeked.size()), MSG_DONTWAIT) > 0) {
    }
    [[maybe_unused]] const ssize_t sent =
        ::send(waiting.socket, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
    ::shutdown(waiting.socket, SHUT_WR);
    drop(waiting.socket);
}

void RequestGate::relay(Waiting& waiting) {
    if (!waiting.tls->pump()) {
        drop(waiting.socket);
        return;
    }
    // A client that does not take its answer holds the relay no longer than one that sends no request.
    if (waiting.tls->libraryDone() && !waiting.answered) {
        waiting.answered = true;
        m_deadlines.answered(&waiting.deadline);
    }
}

void RequestGate::drop(int socket) {
    const auto found = m_waiting.find(socket);
    m_deadlines.closed(&found->second->deadline);
    forget(found->second->client);
    if (found->second->tls) {
        // The relay closes its sockets.
        m_relayed.erase(found->second->tls->library());
    } else {
        ::close(socket);
    }
    m_waiting.erase(found);
}

bool RequestGate::drained() {
    const auto now = ConnectionDeadlines::Clock::now();
    if (!m_drainedBy) {
        m_drainedBy = now + kRelayDrain;
        if (m_listening >= 0 && !m_paused)
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listening, nullptr);
        m_paused = true;
        std::vector<int> heads;
        for (const auto& [socket, waiting] : m_waiting) {
            if (!waiting->relaying)
                heads.push_back(socket);
        }
        for (const int socket : heads)
            drop(socket);
    }
    return m_relayed.empty() || now >= *m_drainedBy;
}

bool RequestGate::admit(const std::string& client) {
    const std::lock_guard lock(m_mutex);
    int& mine = m_perClient[client];
    if (m_limits.maxConnectionsPerClient > 0 && mine >= m_limits.maxConnectionsPerClient) {
        if (mine == 0)
            m_perClient.erase(client);
        return false;
    }
    ++mine;
    ++m_open;
    return true;
}

void RequestGate::forget(const std::string& client) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_perClient.find(client);
    if (found == m_perClient.end())
        return;
    if (m_open-- == m_limits.maxConnections)
        wake();
    if (--found->second == 0)
        m_perClient.erase(found);
}

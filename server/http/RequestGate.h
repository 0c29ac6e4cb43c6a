#pragma once

#include "server/http/ConnectionDeadlines.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>

class TlsCredentials;

// Connections are accepted here, not by libmicrohttpd: the library loses some malformed heads before anyone
// can see them (a ": x" line ends its head, folded lines and NUL bytes vanish, bare LF passes) and answers a
// few itself with its status line sent twice. Each connection's head is read until it is whole; one that
// breaks RequestHead's rules is answered 400 (414, 431 when too long) here and closed, a sound one is handed
// to the library. Plain connections are read without taking their bytes (MSG_PEEK) and handed over
// untouched. TLS connections end here (TlsRelay): the handshake and the head are read, and a sound one is
// handed over as a plain socket pair whose other end the gate relays to the client. The library reads
// ahead, so only a connection's first head passes here: the front closes each handed connection after its
// answer. Connections are capped in total and per client address, a plain one counted until released(), a
// relayed one until its relay ends. Handshake and head are both due within the deadline of a plain head.
// Built, started and stopped on one thread; its own thread accepts, reads and relays; released() from any
// thread.
class RequestGate {
public:
    struct Limits {
        qsizetype maxHeadBytes = 32 * 1024;
        int maxConnections = 1024;
        // 0: no per-address limit.
        int maxConnectionsPerClient = 64;
    };
    // Takes the socket (closes it whatever it answers); false when it could not.
    using HandOver = std::function<bool(int socket, const sockaddr* address, socklen_t size)>;

    // `deadlines` bounds how long a head may take to arrive; it must outlive the gate, as must `tls` (null:
    // plain HTTP).
    RequestGate(const Limits& limits, ConnectionDeadlines& deadlines, HandOver handOver,
                const TlsCredentials* tls = nullptr);
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // The socket address of `address`:`port`; returns its size.
    static socklen_t socketAddress(const QHostAddress& address, quint16 port, sockaddr_storage* into);

    // Returns the bound port, or 0 with the reason.
    quint16 start(const QHostAddress& address, quint16 port, QString* error);
    // Closes the listening socket; heads already arriving are still judged and handed over.
    void stopListening();
    // Closes every connection not handed over, lets relays pass on what the library already answered for a
    // short while, then closes them and ends the thread. The handing over must have ended first.
    void stop();
    // A handed-over plain connection from `address` has closed.
    void released(const sockaddr* address);

private:
    struct Waiting;

    void run();
    // True when it stopped at the connection limit.
    bool acceptAll();
    void judge(Waiting& waiting, bool peerDone);
    void handOver(Waiting& waiting);
    void relay(Waiting& waiting);
    void refuse(Waiting& waiting, int status);
    void drop(int socket);
    // True when the stopping gate has no relay left (or no more time for them).
    bool drained();
    bool admit(const std::string& client);
    void forget(const std::string& client);
    void wake();

    const Limits m_limits;
    ConnectionDeadlines& m_deadlines;
    const HandOver m_handOver;
    const TlsCredentials* const m_tls;
    int m_listening = -1;
    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_thread;
    // Under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopListening = false;
    bool m_stopping = false;
    int m_open = 0;
    std::map<std::string, int> m_perClient;
    // The gate thread's own.
    std::map<int, std::unique_ptr<Waiting>> m_waiting;
    // The library's end of each relay: its client's socket.
    std::map<int, int> m_relayed;
    // Once stopping: when relays are closed, relayed or not.
    std::optional<ConnectionDeadlines::Clock::time_point> m_drainedBy;
    // The listening socket is out of the epoll set.
    bool m_paused = false;
    QByteArray m_peeked;
};

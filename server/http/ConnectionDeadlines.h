#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

// Closes connections that do not deliver a whole request in time. An idle-only timeout (libmicrohttpd's) is
// reset by every byte, so a client sending one byte a second would hold its connection for ever; here each
// connection must deliver its request within `timeout` of opening or of its previous answer, however it
// dribbles. Its own thread shuts the socket down (the polling thread then sees the end and closes it); the
// socket is only ever shut down between opened() and closed(), so a reused descriptor is never touched.
// Every member may be called from any thread.
class ConnectionDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    struct Connection {
        int socket = -1;
        Clock::time_point deadline = Clock::time_point::max();
    };

    explicit ConnectionDeadlines(std::chrono::milliseconds timeout);
    ~ConnectionDeadlines();
    ConnectionDeadlines(const ConnectionDeadlines&) = delete;
    ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

    // A new connection: its first request is due within the timeout. Owned by the caller until closed().
    void opened(Connection* connection, int socket);
    // Its request arrived whole: no deadline while it is answered.
    void received(Connection* connection);
    // Its answer went out: the next request (or the end) is due within the timeout.
    void answered(Connection* connection);
    void closed(Connection* connection);

private:
    void run();

    const std::chrono::milliseconds m_timeout;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::unordered_set<Connection*> m_connections;
    std::thread m_thread;
};

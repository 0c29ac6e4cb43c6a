#include "server/http/ConnectionDeadlines.h"

#include <pthread.h>
#include <sys/socket.h>

ConnectionDeadlines::ConnectionDeadlines(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
    , m_thread([this] { run(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ConnectionDeadlines::opened(Connection* connection, int socket) {
    const std::lock_guard lock(m_mutex);
    connection->socket = socket;
    connection->deadline = Clock::now() + m_timeout;
    m_connections.insert(connection);
}

void ConnectionDeadlines::received(Connection* connection) {
    const std::lock_guard lock(m_mutex);
    connection->deadline = Clock::time_point::max();
}

void ConnectionDeadlines::answered(Connection* connection) {
    const std::lock_guard lock(m_mutex);
    connection->deadline = Clock::now() + m_timeout;
}

void ConnectionDeadlines::closed(Connection* connection) {
    const std::lock_guard lock(m_mutex);
    m_connections.erase(connection);
}

void ConnectionDeadlines::run() {
    pthread_setname_np(pthread_self(), "http-deadlines");
    // Checked a few times per timeout: a connection lives at most a quarter timeout past its deadline.
    const auto period = std::max(m_timeout / 4, std::chrono::milliseconds(50));
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, period, [this] { return m_stopping; })) {
        const Clock::time_point now = Clock::now();
        for (Connection* connection : m_connections) {
            if (connection->deadline <= now) {
                ::shutdown(connection->socket, SHUT_RDWR);
                // Once is enough; the polling thread closes it and calls closed().
                connection->deadline = Clock::time_point::max();
            }
        }
    }
}

#pragma once

#include "server/storage/Database.h"

#include <QAtomicInteger>
#include <QString>

#include <chrono>

// The store's connections: one per thread that asks (Qt SQL connections belong to the thread that opened
// them), opened on first use and opened again when the database went away. Reopening backs off from 100 ms
// to 2 s while the database stays away, so a returning database is used again within about 2 s without
// every request hammering it meanwhile. Threads tell each other: one that finds its connection gone makes
// the others check theirs before their next use, and one that reconnects ends the others' back-off. Any
// thread may call current(); each gets its own connection. Every thread that used it calls closeCurrent()
// before it ends, and the owner's thread destroys it after those threads have ended: a connection left to the
// thread's exit would be torn down after Qt SQL's globals, once the process is already exiting.
class ThreadDatabases {
public:
    explicit ThreadDatabases(QString location);
    // Closes the calling thread's connection.
    ~ThreadDatabases();
    ThreadDatabases(const ThreadDatabases&) = delete;
    ThreadDatabases& operator=(const ThreadDatabases&) = delete;

    // The calling thread's working connection, or nullptr (and why in *error) while the database is away.
    Database* current(QString* error);
    // Closes the calling thread's connection, if it has one; the next current() opens it again.
    void closeCurrent();
    // Tells every thread to check its connection before its next use: one was found gone.
    void lost();

    static constexpr std::chrono::milliseconds kFirstRetry{100};
    static constexpr std::chrono::milliseconds kLongestRetry{2000};

private:
    const QString m_location;
    const quint64 m_id;
    // Connections found gone, and reopenings after a failure, by any thread.
    QAtomicInteger<quint64> m_losses = 0;
    QAtomicInteger<quint64> m_opens = 0;
};

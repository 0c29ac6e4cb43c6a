#pragma once

#include <QHash>

#include <mutex>

// How many mints each account has waiting on a provider: one account's burst cannot take every provider
// call. Thread-safe.
class MintGate {
public:
    static constexpr int kPerAccount = 2;

    // False when the account has kPerAccount mints in flight already; true ones are left once.
    bool enter(qint64 accountId);
    void leave(qint64 accountId);

private:
    std::mutex m_mutex;
    QHash<qint64, int> m_inFlight;
};

#include "server/storage/ThreadDatabases.h"

#include <QAtomicInteger>

#include <memory>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {
QAtomicInteger<quint64> nextId;

struct Slot {
    std::unique_ptr<Database> database;
    // The ThreadDatabases' losses and reopenings this thread has taken into account.
    quint64 lossesSeen = 0;
    quint64 opensSeen = 0;
    std::chrono::steady_clock::time_point nextAttempt;
    std::chrono::milliseconds backOff = ThreadDatabases::kFirstRetry;
    QString lastError;
};

// Per thread, per ThreadDatabases (by id, never reused).
std::unordered_map<quint64, Slot>& slots() {
    thread_local std::unordered_map<quint64, Slot> perThread;
    return perThread;
}
} // namespace

ThreadDatabases::ThreadDatabases(QString location)
    : m_location(std::move(location))
    , m_id(nextId.fetchAndAddRelaxed(1)) {}

ThreadDatabases::~ThreadDatabases() {
    closeCurrent();
}

void ThreadDatabases::closeCurrent() {
    slots().erase(m_id);
}

Database* ThreadDatabases::current(QString* error) {
    Slot& slot = slots()[m_id];
    if (slot.database) {
        // A statement failed here, or another thread found its connection gone since this one was last used
        // (a restarted server ended them all): asked once before it is trusted again.
        const quint64 losses = m_losses.loadAcquire();
        if ((slot.database->suspect() || slot.lossesSeen != losses) && !slot.database->alive()) {
            slot.lastError = slot.database->lastError();
            slot.database.reset();
            lost();
        }
        slot.lossesSeen = m_losses.loadAcquire();
        if (slot.database)
            return slot.database.get();
    }
    const auto now = std::chrono::steady_clock::now();
    // Backing off, unless another thread got a connection since: the database is back.
    if (now < slot.nextAttempt && slot.opensSeen == m_opens.loadAcquire()) {
        *error = slot.lastError;
        return nullptr;
    }
    slot.database = Database::open(m_location, &slot.lastError);
    if (!slot.database) {
        lost();
        slot.opensSeen = m_opens.loadAcquire();
        slot.nextAttempt = now + slot.backOff;
        slot.backOff = std::min(slot.backOff * 2, kLongestRetry);
        *error = slot.lastError;
        return nullptr;
    }
    m_opens.fetchAndAddRelease(1);
    slot.backOff = kFirstRetry;
    slot.nextAttempt = {};
    slot.lossesSeen = m_losses.loadAcquire();
    slot.opensSeen = m_opens.loadAcquire();
    return slot.database.get();
}

void ThreadDatabases::lost() {
    m_losses.fetchAndAddRelease(1);
}

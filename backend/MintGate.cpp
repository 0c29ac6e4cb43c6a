#include "backend/MintGate.h"

bool MintGate::enter(qint64 accountId) {
    const std::lock_guard lock(m_mutex);
    int& inFlight = m_inFlight[accountId];
    if (inFlight >= kPerAccount)
        return false;
    ++inFlight;
    return true;
}

void MintGate::leave(qint64 accountId) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_inFlight.find(accountId);
    if (found != m_inFlight.end() && --*found <= 0)
        m_inFlight.erase(found);
}

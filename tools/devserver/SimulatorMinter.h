#pragma once

#include "backend/EngineMinter.h"
#include "devserver/EngineGrants.h"

#include <QString>

#include <functional>

// Mints connections to the engine simulator on the development backend's own port: a grant in EngineGrants
// (credential in the URL for gemini-style engines, a bearer token for the others) and the setup message of
// the engine's dialect. Answers at once, on the calling thread.
class SimulatorMinter final : public EngineMinter {
public:
    SimulatorMinter(EngineGrants& grants, qint64 sessionLifetimeSeconds)
        : m_grants(grants)
        , m_lifetimeSeconds(sessionLifetimeSeconds) {}

    // Where engine URLs point (the server's own address).
    void setEngineHost(const QString& host, quint16 port) {
        m_host = host;
        m_port = port;
    }

    void mint(const Order& order, Done done) override;

private:
    EngineGrants& m_grants;
    const qint64 m_lifetimeSeconds;
    QString m_host;
    quint16 m_port = 0;
};

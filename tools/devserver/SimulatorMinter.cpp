#include "devserver/SimulatorMinter.h"

void SimulatorMinter::mint(const Order& order, Done done) {
    const QDateTime current = QDateTime::fromMSecsSinceEpoch(order.nowMs, Qt::UTC);
    m_grants.prune(current);
    const QDateTime expiresAt = current.addSecs(m_lifetimeSeconds);
    const EngineGrants::Grant grant = m_grants.issue(order.engine, order.model, order.source, order.target,
                                                     order.direction, expiresAt, order.glossary);
    done(Minted{EngineGrants::address(m_host, m_port, grant), grant.token, EngineGrants::setupPayload(grant),
                grant.inputSampleRate, grant.outputSampleRate, expiresAt.toMSecsSinceEpoch(), grant.laneRef},
         {});
}

#include "EngineSimulator.h"

#include <QWebSocket>

EngineSimulator::EngineSimulator(EngineConnection::GrantLookup lookup, QObject* parent)
    : QObject(parent)
    , m_lookup(std::move(lookup)) {}

EngineSimulator::~EngineSimulator() = default;

void EngineSimulator::accept(QWebSocket* socket) {
    EngineConnection::Faults faults{
        .refuseSetup = std::exchange(m_refuseNextSetup, std::nullopt),
        .stalled = m_stalled,
        .goAwayAfterSeconds = m_goAwayAfter,
        .echo = m_echo,
    };
    auto* connection = new EngineConnection(socket, m_lookup, std::move(faults), this);
    m_open.push_back(connection);
    m_records.push_back(connection->record());
    connect(socket, &QWebSocket::textMessageReceived, this, &EngineSimulator::changed);
    connect(connection, &EngineConnection::finished, this, [this, connection] {
        std::erase(m_open, connection);
        connection->deleteLater();
        Q_EMIT changed();
    });
}

void EngineSimulator::refuseNextSetup(const QString& reason) {
    m_refuseNextSetup = reason;
}

void EngineSimulator::sendError(const QString& message) {
    for (EngineConnection* connection : m_open)
        connection->sendError(message);
}

void EngineSimulator::dropConnections() {
    for (EngineConnection* connection : std::vector(m_open))
        connection->drop();
}

void EngineSimulator::setStalled(bool stalled) {
    m_stalled = stalled;
    for (EngineConnection* connection : m_open)
        connection->setStalled(stalled);
}

void EngineSimulator::setEcho(bool echo) {
    m_echo = echo;
    for (EngineConnection* connection : m_open)
        connection->setEcho(echo);
}

void EngineSimulator::setGoAwayAfter(std::optional<double> seconds) {
    m_goAwayAfter = seconds;
}

#include "devserver/engine/EngineSimulator.h"

#include "devserver/DevServer.h"

#include <QWebSocket>

EngineSimulator::EngineSimulator(QObject* parent)
    : QObject(parent) {}

EngineSimulator::~EngineSimulator() = default;

void EngineSimulator::serve(DevServer& server) {
    m_server = &server;
    server.setWebSocketGate(
        [this](const QUrl& url, const QByteArray& authorization) { return admit(url, authorization); });
    server.setWebSocketHandler([this](QWebSocket* socket) { accept(socket); });
}

bool EngineSimulator::admit(const QUrl& url, const QByteArray& authorization) {
    const QString engine = EngineConnection::engineOf(url);
    const QString credential = EngineConnection::credentialOf(url, authorization);
    if (engine.isEmpty() || credential.isEmpty())
        return false;
    const std::optional<EngineConnection::Grant> grant =
        m_server->grants().take(credential, m_server->backend().now());
    if (!grant || grant->engine != engine)
        return false;
    m_admitted.insert(credential, *grant);
    return true;
}

void EngineSimulator::accept(QWebSocket* socket) {
    std::optional<EngineConnection::Grant> grant;
    const QString credential =
        EngineConnection::credentialOf(socket->requestUrl(), socket->request().rawHeader("Authorization"));
    if (const auto admitted = m_admitted.constFind(credential); admitted != m_admitted.constEnd()) {
        grant = *admitted;
        m_admitted.erase(admitted);
    }
    EngineConnection::Faults faults{
        .refuseSetup = std::exchange(m_refuseNextSetup, std::nullopt),
        .stalled = m_stalled,
        .goAwayAfterSeconds = m_goAwayAfter,
        .echo = m_echo,
    };
    auto* connection = new EngineConnection(socket, std::move(grant), std::move(faults), this);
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

#pragma once

#include "devserver/engine/EngineConnection.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

class DevServer;
class QWebSocket;

// Both engine dialects for the development server: admits the WebSocket upgrades at the addresses the
// server mints and runs each connection as an EngineConnection. The fault switches let tests make the
// engine misbehave.
class EngineSimulator : public QObject {
    Q_OBJECT
public:
    explicit EngineSimulator(QObject* parent = nullptr);
    ~EngineSimulator() override;

    // Serves the engine endpoints of `server`, which must outlive this. An upgrade opens only with a grant
    // of the server that is known, unexpired by the server's clock, not used before and minted for the
    // engine its address names; any other is answered 401.
    void serve(DevServer& server);

    // The next connection answers its setup by closing with 1007 and `reason`.
    void refuseNextSetup(const QString& reason);
    // Every open connection sends an error message in its dialect.
    void sendError(const QString& message);
    // Every open connection loses its TCP connection without a close frame.
    void dropConnections();
    // Open and later connections stop answering (no setup reply, no transcripts) until cleared.
    void setStalled(bool stalled);
    // Later gemini connections announce a go-away this many seconds after opening; nullopt clears it.
    void setGoAwayAfter(std::optional<double> seconds);
    // Open and later connections return every uploaded chunk at once as 24 kHz audio, until cleared.
    void setEcho(bool echo);

    // Every connection accepted so far, oldest first.
    const std::vector<std::shared_ptr<EngineConnection::Record>>& records() const { return m_records; }
    int openConnections() const { return int(m_open.size()); }

Q_SIGNALS:
    // A connection sent something or went away; tests wait on it.
    void changed();

private:
    bool admit(const QUrl& url, const QByteArray& authorization);
    // Takes ownership of an accepted, open socket.
    void accept(QWebSocket* socket);

    DevServer* m_server = nullptr;
    // Grants taken at the upgrade, by credential, until their socket is accepted.
    QHash<QString, EngineConnection::Grant> m_admitted;
    std::optional<QString> m_refuseNextSetup;
    bool m_stalled = false;
    bool m_echo = false;
    std::optional<double> m_goAwayAfter;
    std::vector<EngineConnection*> m_open;
    std::vector<std::shared_ptr<EngineConnection::Record>> m_records;
};

#pragma once

#include "EngineConnection.h"

#include <QObject>

#include <memory>
#include <vector>

class QWebSocket;

// Both engine dialects for the development server: takes the WebSocket connections accepted at the
// addresses the server mints and runs each as an EngineConnection. The fault switches let tests make the
// engine misbehave.
class EngineSimulator : public QObject {
    Q_OBJECT
public:
    explicit EngineSimulator(EngineConnection::GrantLookup lookup, QObject* parent = nullptr);
    ~EngineSimulator() override;

    // Takes ownership of an accepted, open socket.
    void accept(QWebSocket* socket);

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
    EngineConnection::GrantLookup m_lookup;
    std::optional<QString> m_refuseNextSetup;
    bool m_stalled = false;
    bool m_echo = false;
    std::optional<double> m_goAwayAfter;
    std::vector<EngineConnection*> m_open;
    std::vector<std::shared_ptr<EngineConnection::Record>> m_records;
};

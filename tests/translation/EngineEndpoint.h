#pragma once

#include "devserver/DevServer.h"
#include "devserver/engine/EngineSimulator.h"
#include "services/MintedSession.h"

// The development server's engine endpoints in-process on loopback: grants are issued straight into the
// server, as "session/create" does, and every connection goes through the real upgrade check.
class EngineEndpoint {
public:
    EngineEndpoint();

    // Mints one connection to `engine` ("gemini", "qwen" or "openai"), living `lifetimeSeconds` from now. A
    // named `model` gets the setup the backends build for it; the placeholder model a small setup of its
    // shape.
    MintedSession mint(const QString& engine, double lifetimeSeconds = 60,
                       const QString& source = QStringLiteral("en"),
                       const QString& target = QStringLiteral("fr"),
                       const QString& model = QStringLiteral("sim-1"));
    quint16 port() const { return m_port; }

    DevServer server{Backend::Options{}};
    EngineSimulator engine;

private:
    quint16 m_port = 0;
};

#pragma once

#include <QByteArray>
#include <QTcpServer>

class QTcpSocket;

// A loopback "engine" speaking raw WebSocket bytes, for what a well-behaved server library cannot send:
// frames that are not UTF-8, oversized frames, or no handshake answer at all.
class RawEnginePeer : public QObject {
public:
    explicit RawEnginePeer(bool answerHandshake);

    quint16 port() const { return m_server.serverPort(); }
    // The accepted connection, once there is one and (if answering) the handshake is done.
    bool isOpen() const { return m_open; }
    bool hasClient() const { return m_client != nullptr; }
    // Sends one unmasked server frame; `declaredLength` overrides the length in the header.
    void sendFrame(quint8 opcode, const QByteArray& payload, std::optional<quint64> declaredLength = {});

private:
    void onReadable();

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_request;
    const bool m_answerHandshake;
    bool m_open = false;
};

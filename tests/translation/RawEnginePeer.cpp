#include "RawEnginePeer.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QtEndian>

RawEnginePeer::RawEnginePeer(bool answerHandshake)
    : m_answerHandshake(answerHandshake) {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        m_client = m_server.nextPendingConnection();
        QObject::connect(m_client, &QTcpSocket::readyRead, this, &RawEnginePeer::onReadable);
    });
}

void RawEnginePeer::onReadable() {
    const QByteArray data = m_client->readAll();
    if (m_open || !m_answerHandshake)
        return;
    m_request += data;
    if (!m_request.contains("\r\n\r\n"))
        return;
    QByteArray key;
    for (const QByteArray& line : m_request.split('\n')) {
        if (line.toLower().startsWith("sec-websocket-key:"))
            key = line.mid(int(qstrlen("sec-websocket-key:"))).trimmed();
    }
    const QByteArray accept =
        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
            .toBase64();
    m_client->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Accept: " +
                    accept + "\r\n\r\n");
    m_open = true;
}

void RawEnginePeer::sendFrame(quint8 opcode, const QByteArray& payload,
                              std::optional<quint64> declaredLength) {
    const quint64 length = declaredLength.value_or(quint64(payload.size()));
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    if (length < 126) {
        frame.append(char(length));
    } else if (length <= 0xFFFF) {
        frame.append(char(126));
        char bytes[2];
        qToBigEndian(quint16(length), bytes);
        frame.append(bytes, 2);
    } else {
        frame.append(char(127));
        char bytes[8];
        qToBigEndian(length, bytes);
        frame.append(bytes, 8);
    }
    m_client->write(frame + payload);
}

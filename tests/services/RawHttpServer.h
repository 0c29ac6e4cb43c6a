#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

// A loopback HTTP server that reads each request whole and then answers it with one scripted, broken
// reply, for the faults a real backend or network produces between the request and a complete answer.
class RawHttpServer final : public QObject {
public:
    enum class Reply {
        // Status 200 and a Content-Length, then part of the body and the end of the connection.
        cutShort,
        // Status 200 and a Content-Length, then part of the body and silence.
        stall,
        // Status 200 and a Content-Length, then a reset of the connection.
        resetAfterHeaders,
        // Status 200 with a compressed body that does not decompress.
        garbageAfterHeaders,
        // No answer at all: the connection ends right after the request.
        closeAfterRequest,
    };

    explicit RawHttpServer(Reply reply);

    QUrl url() const;
    // Requests read whole so far.
    int requestsSeen() const { return m_requestsSeen; }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    Reply m_reply;
    QTcpServer m_server;
    int m_requestsSeen = 0;
};

#pragma once

#include "ApiReply.h"
#include "ServerBackend.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

class QHttpServerResponder;

// orvanta-server's HTTP(S) front: POST requests with JSON bodies under /api/ and /desktop-api/ go to the
// ServerBackend; everything else is 404. TLS when a certificate is configured.
class ServerHttp final : public QAbstractHttpServer {
    Q_OBJECT
public:
    ServerHttp(ServerBackend& backend, bool behindProxy, QObject* parent = nullptr);

    // Loads the certificate and key; false with the reason when they are unusable.
    bool useTls(const QString& certificatePath, const QString& keyPath, QString* error);
    // Returns the bound port, or 0.
    quint16 start(const QHostAddress& address, quint16 port) { return listen(address, port); }

    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QString clientOf(const QHttpServerRequest& request) const;
    static void send(QHttpServerResponder& responder, const ApiReply& reply);

    ServerBackend& m_backend;
    bool m_behindProxy;
};

#include "ServerHttp.h"

#include "BearerToken.h"
#include "support/JsonRead.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString bearerOf(const QHttpServerRequest& request) {
    return BearerToken::fromHeader(request.value("authorization"));
}
} // namespace

ServerHttp::ServerHttp(ServerBackend& backend, bool behindProxy, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_backend(backend)
    , m_behindProxy(behindProxy) {}

bool ServerHttp::useTls(const QString& certificatePath, const QString& keyPath, QString* error) {
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = u"tls: cannot read the certificate or the key"_s;
        return false;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
    const QByteArray keyData = keyFile.readAll();
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        *error = u"tls: the certificate or the key is not PEM (RSA or EC key)"_s;
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    sslSetup(configuration);
    return true;
}

QString ServerHttp::clientOf(const QHttpServerRequest& request) const {
    if (m_behindProxy) {
        // The proxy appends the peer it saw; earlier entries come from the client and prove nothing.
        const QList<QByteArray> hops = request.value("x-forwarded-for").split(',');
        const QString last = QString::fromLatin1(hops.last().trimmed());
        if (!last.isEmpty())
            return last;
    }
    return request.remoteAddress().toString();
}

void ServerHttp::send(QHttpServerResponder& responder, const ApiReply& reply) {
    responder.write(QJsonDocument(reply.body).toJson(QJsonDocument::Compact), "application/json",
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
}

bool ServerHttp::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    if (!path.startsWith(u"/api/") && !path.startsWith(u"/desktop-api/"))
        return false;
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (request.method() != QHttpServerRequest::Method::Post) {
        send(*responder, ApiReply::error(405, u"method_not_allowed"_s));
        return true;
    }
    const QByteArray body = request.body();
    if (body.size() > kMaxBodyBytes) {
        send(*responder, ApiReply::error(413, u"body_too_large"_s));
        return true;
    }
    const std::optional<QJsonObject> parsed =
        body.trimmed().isEmpty() ? std::optional<QJsonObject>(QJsonObject{}) : JsonRead::parseObject(body);
    if (!parsed) {
        send(*responder, ApiReply::error(400, u"invalid_json"_s));
        return true;
    }
    m_backend.handle(path, *parsed, bearerOf(request), clientOf(request),
                     [responder, alive = QPointer<QTcpSocket>(socket)](const ApiReply& reply) {
                         // A client that gave up while a provider was asked gets nothing.
                         if (alive && alive->state() == QAbstractSocket::ConnectedState)
                             send(*responder, reply);
                     });
    return true;
}

void ServerHttp::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder, ApiReply::error(404, u"not_found"_s));
}

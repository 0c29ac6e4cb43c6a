#include "HttpClient.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

HttpClient::Answer HttpClient::post(const QUrl& base, const QString& path, const QJsonObject& body,
                                    const QString& bearer) {
    return send(base, path, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact), bearer);
}

namespace {
QNetworkRequest requestFor(const QUrl& base, const QString& path, const QString& bearer) {
    QUrl url = base;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setTransferTimeout(30000);
    return request;
}

// Waits for the reply (spinning the event loop) and reads it.
HttpClient::Answer awaited(QNetworkReply& reply) {
    if (!reply.isFinished()) {
        QEventLoop loop;
        QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    HttpClient::Answer answer;
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.raw = reply.readAll();
    answer.body = QJsonDocument::fromJson(answer.raw).object();
    answer.retryAfter = reply.rawHeader("Retry-After");
    return answer;
}
} // namespace

HttpClient::Answer HttpClient::send(const QUrl& base, const QString& path, const QByteArray& method,
                                    const QByteArray& body, const QString& bearer) {
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(
        network.sendCustomRequest(requestFor(base, path, bearer), method, body));
    return awaited(*reply);
}

QList<HttpClient::Answer> HttpClient::postAll(const QUrl& base, const QString& path, const QList<Call>& calls,
                                              const std::function<void()>& meanwhile) {
    std::vector<std::unique_ptr<QNetworkAccessManager>> networks;
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (const Call& call : calls) {
        networks.push_back(std::make_unique<QNetworkAccessManager>());
        replies.emplace_back(networks.back()->post(requestFor(base, path, call.bearer),
                                                   QJsonDocument(call.body).toJson(QJsonDocument::Compact)));
    }
    if (meanwhile)
        meanwhile();
    QList<Answer> answers;
    for (const std::unique_ptr<QNetworkReply>& reply : replies)
        answers.append(awaited(*reply));
    replies.clear();
    return answers;
}

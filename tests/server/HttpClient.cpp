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

HttpClient::Answer HttpClient::send(const QUrl& base, const QString& path, const QByteArray& method,
                                    const QByteArray& body, const QString& bearer) {
    QNetworkAccessManager network;
    QUrl url = base;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.raw = reply->readAll();
    answer.body = QJsonDocument::fromJson(answer.raw).object();
    answer.retryAfter = reply->rawHeader("Retry-After");
    delete reply;
    return answer;
}

QList<HttpClient::Answer> HttpClient::postAll(const QUrl& base, const QString& path, const QList<Call>& calls,
                                              const std::function<void()>& meanwhile) {
    std::vector<std::unique_ptr<QNetworkAccessManager>> networks;
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    QUrl url = base;
    url.setPath(path);
    for (const Call& call : calls) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        if (!call.bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + call.bearer.toUtf8());
        request.setTransferTimeout(30000);
        networks.push_back(std::make_unique<QNetworkAccessManager>());
        replies.emplace_back(
            networks.back()->post(request, QJsonDocument(call.body).toJson(QJsonDocument::Compact)));
    }
    if (meanwhile)
        meanwhile();
    QList<Answer> answers;
    for (const std::unique_ptr<QNetworkReply>& reply : replies) {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.raw = reply->readAll();
        answer.body = QJsonDocument::fromJson(answer.raw).object();
        answer.retryAfter = reply->rawHeader("Retry-After");
        answers.append(answer);
    }
    replies.clear();
    return answers;
}

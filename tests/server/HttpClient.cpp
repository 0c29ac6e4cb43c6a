#include "HttpClient.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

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
    delete reply;
    return answer;
}

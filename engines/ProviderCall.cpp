#include "ProviderCall.h"

#include "JsonRead.h"

#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {
// Providers answer errors as {"error": {"message"}} (Google) or {"code", "message"} (DashScope).
QString providerMessage(const QJsonObject& body) {
    if (const auto error = JsonRead::object(body, u"error"))
        return JsonRead::stringOrEmpty(*error, u"message");
    return JsonRead::stringOrEmpty(body, u"message");
}
} // namespace

void ProviderCall::post(QNetworkAccessManager& network, const QUrl& url,
                        const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body,
                        Done done) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = network.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = JsonRead::parseObject(reply->readAll()).value_or(QJsonObject{});
        if (answer.status == 0)
            answer.failure = reply->errorString();
        else if (answer.status != 200)
            answer.failure = providerMessage(answer.body).left(300);
        done(answer);
    });
}

#include "engines/ProviderCall.h"

#include "common/JsonRead.h"
#include "common/LogText.h"

#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {
// Providers answer errors as {"error": {"status", "message"}} (Google) or {"code", "message"} (DashScope).
// Told as the code and a short masked reason: the message may quote the key.
QString providerMessage(const QJsonObject& body) {
    const QJsonObject error = JsonRead::object(body, u"error").value_or(body);
    QString code = JsonRead::stringOrEmpty(error, u"status");
    if (code.isEmpty())
        code = JsonRead::stringOrEmpty(error, u"code");
    const QString reason = LogText::masked(JsonRead::stringOrEmpty(error, u"message"));
    return code.isEmpty() ? reason : LogText::masked(code, 40) + u": "_s + reason;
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
            answer.failure = LogText::masked(reply->errorString());
        else if (answer.status != 200)
            answer.failure = providerMessage(answer.body);
        done(answer);
    });
}

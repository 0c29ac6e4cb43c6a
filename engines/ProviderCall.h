#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// One POST to an engine provider's REST service. The answer's status and JSON object (empty when the body
// is not one) reach `done` on the calling thread; a transport failure is status 0 with the reason.
class ProviderCall {
public:
    struct Answer {
        int status = 0;
        QJsonObject body;
        QString failure; // transport failure, or the provider's own message for an error status
    };
    using Done = std::function<void(const Answer&)>;

    static constexpr int kTimeoutMs = 10'000;

    static void post(QNetworkAccessManager& network, const QUrl& url,
                     const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body, Done done);
};

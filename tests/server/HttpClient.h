#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// Blocking JSON POSTs for the tests, spinning the event loop meanwhile (so in-process fakes keep serving).
class HttpClient {
public:
    struct Answer {
        int status = 0; // 0: no HTTP answer
        QJsonObject body;
        QByteArray raw;
        // The "error" member, when there is one.
        QString error() const { return body.value(QStringLiteral("error")).toString(); }
    };

    static Answer post(const QUrl& base, const QString& path, const QJsonObject& body,
                       const QString& bearer = {});
    static Answer send(const QUrl& base, const QString& path, const QByteArray& method,
                       const QByteArray& body, const QString& bearer = {});
};

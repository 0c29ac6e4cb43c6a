#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// Blocking JSON POSTs for the tests, spinning the event loop meanwhile (so in-process fakes keep serving).
class HttpClient {
public:
    struct Answer {
        int status = 0; // 0: no HTTP answer
        QJsonObject body;
        QByteArray raw;
        QByteArray retryAfter; // the Retry-After header

        // The "error" member, when there is one.
        QString error() const { return body.value(QStringLiteral("error")).toString(); }
    };

    static Answer post(const QUrl& base, const QString& path, const QJsonObject& body,
                       const QString& bearer = {});
    static Answer send(const QUrl& base, const QString& path, const QByteArray& method,
                       const QByteArray& body, const QString& bearer = {});
    // Every call (body and bearer) at once, each on a connection of its own; `meanwhile` runs once they are
    // all sent, before their answers are awaited.
    struct Call {
        QJsonObject body;
        QString bearer;
    };
    static QList<Answer> postAll(const QUrl& base, const QString& path, const QList<Call>& calls,
                                 const std::function<void()>& meanwhile = {});
};

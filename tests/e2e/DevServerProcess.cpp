#include "DevServerProcess.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

DevServerProcess::DevServerProcess(const QStringList& extraArguments) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(TestEnvironment::binaryFolder() + u"/orvanta-devserver"_s,
                    QStringList{u"--listen"_s, u"127.0.0.1:0"_s} + extraArguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = u"orvanta-devserver did not start: "_s + m_process.errorString();
        return;
    }
    static const QRegularExpression listening(u"^listening on (http://\\S+)"_s);
    const QDeadlineTimer deadline(10000);
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_process.readLine()).trimmed());
    if (!match.hasMatch()) {
        m_error = u"orvanta-devserver printed no address"_s;
        return;
    }
    m_url = QUrl(match.captured(1));
}

DevServerProcess::~DevServerProcess() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QJsonObject DevServerProcess::control(const QString& action, const QJsonObject& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(m_url.resolved(QUrl(u"/control/"_s + action)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(5000);
    std::unique_ptr<QNetworkReply> reply(
        network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const QDeadlineTimer deadline(8000);
    while (!reply->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QString DevServerProcess::signIn(const QString& email, qint64 balance) {
    return control(u"account"_s, {{u"email"_s, email}, {u"balance"_s, balance}, {u"issue_token"_s, true}})
        .value(u"access_token"_s)
        .toString();
}

qint64 DevServerProcess::balance(const QString& email) {
    const QJsonObject answer = control(u"account"_s, {{u"email"_s, email}});
    return answer.contains(u"velk_points"_s) ? answer.value(u"velk_points"_s).toInteger() : -1;
}

#include "DevServerProcess.h"

#include "EventLoopWait.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

DevServerProcess::DevServerProcess(const QStringList& arguments, Control control) {
    m_process.setProgram(TestEnvironment::binaryFolder() + u"/orvanta-devserver"_s);
    QStringList options{u"--listen"_s, u"127.0.0.1:0"_s};
    if (control == Control::served)
        options.append(u"--control"_s);
    m_process.setArguments(options + arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = u"orvanta-devserver did not start: "_s + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(20000);
    static const QRegularExpression listening(
        u"listening on (http://\\S+)\nengine endpoints on (ws://\\S+)\n"_s);
    while (!deadline.hasExpired() && m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            m_url = QUrl(match.captured(1));
            m_engineUrl = QUrl(match.captured(2));
            return;
        }
    }
    m_error = u"orvanta-devserver printed no address"_s;
}

DevServerProcess::~DevServerProcess() {
    stop();
}

int DevServerProcess::stop() {
    const auto outcome = [this] {
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    };
    if (m_process.state() == QProcess::NotRunning)
        return outcome();
    m_process.terminate();
    if (m_process.waitForFinished(5000))
        return outcome();
    m_process.kill();
    m_process.waitForFinished(5000);
    return -1;
}

QJsonObject DevServerProcess::control(const QString& action, const QJsonObject& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(m_url.resolved(QUrl(u"/control/"_s + action)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(5000);
    std::unique_ptr<QNetworkReply> reply(
        network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(8));
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QJsonArray DevServerProcess::takeReceived() {
    return control(u"received"_s, {{u"clear"_s, true}}).value(u"requests"_s).toArray();
}

QString DevServerProcess::codeFor(const QString& email) {
    const QRegularExpression line(u"code for "_s + QRegularExpression::escape(email) + u": (\\S+)"_s);
    QString code;
    waitUntil([&] {
        m_output += m_process.readAllStandardOutput();
        QRegularExpressionMatchIterator matches = line.globalMatch(QString::fromUtf8(m_output));
        while (matches.hasNext())
            code = matches.next().captured(1);
        return !code.isEmpty();
    });
    return code;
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

#include "DevServerProcess.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

DevServerProcess::DevServerProcess(const QStringList& arguments) {
    m_process.setProgram(TestEnvironment::binaryFolder() + u"/orvanta-devserver"_s);
    m_process.setArguments(QStringList{u"--listen"_s, u"127.0.0.1:0"_s} + arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server ends with the test process, even when that process is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    const QDeadlineTimer deadline(20000);
    static const QRegularExpression listening(u"listening on (http://\\S+)"_s);
    while (!deadline.hasExpired() && m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            m_url = QUrl(match.captured(1));
            return;
        }
    }
}

DevServerProcess::~DevServerProcess() {
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QJsonObject DevServerProcess::control(const QString& action, const QJsonObject& body) {
    QNetworkAccessManager manager;
    QUrl url = m_url;
    url.setPath(u"/control/"_s + action);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer;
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

bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer limit(30000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

#include "ServerProcess.h"

#include "FakeProvider.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {
QString program() {
    return TestEnvironment::binaryFolder() + u"/orvanta-server"_s;
}

QProcessEnvironment merged(const QProcessEnvironment& extra) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Leaks are checked by the suite's own process; the server runs for a test's length only. A test may
    // set its own sanitizer options.
    environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
    environment.insert(extra);
    return environment;
}
} // namespace

QJsonObject ServerProcess::config(const QUrl& provider, const QString& database) {
    const QString base = provider.toString();
    const QString ws = QString(base).replace(u"http://"_s, u"ws://"_s);
    return QJsonObject{
        {u"database"_s, database},
        {u"sign_in"_s, QJsonObject{{u"codes"_s, u"log"_s}}},
        {u"catalogue"_s,
         QJsonObject{
             {u"unit_seconds"_s, 3},
             {u"min_velk_points"_s, 60},
             {u"lanes"_s,
              QJsonObject{
                  {u"gemini"_s,
                   QJsonObject{
                       {u"tenths_per_unit"_s, 20},
                       {u"normal_tenths_per_unit"_s, 50},
                       {u"languages"_s, QJsonArray{u"en"_s, u"de"_s, u"ja"_s}},
                       {u"model"_s, u"gemini-live-test"_s},
                       {u"api_key_env"_s, u"TEST_GEMINI_KEY"_s},
                       {u"api_base"_s, base + u"/v1alpha"_s},
                       {u"realtime_url"_s, ws + u"/ws/google.ai.generativelanguage.v1alpha.GenerativeService."
                                                "BidiGenerateContentConstrained"_s}}},
                  {u"qwen"_s, QJsonObject{{u"tenths_per_unit"_s, 10},
                                          {u"languages"_s, QJsonArray{u"en"_s, u"zh"_s}},
                                          {u"model"_s, u"qwen3-livetranslate-flash-realtime"_s},
                                          {u"api_key_env"_s, u"TEST_QWEN_KEY"_s},
                                          {u"api_base"_s, base},
                                          {u"realtime_url"_s, ws + u"/api-ws/v1/realtime"_s}}},
                  {u"openai"_s, QJsonObject{{u"tenths_per_unit"_s, 15},
                                            {u"languages"_s, QJsonArray{u"en"_s, u"es"_s, u"ja"_s}},
                                            {u"api_key_env"_s, u"TEST_OPENAI_KEY"_s},
                                            {u"api_base"_s, base + u"/v1"_s},
                                            {u"realtime_url"_s, ws + u"/v1/realtime/translations"_s}}}}}}}};
}

QProcessEnvironment ServerProcess::keys() {
    QProcessEnvironment environment;
    environment.insert(u"TEST_GEMINI_KEY"_s, QString::fromLatin1(FakeProvider::kGeminiKey));
    environment.insert(u"TEST_QWEN_KEY"_s, QString::fromLatin1(FakeProvider::kQwenKey));
    environment.insert(u"TEST_OPENAI_KEY"_s, QString::fromLatin1(FakeProvider::kOpenAiKey));
    return environment;
}

ServerProcess::ServerProcess(const QString& folder, QJsonObject config,
                             const QProcessEnvironment& environment, Start start, quint64 openFiles) {
    if (config.value(u"listen"_s).isObject()) {
        QJsonObject listen = config.value(u"listen"_s).toObject();
        listen.insert(u"address"_s, u"127.0.0.1:0"_s);
        config.insert(u"listen"_s, listen);
    } else {
        config.insert(u"listen"_s, u"127.0.0.1:0"_s);
    }
    const QString path = QDir(folder).filePath(u"config.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0) {
        m_error = u"cannot write "_s + path;
        return;
    }
    file.close();
    m_process.setProgram(program());
    m_process.setArguments({u"--config"_s, path});
    m_process.setProcessEnvironment(merged(environment));
    // The server ends with the test process, even when that process is killed.
    m_process.setChildProcessModifier([openFiles] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (openFiles != 0) {
            const rlimit limit{openFiles, openFiles};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
    m_process.start();
    if (start == Start::waitUntilListening)
        waitUntilListening();
}

void ServerProcess::waitUntilListening() {
    if (!m_error.isEmpty() || m_url.isValid())
        return;
    static const QRegularExpression listening(u"listening on (https?://\\S+)"_s);
    const bool started = waitUntil([&] {
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch())
            m_url = QUrl(match.captured(1));
        return m_url.isValid() || m_process.state() == QProcess::NotRunning;
    });
    if (!started || !m_url.isValid())
        m_error = u"the server did not start: "_s + QString::fromUtf8(m_process.readAllStandardError());
}

ServerProcess::~ServerProcess() {
    stop();
}

int ServerProcess::stop() {
    const auto outcome = [this] {
        m_output += m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    };
    if (m_process.state() == QProcess::NotRunning)
        return outcome();
    m_process.terminate();
    if (m_process.waitForFinished(20000))
        return outcome();
    m_process.kill();
    m_process.waitForFinished(5000);
    return -1;
}

qint64 ServerProcess::residentKiB() const {
    QFile status(u"/proc/%1/status"_s.arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression line(u"VmRSS:\\s+(\\d+) kB"_s);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QString ServerProcess::log() {
    m_output += m_process.readAllStandardOutput();
    return QString::fromUtf8(m_output);
}

QString ServerProcess::codeFor(const QString& email) {
    const QRegularExpression line(u"sign-in code for "_s + QRegularExpression::escape(email) + u": (\\d+)"_s);
    QString code;
    waitUntil([&] {
        QRegularExpressionMatchIterator matches = line.globalMatch(log());
        while (matches.hasNext())
            code = matches.next().captured(1);
        return !code.isEmpty();
    });
    return code;
}

ServerProcess::Run ServerProcess::run(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(merged(environment));
    process.start(program(), arguments);
    Run result;
    // The event loop runs meanwhile, so fakes in this process (the engine provider) keep answering.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; })) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.error() == QProcess::FailedToStart)
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

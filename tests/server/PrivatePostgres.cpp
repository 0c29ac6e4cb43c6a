#include "PrivatePostgres.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
QString findBinaries() {
    const QStringList versions =
        QDir(u"/usr/lib/postgresql"_s)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString& version : versions) {
        const QString folder = u"/usr/lib/postgresql/%1/bin"_s.arg(version);
        if (QFileInfo(folder + u"/pg_ctl"_s).isExecutable())
            return folder;
    }
    return {};
}

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}
} // namespace

PrivatePostgres::PrivatePostgres()
    : m_folder(QDir::tempPath() + u"/orvanta-pg-XXXXXX"_s)
    , m_binaries(findBinaries()) {
    if (m_binaries.isEmpty()) {
        m_error = u"PostgreSQL is not installed (package postgresql, /usr/lib/postgresql/*/bin)"_s;
        return;
    }
    if (!m_folder.isValid()) {
        m_error = u"cannot create a temporary folder"_s;
        return;
    }
    if (runningAsRoot()) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody ||
            ::chown(QFile::encodeName(m_folder.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_error = u"cannot hand the data folder to the user nobody"_s;
            return;
        }
    }
    m_port = freePort();
    QString output;
    if (!runTool(u"initdb"_s,
                 {u"-D"_s, m_folder.filePath(u"data"_s), u"-U"_s, u"orvanta"_s, u"--auth=trust"_s, u"-E"_s,
                  u"UTF8"_s, u"--no-instructions"_s},
                 &output)) {
        m_error = u"initdb failed: "_s + output;
        return;
    }
    start();
}

bool PrivatePostgres::start() {
    const QString options =
        u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200"_s.arg(m_port).arg(
            m_folder.path());
    QString output;
    if (!runTool(u"pg_ctl"_s,
                 {u"-D"_s, m_folder.filePath(u"data"_s), u"-l"_s, m_folder.filePath(u"server.log"_s), u"-w"_s,
                  u"-t"_s, u"60"_s, u"-o"_s, options, u"start"_s},
                 &output)) {
        m_error = u"pg_ctl start failed: "_s + output;
        return false;
    }
    m_started = true;
    return true;
}

bool PrivatePostgres::stop(const QString& mode) {
    m_started =
        !runTool(u"pg_ctl"_s, {u"-D"_s, m_folder.filePath(u"data"_s), u"-m"_s, mode, u"-w"_s, u"stop"_s});
    return !m_started;
}

bool PrivatePostgres::terminateSessions(const QString& name) {
    return runTool(
        u"psql"_s,
        {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_port), u"-U"_s, u"orvanta"_s, u"-d"_s,
         u"postgres"_s, u"-c"_s,
         u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'"_s.arg(name)});
}

PrivatePostgres::~PrivatePostgres() {
    if (m_started)
        runTool(u"pg_ctl"_s,
                {u"-D"_s, m_folder.filePath(u"data"_s), u"-m"_s, u"immediate"_s, u"-w"_s, u"stop"_s});
}

bool PrivatePostgres::runTool(const QString& tool, const QStringList& arguments, QString* output) {
    QProcess process;
    QStringList command{m_binaries + u'/' + tool};
    command += arguments;
    if (runningAsRoot())
        command = QStringList{u"runuser"_s, u"-u"_s, u"nobody"_s, u"--"_s} + command;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_folder.path());
    process.start(command.takeFirst(), command);
    const bool finished = process.waitForFinished(120000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PrivatePostgres::createDatabase(const QString& name) {
    if (!m_started)
        return {};
    if (!runTool(u"createdb"_s,
                 {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_port), u"-U"_s, u"orvanta"_s, name}))
        return {};
    return u"postgresql://orvanta@127.0.0.1:%1/%2"_s.arg(m_port).arg(name);
}

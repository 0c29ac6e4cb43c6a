#include "main/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kAnswerTimeoutMs = 1000;
}

namespace {

// A folder only this user can enter: in a shared one (the temporary folder) another user could take the
// name first and be sent our activations, or keep us from starting.
QString privateFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString folder = cache + u"/orvanta"_s;
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || info.ownerId() != ::getuid() ||
        !QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    return folder;
}

// In the session's private runtime folder, so that each login session (and each test run with its own
// folder) has its own instance; without one, in a private folder of the user's cache; empty (no single
// instance) when there is neither.
QString serverName(const QString& key) {
    const QString folder = privateFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + key + u".socket"_s;
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    , m_name(serverName(key)) {}

bool SingleInstance::isAnswered() const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    return socket.waitForConnected(kAnswerTimeoutMs);
}

bool SingleInstance::notifyRunningInstance() {
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kAnswerTimeoutMs))
        return false;
    socket.write("activate\n");
    socket.waitForBytesWritten(kAnswerTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    if (m_name.isEmpty())
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith("activate"))
                    Q_EMIT activationRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // With access options the server binds elsewhere and renames its socket over the name, which would
    // take it from a live instance: ask first. A socket nobody answers on was left by a crashed one.
    if (isAnswered())
        return false;
    if (!m_server->listen(m_name) && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    // Without the name later starts cannot find this instance, but it still runs.
    return true;
}

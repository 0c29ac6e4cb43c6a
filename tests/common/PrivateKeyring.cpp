#include "PrivateKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {
PrivateKeyring* processOwn = nullptr;

// No service folders: nothing can be activated on this bus, so a missing service stays missing.
constexpr char kBusConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
} // namespace

PrivateKeyring::~PrivateKeyring() {
    if (m_keyringPid > 0) {
        if (m_frozen)
            ::kill(static_cast<pid_t>(m_keyringPid), SIGCONT);
        ::kill(static_cast<pid_t>(m_keyringPid), SIGTERM);
    }
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        if (!m_bus.waitForFinished(5000))
            m_bus.kill();
        m_bus.waitForFinished(5000);
    }
}

QString PrivateKeyring::start(Kind kind) {
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/orvanta-keyring-XXXXXX"_s);
    if (!m_folder->isValid())
        return u"cannot create a folder for the private bus"_s;
    const QString root = m_folder->path();
    QDir().mkpath(root + u"/runtime"_s);
    QFile::setPermissions(root + u"/runtime"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile config(root + u"/bus.conf"_s);
    if (!config.open(QIODevice::WriteOnly))
        return u"cannot write the bus configuration"_s;
    config.write(QString::fromLatin1(kBusConfig).arg(root + u"/bus"_s).toUtf8());
    config.close();

    m_bus.setProgram(u"dbus-daemon"_s);
    m_bus.setArguments({u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
    // The bus ends with the test process, even when that process is killed.
    m_bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_bus.start();
    if (!m_bus.waitForReadyRead(10000))
        return u"dbus-daemon did not start"_s;
    m_address = QString::fromUtf8(m_bus.readAllStandardOutput()).trimmed();
    if (kind == Kind::busOnly)
        return {};

    QProcess keyring;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    environment.insert(u"XDG_RUNTIME_DIR"_s, root + u"/runtime"_s);
    environment.insert(u"XDG_DATA_HOME"_s, root + u"/data"_s);
    environment.insert(u"HOME"_s, root);
    keyring.setProcessEnvironment(environment);
    keyring.start(u"gnome-keyring-daemon"_s, {u"--unlock"_s, u"--components=secrets"_s, u"--daemonize"_s});
    keyring.write("orvanta-test");
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(10000))
        return u"gnome-keyring-daemon did not start"_s;
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"orvanta-private-"_s + root);
    const QDeadlineTimer deadline(10000);
    while (!bus.interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value()) {
        if (deadline.hasExpired())
            return u"the private Secret Service did not come up"_s;
        QThread::msleep(20);
    }
    // The daemon forks away; its pid is known to the bus.
    m_keyringPid = bus.interface()->servicePid(u"org.freedesktop.secrets"_s).value();
    return {};
}

bool PrivateKeyring::lockCollection() {
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"orvanta-private-"_s + m_folder->path());
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                       u"org.freedesktop.Secret.Service"_s, u"Lock"_s);
    call << QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath(u"/org/freedesktop/secrets/aliases/default"_s)});
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void PrivateKeyring::freeze() {
    if (m_keyringPid > 0 && ::kill(static_cast<pid_t>(m_keyringPid), SIGSTOP) == 0)
        m_frozen = true;
}

void PrivateKeyring::thaw() {
    if (m_frozen && ::kill(static_cast<pid_t>(m_keyringPid), SIGCONT) == 0)
        m_frozen = false;
}

PrivateKeyring* PrivateKeyring::processKeyring() {
    return processOwn;
}

void PrivateKeyring::setProcessKeyring(PrivateKeyring* keyring) {
    processOwn = keyring;
}

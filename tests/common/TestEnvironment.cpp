#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString TestEnvironment::pulseAudioMissing() {
    const QString server = qEnvironmentVariable("PULSE_SERVER");
    if (server.isEmpty())
        return u"PulseAudio test daemon missing: PULSE_SERVER is not set (run the suite through scripts/test)"_s;
    const QString socket = server.startsWith(u"unix:") ? server.mid(5) : server;
    if (!QFileInfo::exists(socket))
        return u"PulseAudio test daemon missing: no socket at "_s + socket;
    return {};
}

QString TestEnvironment::secretServiceMissing() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return u"Secret Service missing: no D-Bus session bus (run the suite through scripts/test)"_s;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered(u"org.freedesktop.secrets"_s).value())
        return u"Secret Service missing: nothing owns org.freedesktop.secrets on the session bus"_s;
    return {};
}

QString TestEnvironment::binaryFolder() {
    return QStringLiteral(ORVANTA_BINARY_DIR) + u"/bin"_s;
}

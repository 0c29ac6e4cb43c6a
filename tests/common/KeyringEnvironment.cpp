#include "KeyringEnvironment.h"

#include <cstdio>

void KeyringEnvironment::SetUp() {
    if (qEnvironmentVariableIsSet("ORVANTA_TEST_CHILD"))
        return;
    m_keyring = std::make_unique<PrivateKeyring>();
    const QString failure = m_keyring->start(PrivateKeyring::Kind::keyring);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "private keyring: %s\n", qPrintable(failure));
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_keyring->address().toUtf8());
    PrivateKeyring::setProcessKeyring(m_keyring.get());
}

void KeyringEnvironment::TearDown() {
    PrivateKeyring::setProcessKeyring(nullptr);
    m_keyring.reset();
}

#include "PrivateKeyring.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Each test process talks to its own unlocked keyring, so parallel tests never see each other's items.
// Child processes started by a test (ORVANTA_TEST_CHILD) keep the bus their parent chose for them.
class ServicesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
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

    void TearDown() override {
        PrivateKeyring::setProcessKeyring(nullptr);
        m_keyring.reset();
    }

private:
    std::unique_ptr<PrivateKeyring> m_keyring;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new ServicesEnvironment);
} // namespace

#pragma once

#include "PrivateKeyring.h"

#include <gtest/gtest.h>
#include <memory>

// Each test process talks to its own session bus and unlocked keyring, so tests running in parallel never
// see each other's items (one test's sign-out removed another's token). Child processes started by a test
// (ORVANTA_TEST_CHILD) keep the bus their parent chose for them. Main thread only.
class KeyringEnvironment final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<PrivateKeyring> m_keyring;
};

#include "SharedPostgres.h"

#include <QAtomicInteger>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<PrivatePostgres>& server() {
    static std::unique_ptr<PrivatePostgres> running;
    return running;
}

// Stops the server while the application object still exists.
class StopAtEnd : public ::testing::Environment {
public:
    void TearDown() override { server().reset(); }
};

[[maybe_unused]] const ::testing::Environment* const kStopAtEnd =
    ::testing::AddGlobalTestEnvironment(new StopAtEnd);
} // namespace

PrivatePostgres& SharedPostgres::instance() {
    if (!server())
        server() = std::make_unique<PrivatePostgres>();
    return *server();
}

QString SharedPostgres::freshDatabase() {
    static QAtomicInteger<int> counter;
    return instance().createDatabase(u"test_%1"_s.arg(counter.fetchAndAddRelaxed(1)));
}

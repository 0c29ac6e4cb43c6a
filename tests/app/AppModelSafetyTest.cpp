#include "control/AppModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Spaces outside ASCII are spaces too: an address holding one is not sent.
TEST(AppModelSafety, EmailCheckKnowsUnicodeSpaces) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"ana@example.com", true},        {u"ana\u3000b@example.com", false},
        {u"ana@exa\u00A0mple.com", false}, {u"ana@example.\u2003com", false},
        {u"ana\u2028@example.com", false}, {u"名前@例え.jp", true},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(AppModel::isValidEmail(QString::fromUtf16(address)), valid)
            << QString::fromUtf16(address).toStdString();
}

#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "RecordingActions.h"
#include "control/AppModel.h"
#include "services/Account.h"
#include "services/Api.h"
#include "services/ApiError.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QCoreApplication>

#include <ManualScheduler.h>
#include <TestEnvironment.h>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kFixedCode = "482913";

class AppModelSignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        api.setBackendUrl(server.url());
        Credentials::clear();
        Credentials::setEmail(std::nullopt);
        UILang::setCurrent(UILang::en);
    }

    DevServerProcess server{{u"--fixed-code"_s, QString::fromLatin1(kFixedCode)}};
    ManualScheduler scheduler;
    RecordingActions actions;
    Api api;
    Account account{api};
};

TEST_F(AppModelSignInTest, SendCodeStartsTheCooldownInVirtualTime) {
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setAccount(&account);
    EXPECT_FALSE(model.loggedIn());
    model.signInForm().setLoginEmail(u"  ana@example.com \n"_s);
    model.signInForm().sendCode();
    EXPECT_TRUE(model.signInForm().busy());
    ASSERT_TRUE(waitUntil([&] { return !model.signInForm().busy(); }));

    EXPECT_EQ(model.signInForm().loginMessage(), L(u"code_sent", u"ana@example.com"_s));
    EXPECT_FALSE(model.signInForm().loginIsError());
    EXPECT_EQ(Credentials::email(), u"ana@example.com"_s);
    EXPECT_EQ(model.signInForm().cooldown(), 60);

    scheduler.advanceSeconds(1);
    EXPECT_EQ(model.signInForm().cooldown(), 59);
    scheduler.advanceSeconds(58.5);
    EXPECT_EQ(model.signInForm().cooldown(), 1);
    scheduler.advanceSeconds(0.5);
    EXPECT_EQ(model.signInForm().cooldown(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // A later model starts with the stored address in the field.
    const AppModel reopened(api, ownKey);
    EXPECT_EQ(reopened.signInForm().loginEmail(), u"ana@example.com"_s);
}

TEST_F(AppModelSignInTest, AFailingSendShowsTheErrorAndStartsNoCooldown) {
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setAccount(&account);
    model.signInForm().setLoginEmail(u"ana@example.com"_s);
    api.setBackendUrl(QUrl(u"http://127.0.0.1:1"_s));
    model.signInForm().sendCode();
    ASSERT_TRUE(waitUntil([&] { return !model.signInForm().busy(); }));
    EXPECT_TRUE(model.signInForm().loginIsError());
    EXPECT_FALSE(model.signInForm().loginMessage().isEmpty());
    EXPECT_EQ(model.signInForm().cooldown(), 0);
    // Past the preferences' own flush, no timer is left.
    scheduler.advance(std::chrono::milliseconds(Settings::kFlushDelayMs));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(AppModelSignInTest, WrongCodeThenRightCodeSignsInOnce) {
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setActions(&actions);
    model.setAccount(&account);
    model.signInForm().setLoginEmail(u"ben@example.com"_s);
    model.signInForm().sendCode();
    ASSERT_TRUE(waitUntil([&] { return !model.signInForm().busy(); }));

    model.signInForm().setLoginCode(u"000000"_s);
    model.signInForm().logIn();
    ASSERT_TRUE(waitUntil([&] { return !model.signInForm().busy(); }));
    EXPECT_TRUE(model.signInForm().loginIsError());
    EXPECT_EQ(model.signInForm().loginMessage(),
              ApiError::server(u"email_code_invalid"_s).errorDescription());
    EXPECT_FALSE(model.loggedIn());

    model.signInForm().setLoginCode(u" "_s + QString::fromLatin1(kFixedCode) + u" "_s);
    model.signInForm().logIn();
    EXPECT_TRUE(model.signInForm().busy());
    // A second sign-in while the first is in flight is ignored.
    model.signInForm().logIn();
    ASSERT_TRUE(waitUntil([&] { return !model.signInForm().busy(); }));

    EXPECT_TRUE(model.loggedIn());
    EXPECT_EQ(model.email(), u"ben@example.com"_s);
    EXPECT_TRUE(model.signInForm().loginCode().isEmpty());
    EXPECT_TRUE(model.signInForm().loginMessage().isEmpty());
    EXPECT_FALSE(model.signInForm().loginIsError());
    EXPECT_EQ(actions.calls.count(u"login"_s), 1);
    ASSERT_TRUE(Credentials::token());
    EXPECT_FALSE(Credentials::token()->isEmpty());

    const AppModel reopened(api, ownKey);
    EXPECT_TRUE(reopened.loggedIn());
    EXPECT_EQ(reopened.email(), u"ben@example.com"_s);

    // Signing out refills the field with the stored address and keeps a running cool-down counting.
    model.signInForm().setLoginEmail(QString());
    model.signedOut(L(u"err_login_expired"));
    EXPECT_EQ(model.signInForm().loginEmail(), u"ben@example.com"_s);
    const int before = model.signInForm().cooldown();
    scheduler.advanceSeconds(1);
    EXPECT_EQ(model.signInForm().cooldown(), before - 1);
}

TEST_F(AppModelSignInTest, EmptyFieldsMakeNoRequest) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u"123"}, {u"a@b.co", u""}, {u"  ", u"123"}, {u"a@b.co", u" \t"}};
    for (const auto& [email, code] : cases) {
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setAccount(&account);
        model.signInForm().setLoginEmail(QString::fromUtf16(email));
        model.signInForm().setLoginCode(QString::fromUtf16(code));
        model.signInForm().logIn();
        EXPECT_FALSE(model.signInForm().busy());
    }
}

// A backend that does not answer at start is said in one sentence, and trying again once it is back clears
// the message.
TEST_F(AppModelSignInTest, AnUnreachableBackendIsSaidUntilARetryReachesIt) {
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setAccount(&account);
    EXPECT_TRUE(model.serverProblem().isEmpty());
    // Nothing listens on the discard port of the loopback address.
    api.setBackendUrl(QUrl(u"http://127.0.0.1:9"_s));
    account.refreshConfig();
    ASSERT_TRUE(waitUntil([&] { return !model.serverProblem().isEmpty(); }));
    EXPECT_EQ(model.serverProblem(), L(u"server_refused"));

    api.setBackendUrl(server.url());
    model.retryServer();
    ASSERT_TRUE(waitUntil([&] { return model.serverProblem().isEmpty(); }));
}

} // namespace

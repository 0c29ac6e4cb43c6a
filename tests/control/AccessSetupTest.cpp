#include "control/AccessSetup.h"

#include "services/Api.h"
#include "services/EngineKeys.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The server way's address as typed in the first panel: https anywhere, plain http only to this computer;
// a refused address changes nothing and says why. Each way keeps its settings across a restart.
TEST(AccessSetupTest, TheServerAddressIsCheckedKeptAndUsed) {
    UILang::setCurrent(UILang::en);
    struct Case {
        QString typed;
        bool accepted;
        QString used = QString();
    };
    const Case cases[] = {
        {u"https://orvanta.example.org"_s, true},
        {u"  https://orvanta.example.org:8443/base  "_s, true},
        {u"http://127.0.0.1:8788"_s, true},
        {u"http://localhost:8788"_s, true},
        {u"http://orvanta.example.org"_s, false},
        {u"http://10.0.0.2:8788"_s, false},
        {u"ftp://orvanta.example.org"_s, false},
        {u"wss://orvanta.example.org"_s, false},
        {u""_s, false},
        // Without a scheme the address is taken as https.
        {u" orvanta.example.org:8443 "_s, true, u"https://orvanta.example.org:8443"_s},
        {u"127.0.0.1:8788"_s, true, u"https://127.0.0.1:8788"_s},
        {u"orvanta example"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Settings::remove(AccessSetup::kServerUrlKey);
        Api api;
        api.setBackendUrl(QUrl(u"https://before.example.org"_s));
        OwnKeyMode ownKey(api);
        AccessSetup access(api, ownKey);
        access.setWay(AccessSetup::Way::server);
        EXPECT_EQ(access.setServerUrl(c.typed), c.accepted);
        if (c.accepted) {
            const QUrl used(c.used.isEmpty() ? c.typed.trimmed() : c.used);
            EXPECT_EQ(api.orvantaBase().host(), used.host());
            EXPECT_EQ(Settings::string(AccessSetup::kServerUrlKey), used.toString());
        } else {
            EXPECT_EQ(api.orvantaBase().host(), u"before.example.org"_s);
            EXPECT_FALSE(Settings::contains(AccessSetup::kServerUrlKey));
            EXPECT_EQ(access.message(AccessSetup::Way::server).text, L(u"server_address_invalid"));
            EXPECT_TRUE(access.message(AccessSetup::Way::server).isError);
            // The own-key side does not show the address's refusal.
            EXPECT_TRUE(access.message(AccessSetup::Way::ownKey).text.isEmpty());
            // Correcting the address takes the refusal away.
            EXPECT_TRUE(access.setServerUrl(u"https://orvanta.example.org"_s));
            EXPECT_TRUE(access.message(AccessSetup::Way::server).text.isEmpty());
        }
    }
}

TEST(AccessSetupTest, EachWayKeepsItsSettingsAndTheCommandLineWins) {
    Settings::remove(AccessSetup::kWayKey);
    {
        Api api;
        OwnKeyMode ownKey(api);
        AccessSetup access(api, ownKey);
        EXPECT_EQ(access.way(), AccessSetup::Way::ownKey);
        access.setWay(AccessSetup::Way::server);
        ASSERT_TRUE(access.setServerUrl(u"https://team.example.org"_s));
        access.setWay(AccessSetup::Way::ownKey);
    }
    {
        // Back to the server way: its address is still there and used again.
        Api api;
        OwnKeyMode ownKey(api);
        AccessSetup access(api, ownKey);
        EXPECT_EQ(access.way(), AccessSetup::Way::ownKey);
        EXPECT_EQ(access.serverUrl(), u"https://team.example.org"_s);
        access.setWay(AccessSetup::Way::server);
    }
    {
        Api api;
        OwnKeyMode ownKey(api);
        AccessSetup access(api, ownKey);
        EXPECT_EQ(api.orvantaBase().host(), u"team.example.org"_s);
        // --backend-url: the server way with that address for this run; the saved one stays.
        access.fixServerUrl(QUrl(u"http://127.0.0.1:8787"_s));
        EXPECT_EQ(api.orvantaBase().port(), 8787);
        EXPECT_TRUE(access.setServerUrl(u"https://other.example.org"_s));
        EXPECT_EQ(api.orvantaBase().port(), 8787);
    }
    EXPECT_EQ(Settings::string(AccessSetup::kServerUrlKey), u"https://team.example.org"_s);
    Settings::remove(AccessSetup::kWayKey);
    Settings::remove(AccessSetup::kServerUrlKey);
}

// Own key: the month's time is shown to the second against the limit, and past it says so.
TEST(AccessSetupTest, UsageAgainstTheMonthlyLimit) {
    UILang::setCurrent(UILang::en);
    Api api;
    OwnKeyMode ownKey(api);
    AccessSetup access(api, ownKey);
    ownKey.start({.gemini = u"gemini-test-key"_s});
    const struct {
        qint64 seconds;
        std::optional<qint64> limit;
        const char16_t* shown;
    } cases[] = {
        {0, 1, u"Today 0:00 · month 0:00/1 min"},
        {35, 1, u"Today 0:35 · month 0:35/1 min"},
        {60, 1, u"Today 1:00 · month 1:00/1 min · limit reached"},
        {61, 1, u"Today 1:01 · month 1:01/1 min · limit reached"},
        {3725, std::nullopt, u"Today 62:05 · month 62:05"},
    };
    for (const auto& c : cases) {
        access.setUsage(Api::Profile::Usage{
            .secondsToday = c.seconds, .secondsThisMonth = c.seconds, .monthlyLimitMinutes = c.limit});
        EXPECT_EQ(access.usageText(), QString::fromUtf16(c.shown)) << c.seconds;
    }
}

// The limit changed in the signed-in window: shown at once and handed to the running backend; nothing
// outside own-key mode, and 0 means no limit.
TEST(AccessSetupTest, TheMonthlyLimitChangesWhileSignedIn) {
    UILang::setCurrent(UILang::en);
    Api api;
    OwnKeyMode ownKey(api);
    AccessSetup access(api, ownKey);
    QList<std::optional<qint64>> handed;
    QObject::connect(&access, &AccessSetup::monthlyLimitChanged,
                     [&handed](std::optional<qint64> minutes) { handed.append(minutes); });
    access.setMonthlyLimit(5);
    EXPECT_TRUE(handed.isEmpty());
    ownKey.start({.gemini = u"gemini-test-key"_s});
    access.setUsage(
        Api::Profile::Usage{.secondsToday = 70, .secondsThisMonth = 70, .monthlyLimitMinutes = 1});
    EXPECT_EQ(access.usageText(), u"Today 1:10 · month 1:10/1 min · limit reached"_s);
    const struct {
        std::optional<qint64> typed;
        std::optional<qint64> kept;
        const char16_t* shown;
    } cases[] = {
        {2, 2, u"Today 1:10 · month 1:10/2 min"},
        {0, std::nullopt, u"Today 1:10 · month 1:10"},
        {1, 1, u"Today 1:10 · month 1:10/1 min · limit reached"},
    };
    for (const auto& c : cases) {
        access.setMonthlyLimit(c.typed);
        EXPECT_EQ(access.monthlyLimitMinutes(), c.kept);
        EXPECT_EQ(access.usageText(), QString::fromUtf16(c.shown));
    }
    EXPECT_EQ(handed, (QList<std::optional<qint64>>{2, std::nullopt, 1}));
    // The same limit again is no change.
    access.setMonthlyLimit(1);
    EXPECT_EQ(handed.size(), 3);
}

// "Forget my key" has something to forget only while a key is stored.
TEST(AccessSetupTest, AKeyIsStoredUntilForgotten) {
    EngineKeys::forget();
    Api api;
    EXPECT_FALSE(OwnKeyMode(api).storedKeys());
    EngineKeys::save({.gemini = u"gemini-test-key"_s});
    OwnKeyMode ownKey(api);
    AccessSetup access(api, ownKey);
    EXPECT_TRUE(access.keyStored());
    access.forget();
    EXPECT_FALSE(access.keyStored());
    EXPECT_FALSE(EngineKeys::load());
}

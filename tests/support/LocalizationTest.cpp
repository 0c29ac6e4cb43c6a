#include "support/Localization.h"

#include "support/MessageTable.h"
#include "support/Settings.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(u"%[@d]"_s);
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::remove(u"ui_lang"_s); }
    void TearDown() override { Settings::remove(u"ui_lang"_s); }
};

} // namespace

TEST_F(LocalizationTest, EveryTableHasEveryKeyWithTheSamePlaceholders) {
    const QStringList& keys = MessageTable::keys();
    // The 93 interface texts, the refusal of an unencrypted backend address, the seven failures of an engine
    // session, 6 for the audio devices, the autostart entry and the network that were raw text before, and
    // 12 for the backend's answer codes, an unreachable backend, a stopped two-way, the window's feedback and
    // the tray menu's short line, 13 for the captured program, the audio controls and the virtual microphone,
    // 27 for the first panel's two ways in, the own engine key's checks and the usage shown instead of
    // points, two for the usage against its limit and a line the user's keys do not open, 10 for a sound
    // device that cannot be used, and 13 network and engine sentences that replace 6 older rows (the engine's
    // close, send failure and connect time-out, the backend's network, idle and early-close texts).
    EXPECT_EQ(keys.size(), 184);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    const auto& english = MessageTable::forLanguage(UILang::en);
    for (const UILang lang : UILang::allCases()) {
        const auto& table = MessageTable::forLanguage(lang);
        EXPECT_EQ(table.size(), keys.size()) << lang.rawValue().toStdString();
        for (const QString& key : keys) {
            ASSERT_TRUE(table.contains(key))
                << lang.rawValue().toStdString() << " lacks " << key.toStdString();
            EXPECT_FALSE(table.value(key).isEmpty());
            EXPECT_EQ(placeholders(table.value(key)), placeholders(english.value(key)))
                << lang.rawValue().toStdString() << " " << key.toStdString();
        }
    }
}

// There is no phone app and no Google / Apple sign-in: no text sends a Linux user to one.
TEST_F(LocalizationTest, NoTextPointsAtAPhoneAppOrASocialSignIn) {
    const QString absent[] = {u"phone app"_s, u"Apple"_s,  u"手机"_s,      u"手機"_s,
                              u"スマホ"_s,    u"휴대폰"_s, u"điện thoại"_s};
    for (const UILang lang : UILang::allCases()) {
        const auto& table = MessageTable::forLanguage(lang);
        for (auto it = table.begin(); it != table.end(); ++it) {
            for (const QString& word : absent)
                EXPECT_FALSE(it.value().contains(word, Qt::CaseInsensitive))
                    << lang.rawValue().toStdString() << " " << it.key().toStdString();
        }
    }
}

TEST_F(LocalizationTest, LookupFillsPlaceholdersInOrder) {
    UILang::setCurrent(UILang::en);
    EXPECT_EQ(L(u"resend_in", 42), u"Resend in 42s"_s);
    EXPECT_EQ(L(u"lane_failed", u"Inbound"_s, u"timeout"_s), u"Inbound side failed to connect: timeout"_s);
    EXPECT_EQ(L(u"price_per_unit", u"1.5"_s, 3), u"1.5 VP / 3s"_s);
    // Without arguments the text comes back unchanged, placeholders and all.
    EXPECT_EQ(L(u"resend_in"), u"Resend in %ds"_s);
    EXPECT_EQ(Localization::format(u"100% sure %@"_s, {u"x"_s}), u"100% sure x"_s);
}

TEST_F(LocalizationTest, MissingKeysFallBackToEnglishThenToTheKey) {
    UILang::setCurrent(UILang::ja);
    EXPECT_EQ(L(u"no_such_key"), u"no_such_key"_s);
    EXPECT_EQ(L(u"err_login_expired"), MessageTable::forLanguage(UILang::ja).value(u"err_login_expired"_s));
    EXPECT_NE(L(u"err_login_expired"), MessageTable::forLanguage(UILang::en).value(u"err_login_expired"_s));
}

TEST_F(LocalizationTest, TheStoredLanguageIsReadOnEveryCall) {
    UILang::setCurrent(UILang::ko);
    EXPECT_EQ(L(u"login_title"), u"Orvanta 로그인"_s);
    UILang::setCurrent(UILang::zh_tw);
    EXPECT_EQ(L(u"login_title"), u"登入 Orvanta"_s);
    EXPECT_EQ(UILang::current(), UILang::zh_tw);
}

TEST_F(LocalizationTest, AStoredValueThatIsNoLanguageIsIgnoredAndKept) {
    for (const QVariant& stored : {QVariant(u"zh-TW"_s), QVariant(42), QVariant(true)}) {
        Settings::set(u"ui_lang"_s, stored);
        EXPECT_EQ(UILang::current(), UILang::fromPreferredLanguages(QLocale::system().uiLanguages()));
        EXPECT_EQ(Settings::value(u"ui_lang"_s), stored);
    }
}

TEST(UILangTest, SystemLanguageRules) {
    struct Case {
        QStringList preferred;
        UILang expected;
    };
    const QList<Case> cases = {
        {{u"zh-Hant-TW"_s}, UILang::zh_tw},
        {{u"zh-Hans-CN"_s}, UILang::zh},
        {{u"zh-MO"_s}, UILang::zh_tw},
        {{u"zh_HK"_s}, UILang::zh_tw},
        {{u"de-DE"_s, u"ko-KR"_s}, UILang::ko},
        {{u"de-DE"_s}, UILang::en},
        {{u"de-DE"_s, u"ja"_s}, UILang::ja},
        {{u"VI-vn"_s}, UILang::vi},
        {{}, UILang::en},
        {{u"fr"_s, u"en-GB"_s, u"ja"_s}, UILang::en},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UILang::fromPreferredLanguages(c.preferred), c.expected)
            << c.preferred.join(u',').toStdString();
}

TEST(UILangTest, RawValuesAreExact) {
    for (const UILang lang : UILang::allCases())
        EXPECT_EQ(UILang::fromRawValue(lang.rawValue()), lang);
    EXPECT_FALSE(UILang::fromRawValue(u"ZH"));
    EXPECT_FALSE(UILang::fromRawValue(u"zh-tw"));
    EXPECT_FALSE(UILang::fromRawValue(u""));
}

TEST(LanguageNames, KnownCodesAndUnknownOnes) {
    EXPECT_EQ(kLanguageNames.size(), 19u);
    EXPECT_EQ(languageName(u"fr"), u"Français"_s);
    EXPECT_EQ(languageName(u"zh"), u"中文（简体）"_s);
    EXPECT_EQ(languageName(u"xx"), u"xx"_s);
}

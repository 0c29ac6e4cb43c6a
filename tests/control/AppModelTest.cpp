#include "control/AppModel.h"

#include "RecordingActions.h"
#include "control/AppActions.h"
#include "control/FirstRunLanguages.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QLocale>

#include <ManualScheduler.h>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList kPreferenceKeys = {u"engine"_s,  u"lang_mine"_s,      u"lang_theirs"_s, u"duplex"_s,
                                     u"overlay"_s, u"overlay_locked"_s, u"save_records"_s};

VoiceConfig configWith(const QStringList& fastLanguages, const QStringList& expressiveLanguages) {
    VoiceConfig config;
    config.unitSeconds = 3;
    config.lanes.insert(u"qwen"_s, LaneInfo{10, 20, true, fastLanguages});
    config.lanes.insert(u"gemini"_s, LaneInfo{20, 20, false, expressiveLanguages});
    return config;
}

class AppModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& key : kPreferenceKeys)
            Settings::remove(key);
        UILang::setCurrent(UILang::en);
    }

    // Cases written for a user who chose Chinese and Japanese, whatever the desktop's language.
    static void chooseChineseAndJapanese() {
        Settings::set(u"lang_mine"_s, u"zh"_s);
        Settings::set(u"lang_theirs"_s, u"ja"_s);
    }

    ManualScheduler scheduler;
    RecordingActions actions;
};

TEST_F(AppModelTest, FreshInstallDefaults) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    EXPECT_EQ(model.engine(), u"qwen"_s);
    // The languages follow the desktop (FirstRunLanguagesTest holds the cases).
    const FirstRunLanguages desktop =
        FirstRunLanguages::choose(QLocale::system().uiLanguages(), VoiceConfig::fallback(), {}, {});
    EXPECT_EQ(model.mine(), desktop.mine);
    EXPECT_EQ(model.theirs(), desktop.theirs);
    EXPECT_FALSE(model.twoWay());
    EXPECT_TRUE(model.overlay());
    EXPECT_TRUE(model.overlayLocked());
    EXPECT_TRUE(model.saveRecords());
    EXPECT_EQ(model.captureTarget(), u"system"_s);
    EXPECT_EQ(model.mode(), Mode::off);
    EXPECT_FALSE(model.isRunning());
    // Creating the model reads preferences and never writes them.
    for (const QString& key : kPreferenceKeys)
        EXPECT_FALSE(Settings::contains(key)) << key.toStdString();
}

TEST_F(AppModelTest, EverySettingIsSavedAndReadBack) {
    struct Case {
        const char16_t* key;
        std::function<void(AppModel&)> assign;
        QVariant stored;
        std::function<QVariant(const AppModel&)> read;
    };
    const Case cases[] = {
        {u"engine", [](AppModel& m) { m.setEngine(u"gemini"_s); }, u"gemini"_s,
         [](const AppModel& m) { return QVariant(m.engine()); }},
        {u"lang_mine", [](AppModel& m) { m.setMine(u"en"_s); }, u"en"_s,
         [](const AppModel& m) { return QVariant(m.mine()); }},
        {u"lang_theirs", [](AppModel& m) { m.setTheirs(u"fr"_s); }, u"fr"_s,
         [](const AppModel& m) { return QVariant(m.theirs()); }},
        {u"duplex", [](AppModel& m) { m.setTwoWay(true); }, true,
         [](const AppModel& m) { return QVariant(m.twoWay()); }},
        {u"overlay", [](AppModel& m) { m.setOverlay(false); }, false,
         [](const AppModel& m) { return QVariant(m.overlay()); }},
        {u"overlay_locked", [](AppModel& m) { m.setOverlayLocked(false); }, false,
         [](const AppModel& m) { return QVariant(m.overlayLocked()); }},
        {u"save_records", [](AppModel& m) { m.setSaveRecords(false); }, false,
         [](const AppModel& m) { return QVariant(m.saveRecords()); }},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        {
            Api api;
            OwnKeyMode ownKey(api);
            AppModel model(api, ownKey);
            c.assign(model);
        }
        EXPECT_EQ(Settings::value(key), c.stored);
        Api api;
        OwnKeyMode ownKey(api);
        const AppModel reread(api, ownKey);
        EXPECT_EQ(c.read(reread), c.stored);
    }
    // Both languages are written whenever either is assigned.
    Settings::remove(u"lang_theirs"_s);
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setMine(u"en"_s);
    EXPECT_EQ(Settings::string(u"lang_theirs"_s), model.theirs());
}

TEST_F(AppModelTest, PreferencesOfTheWrongKindAreTreatedAsAbsent) {
    const FirstRunLanguages firstRun =
        FirstRunLanguages::choose(QLocale::system().uiLanguages(), VoiceConfig::fallback(), {}, {});
    struct Case {
        const char16_t* key;
        QVariant stored;
        std::function<QVariant(const AppModel&)> read;
        QVariant expected;
    };
    const Case cases[] = {
        {u"engine", u"whisper"_s, [](const AppModel& m) { return QVariant(m.engine()); }, u"qwen"_s},
        {u"engine", 1, [](const AppModel& m) { return QVariant(m.engine()); }, u"qwen"_s},
        {u"lang_mine", 7, [](const AppModel& m) { return QVariant(m.mine()); }, firstRun.mine},
        {u"lang_mine", u"../../etc"_s, [](const AppModel& m) { return QVariant(m.mine()); }, firstRun.mine},
        {u"lang_theirs", true, [](const AppModel& m) { return QVariant(m.theirs()); }, firstRun.theirs},
        {u"duplex", u"true"_s, [](const AppModel& m) { return QVariant(m.twoWay()); }, false},
        {u"overlay", u"no"_s, [](const AppModel& m) { return QVariant(m.overlay()); }, true},
        {u"overlay", 0, [](const AppModel& m) { return QVariant(m.overlay()); }, true},
        {u"overlay_locked", 0.0, [](const AppModel& m) { return QVariant(m.overlayLocked()); }, true},
        {u"save_records", u"false"_s, [](const AppModel& m) { return QVariant(m.saveRecords()); }, true},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString() + " = " + c.stored.toString().toStdString());
        Settings::set(key, c.stored);
        Api api;
        OwnKeyMode ownKey(api);
        const AppModel model(api, ownKey);
        EXPECT_EQ(c.read(model), c.expected);
        Settings::remove(key);
    }
}

TEST_F(AppModelTest, AssignmentsAskTheControllerAsTheRulesSay) {
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(AppModel&)> assign;
        QStringList expected;
    };
    const Case cases[] = {
        {"overlay to its own value",
         Mode::off,
         [](AppModel& m) { m.setOverlay(true); },
         {u"subtitles:true"_s}},
        {"overlay off", Mode::off, [](AppModel& m) { m.setOverlay(false); }, {u"subtitles:false"_s}},
        {"lock to its own value",
         Mode::off,
         [](AppModel& m) { m.setOverlayLocked(true); },
         {u"locked:true"_s}},
        {"engine unchanged", Mode::listenOnly, [](AppModel& m) { m.setEngine(u"qwen"_s); }, {}},
        {"engine changed", Mode::listenOnly, [](AppModel& m) { m.setEngine(u"gemini"_s); }, {u"restart"_s}},
        {"duplex unchanged", Mode::listenOnly, [](AppModel& m) { m.setTwoWay(false); }, {}},
        {"duplex while running", Mode::listenOnly, [](AppModel& m) { m.setTwoWay(true); }, {u"start:true"_s}},
        {"duplex while stopped", Mode::passthrough, [](AppModel& m) { m.setTwoWay(true); }, {}},
        {"capture target changed",
         Mode::listenOnly,
         [](AppModel& m) { m.setCaptureTarget(u"pid:42"_s); },
         {u"restart"_s}},
        {"capture target unchanged",
         Mode::listenOnly,
         [](AppModel& m) { m.setCaptureTarget(u"system"_s); },
         {}},
        {"language changed", Mode::listenOnly, [](AppModel& m) { m.setTheirs(u"en"_s); }, {u"restart"_s}},
        {"language unchanged", Mode::listenOnly, [](AppModel& m) { m.setTheirs(u"ja"_s); }, {}},
        {"swap restarts per change",
         Mode::listenOnly,
         [](AppModel& m) { m.swapLanguages(); },
         {u"restart"_s, u"restart"_s}},
        {"records", Mode::listenOnly, [](AppModel& m) { m.setSaveRecords(false); }, {}},
        {"clear conversation", Mode::listenOnly, [](AppModel& m) { m.clearConversation(); }, {u"clear"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        chooseChineseAndJapanese();
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setActions(&actions);
        model.setMode(c.mode);
        actions.calls.clear();
        c.assign(model);
        EXPECT_EQ(actions.calls, c.expected);
    }
}

TEST_F(AppModelTest, LosingTheVirtualDeviceWhileTwoWaySwitchesToListenOnly) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setActions(&actions);
    model.setTwoWay(true);
    model.setMode(Mode::twoWay);
    actions.calls.clear();
    model.setVirtualMicInstalled(true);
    EXPECT_TRUE(model.twoWay());
    model.setVirtualMicInstalled(false);
    EXPECT_FALSE(model.twoWay());
    EXPECT_EQ(Settings::boolean(u"duplex"_s), false);
    EXPECT_EQ(actions.calls, QStringList{u"start:false"_s});
}

TEST_F(AppModelTest, AnUnsupportedLanguageMovesToTheLaneThatSupportsIt) {
    const QStringList common = {u"zh"_s, u"ja"_s, u"en"_s};
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setConfig(configWith(common, common + QStringList{u"ko"_s}));
    model.setActions(&actions);
    model.setMode(Mode::listenOnly);
    actions.calls.clear();

    model.setTheirs(u"ko"_s);
    EXPECT_EQ(model.engine(), u"gemini"_s);
    EXPECT_EQ(Settings::string(u"engine"_s), u"gemini"_s);
    EXPECT_EQ(actions.calls, QStringList{u"restart"_s});
    EXPECT_FALSE(model.supports(u"qwen"_s));
    EXPECT_EQ(model.unsupportedLanguage(u"qwen"_s), u"ko"_s);
    EXPECT_EQ(model.unsupportedLanguage(u"gemini"_s), std::nullopt);
    EXPECT_EQ(model.unsupportedLanguage(u"other"_s), std::nullopt);
}

TEST_F(AppModelTest, NormalizeEngineOnNewConfiguration) {
    struct Case {
        const char* name;
        QString engineBefore;
        VoiceConfig config;
        QString engineAfter;
    };
    const QStringList pair = {u"zh"_s, u"ja"_s};
    const QStringList none = {u"en"_s};
    const Case cases[] = {
        {"supported stays", u"gemini"_s, configWith(pair, pair), u"gemini"_s},
        {"unsupported moves", u"gemini"_s, configWith(pair, none), u"qwen"_s},
        {"no lane supports the pair", u"qwen"_s, configWith(none, none), u"qwen"_s},
        {"lane missing", u"gemini"_s,
         [&] {
             VoiceConfig config = configWith(pair, pair);
             config.lanes.remove(u"gemini"_s);
             return config;
         }(),
         u"qwen"_s},
        {"only the openai line serves the pair", u"qwen"_s,
         [&] {
             VoiceConfig config = configWith(none, none);
             config.lanes.insert(u"openai"_s, LaneInfo{1, 1, false, pair});
             return config;
         }(),
         u"openai"_s},
    };
    chooseChineseAndJapanese();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setEngine(c.engineBefore);
        model.setConfig(c.config);
        EXPECT_EQ(model.engine(), c.engineAfter);
    }
}

TEST_F(AppModelTest, TheChosenLineIsKeptForTheNextRun) {
    Api api;
    OwnKeyMode ownKey(api);
    for (const QString& engine : {u"gemini"_s, u"openai"_s}) {
        Settings::set(u"engine"_s, engine);
        EXPECT_EQ(AppModel(api, ownKey).engine(), engine);
    }
    Settings::set(u"engine"_s, u"retired"_s);
    EXPECT_EQ(AppModel(api, ownKey).engine(), u"qwen"_s);
}

TEST_F(AppModelTest, EachLineHasTheNameItsCardAndTheMeetingRecordShow) {
    EXPECT_EQ(AppModel::laneTitle(u"qwen"_s), L(u"lane_fast"));
    EXPECT_EQ(AppModel::laneTitle(u"gemini"_s), L(u"lane_expressive"));
    EXPECT_EQ(AppModel::laneTitle(u"openai"_s), L(u"lane_openai"));
}

TEST_F(AppModelTest, CostPerMinute) {
    struct Case {
        qint64 tenthsPerUnit;
        qint64 unitSeconds;
        bool twoWay;
        const char16_t* expected;
    };
    const Case cases[] = {
        {3, 15, true, u"2.4"}, {3, 15, false, u"1.2"}, {3, 0, false, u"18"},  {10, 3, false, u"20"},
        {10, 3, true, u"40"},  {7, 61, false, u"0"},   {5, -4, false, u"30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenthsPerUnit);
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        VoiceConfig config = configWith({u"zh"_s, u"ja"_s}, {u"zh"_s, u"ja"_s});
        config.unitSeconds = c.unitSeconds;
        config.lanes[u"qwen"_s].tenthsPerUnit = c.tenthsPerUnit;
        model.setConfig(config);
        model.setTwoWay(c.twoWay);
        EXPECT_EQ(model.costPerMinute(), QString::fromUtf16(c.expected));
    }
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    VoiceConfig config;
    model.setConfig(config);
    EXPECT_EQ(model.costPerMinute(), QString());
}

TEST_F(AppModelTest, VpFormatting) {
    const std::pair<qint64, const char16_t*> cases[] = {
        {40, u"4"}, {45, u"4.5"}, {0, u"0"}, {5, u"0.5"}, {123456, u"12345.6"}, {-30, u"-3"}, {-15, u"-1.5"},
    };
    for (const auto& [tenths, expected] : cases)
        EXPECT_EQ(AppModel::vp(tenths), QString::fromUtf16(expected)) << tenths;
}

TEST_F(AppModelTest, InvalidEmailIsRejectedWithoutARequest) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    for (const QString& address :
         {u"user name@example.com"_s, u"user@example"_s, u"a@b@c.com"_s, u"ana\u3000b@example.com"_s}) {
        model.signInForm().setLoginEmail(address);
        model.signInForm().sendCode();
        EXPECT_EQ(model.signInForm().loginMessage(), L(u"err_email_invalid"));
        EXPECT_TRUE(model.signInForm().loginIsError());
        EXPECT_FALSE(model.signInForm().busy());
        EXPECT_EQ(model.signInForm().cooldown(), 0);
    }
}

TEST_F(AppModelTest, LiveAndFinishedTurns) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    int notifications = 0;
    QObject::connect(&model.conversation(), &Conversation::changed, [&] { ++notifications; });

    model.conversation().live(true, u"hola"_s, u""_s);
    ASSERT_TRUE(model.conversation().liveInbound());
    const QUuid firstId = model.conversation().liveInbound()->id;
    model.conversation().live(true, u"hola amigo"_s, u"hello friend"_s);
    EXPECT_NE(model.conversation().liveInbound()->id, firstId);
    model.conversation().live(false, u"x"_s, u"y"_s);
    model.conversation().live(false, u""_s, u""_s);
    EXPECT_FALSE(model.conversation().liveOutbound());

    model.conversation().finish(true, u""_s, u""_s);
    EXPECT_FALSE(model.conversation().liveInbound());
    EXPECT_TRUE(model.conversation().turns().isEmpty());

    model.conversation().live(false, u"a"_s, u"b"_s);
    model.conversation().finish(false, u"a"_s, u"b"_s);
    EXPECT_FALSE(model.conversation().liveOutbound());
    ASSERT_EQ(model.conversation().turns().size(), 1);
    EXPECT_FALSE(model.conversation().turns().front().inbound);
    EXPECT_EQ(model.conversation().turns().front().time, scheduler.now());
    EXPECT_EQ(notifications, 7);
}

TEST_F(AppModelTest, TheTranscriptKeepsTheNewestThousandTurns) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    for (int i = 0; i < 1005; ++i)
        model.conversation().finish(i % 2 == 0, QString::number(i), u"t"_s);
    ASSERT_EQ(model.conversation().turns().size(), Conversation::kMaxTurns);
    EXPECT_EQ(model.conversation().turns().front().source, u"5"_s);
    EXPECT_EQ(model.conversation().turns().back().source, u"1004"_s);
}

// "Copy all" is the current meeting's: the turns of an earlier one shown above it stay out, also once the
// oldest turns are dropped.
TEST_F(AppModelTest, ConversationTextIsTheCurrentMeetings) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.conversation().finish(true, u"earlier"_s, u"antes"_s);
    model.conversation().beginMeeting();
    EXPECT_EQ(model.conversation().text(), QString());
    model.conversation().finish(false, u"now"_s, u"ahora"_s);
    EXPECT_EQ(model.conversation().text(), model.conversation().turns().back().text());
    for (int i = 0; i < Conversation::kMaxTurns; ++i)
        model.conversation().finish(true, QString::number(i), u"t"_s);
    EXPECT_EQ(model.conversation().text().count(u"\n\n"_s), Conversation::kMaxTurns - 1);
    model.clearConversation();
    model.conversation().finish(true, u"after clear"_s, u"t"_s);
    EXPECT_EQ(model.conversation().text(), model.conversation().turns().back().text());
}

TEST_F(AppModelTest, ConversationText) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    EXPECT_EQ(model.conversation().text(), QString());
    model.conversation().finish(true, u"こんにちは"_s, u"你好"_s);
    scheduler.advanceSeconds(5);
    model.conversation().finish(false, u"谢谢"_s, u"ありがとう"_s);
    const QList<Turn>& turns = model.conversation().turns();
    const QString expected = u"["_s + turns[0].clockText() + u"] Them\n你好\nこんにちは\n\n["_s +
                             turns[1].clockText() + u"] Me\nありがとう\n谢谢"_s;
    EXPECT_EQ(model.conversation().text(), expected);
    EXPECT_NE(turns[0].clockText(), turns[1].clockText());
}

TEST_F(AppModelTest, SignedOutShowsTheMessage) {
    const std::pair<QString, bool> cases[] = {{QString(), false}, {u"Session expired"_s, true}};
    for (const auto& [message, isError] : cases) {
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setLoggedIn(true);
        model.setVelkPoints(120);
        model.setEmail(u"me@example.com"_s);
        model.signedOut(message);
        EXPECT_FALSE(model.loggedIn());
        EXPECT_FALSE(model.velkPoints());
        EXPECT_EQ(model.email(), u"me@example.com"_s);
        EXPECT_EQ(model.signInForm().loginMessage(), message);
        EXPECT_EQ(model.signInForm().loginIsError(), isError);
    }
}

TEST_F(AppModelTest, LanguageSwitchIsSavedAndAnnounced) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    int rebuilds = 0;
    QObject::connect(&model, &AppModel::uiLangChanged, [&] { ++rebuilds; });
    model.setUiLang(UILang::ja);
    EXPECT_EQ(UILang::current(), UILang::ja);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(L(u"them"), Localization::text(u"them", UILang::ja));
}

TEST_F(AppModelTest, AssigningTheCurrentValueLeavesTheViewsAlone) {
    // Each case assigns a value different from the fresh model's, twice: the first emits, the second not.
    struct Case {
        const char* name;
        std::function<void(AppModel&)> assign;
    };
    const Case cases[] = {
        {"ui language", [](AppModel& m) { m.setUiLang(UILang::ko); }},
        {"signed in",
         [](AppModel& m) {
             static const bool other = !m.loggedIn();
             m.setLoggedIn(other);
         }},
        {"email", [](AppModel& m) { m.setEmail(u"eve@example.org"_s); }},
        {"balance", [](AppModel& m) { m.setVelkPoints(420); }},
        {"sign-in address", [](AppModel& m) { m.signInForm().setLoginEmail(u"e"_s); }},
        {"sign-in code", [](AppModel& m) { m.signInForm().setLoginCode(u"12"_s); }},
        {"configuration",
         [](AppModel& m) {
             m.setConfig(configWith({u"zh"_s, u"ja"_s}, {u"en"_s}));
         }},
        {"engine", [](AppModel& m) { m.setEngine(u"gemini"_s); }},
        {"my language", [](AppModel& m) { m.setMine(u"en"_s); }},
        {"their language", [](AppModel& m) { m.setTheirs(u"fr"_s); }},
        {"two-way", [](AppModel& m) { m.setTwoWay(true); }},
        {"subtitles", [](AppModel& m) { m.setOverlay(false); }},
        {"subtitles locked", [](AppModel& m) { m.setOverlayLocked(false); }},
        {"save records", [](AppModel& m) { m.setSaveRecords(false); }},
        {"virtual device", [](AppModel& m) { m.setVirtualMicInstalled(true); }},
        {"sources",
         [](AppModel& m) {
             m.setSources({{u"pid:7"_s, u"Meeting"_s, true}});
         }},
        {"capture target", [](AppModel& m) { m.setCaptureTarget(u"pid:7"_s); }},
        {"mode", [](AppModel& m) { m.setMode(Mode::listenOnly); }},
        {"status", [](AppModel& m) { m.setStatus(u"Live"_s); }},
        {"error", [](AppModel& m) { m.setErrorText(u"failed"_s); }},
        {"capture hint", [](AppModel& m) { m.setCaptureHint(u"no sound"_s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseChineseAndJapanese();
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setActions(&actions);
        int changes = 0;
        QObject::connect(&model, &AppModel::stateChanged, [&] { ++changes; });
        c.assign(model);
        EXPECT_GE(changes, 1);
        changes = 0;
        c.assign(model);
        EXPECT_EQ(changes, 0);
        for (const QString& key : kPreferenceKeys)
            Settings::remove(key);
        UILang::setCurrent(UILang::en);
    }
}

} // namespace

// The "Listen to" picker never loses the chosen program: same-name programs are told apart, and one that
// ended stays chosen, marked, with its last known name.
TEST_F(AppModelTest, SourceEntriesTellProgramsApartAndKeepTheEndedOne) {
    using Source = AppModel::Source;
    using Entry = AppModel::SourceEntry;
    const QString system = L(u"source_system");
    struct Case {
        const char* name;
        QList<QList<Source>> listings;
        QString target;
        QList<Entry> expected;
        QString label;
    };
    const Source zoom{u"pid:10"_s, u"Zoom"_s, true};
    const Source playerA{u"pid:20"_s, u"paplay"_s, false};
    const Source playerB{u"pid:21"_s, u"paplay"_s, true};
    const Case cases[] = {
        {"the whole system",
         {{zoom}},
         u"system"_s,
         {{u"system"_s, system}, {u"pid:10"_s, u"▶︎ Zoom"_s}},
         system},
        {"a listed program",
         {{zoom}},
         u"pid:10"_s,
         {{u"system"_s, system}, {u"pid:10"_s, u"▶︎ Zoom"_s}},
         u"Zoom"_s},
        {"two of the same name",
         {{playerA, playerB}},
         u"pid:21"_s,
         {{u"system"_s, system},
          {u"pid:20"_s, u"paplay (process 20)"_s},
          {u"pid:21"_s, u"▶︎ paplay (process 21)"_s}},
         u"paplay"_s},
        {"the chosen program ended",
         {{zoom, playerA}, {playerA}},
         u"pid:10"_s,
         {{u"system"_s, system}, {u"pid:20"_s, u"paplay"_s}, {u"pid:10"_s, u"Zoom (ended)"_s, true}},
         u"Zoom"_s},
        {"never listed: not playing yet, or the parent of the process that plays",
         {{}},
         u"pid:99"_s,
         {{u"system"_s, system}, {u"pid:99"_s, u"The chosen program"_s}},
         u"The chosen program"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setSources(c.listings.front());
        model.setCaptureTarget(c.target);
        for (const QList<Source>& listing : c.listings)
            model.setSources(listing);
        EXPECT_EQ(model.sourceEntries(), c.expected);
        EXPECT_EQ(model.captureLabel(), c.label);
        EXPECT_EQ(model.captureTargetEnded(), c.expected.last().ended);
    }
}

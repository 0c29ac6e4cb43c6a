#include "services/VoiceConfig.h"

#include "backend/Catalogue.h"
#include "backend/SetupPayload.h"
#include "common/JsonRead.h"
#include "services/EmbeddedBackend.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
VoiceConfig decode(const char* json) {
    const auto object = JsonRead::parseObject(QByteArray(json));
    EXPECT_TRUE(object) << json;
    return VoiceConfig::decode(object.value_or(QJsonObject()));
}
} // namespace

TEST(VoiceConfigTest, FallbackCatalogue) {
    const VoiceConfig& fallback = VoiceConfig::fallback();
    EXPECT_EQ(fallback.unitSeconds, 3);
    EXPECT_EQ(fallback.minVelkPoints, 60);
    ASSERT_EQ(fallback.lanes.size(), 2);
    const LaneInfo qwen = fallback.lanes.value(u"qwen"_s);
    // Only what the default Qwen model both hears and speaks.
    EXPECT_EQ(qwen, (LaneInfo{10,
                              20,
                              true,
                              {u"en"_s, u"zh"_s, u"ja"_s, u"ko"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s,
                               u"pt"_s, u"ru"_s}}));
    const LaneInfo gemini = fallback.lanes.value(u"gemini"_s);
    EXPECT_EQ(gemini.tenthsPerUnit, 20);
    EXPECT_EQ(gemini.normalTenthsPerUnit, 50);
    EXPECT_EQ(gemini.languages.size(), 19);
    EXPECT_EQ(gemini.languages.first(), u"zh"_s);
    EXPECT_EQ(gemini.languages.last(), u"tr"_s);
    EXPECT_EQ(VoiceConfig::decode({}), fallback);
}

TEST(VoiceConfigTest, MergesTheAnswerOntoTheFallback) {
    const VoiceConfig config = decode(R"({"lanes":{"qwen":{"tenths_per_unit":12}}})");
    const LaneInfo qwen = config.lanes.value(u"qwen"_s);
    EXPECT_EQ(qwen.tenthsPerUnit, 12);
    EXPECT_EQ(qwen.normalTenthsPerUnit, 12);
    EXPECT_FALSE(qwen.isPromo);
    EXPECT_EQ(qwen.languages, VoiceConfig::fallback().lanes.value(u"qwen"_s).languages);
    EXPECT_EQ(config.lanes.value(u"gemini"_s), VoiceConfig::fallback().lanes.value(u"gemini"_s));
}

TEST(VoiceConfigTest, MemberRules) {
    struct Case {
        const char* json;
        qint64 unitSeconds;
        qint64 minVelkPoints;
    };
    const Case cases[] = {
        {R"({"unit_seconds":0,"min_velk_points":0})", 3, 0},
        {R"({"unit_seconds":-5,"min_velk_points":-7})", 3, -7},
        {R"({"unit_seconds":6.0,"min_velk_points":100.0})", 6, 100},
        {R"({"unit_seconds":2.5,"min_velk_points":1.5})", 3, 60},
        {R"({"unit_seconds":"6","min_velk_points":true})", 3, 60},
        {R"({"unit_seconds":1e300,"min_velk_points":-1e300})", 3, 60},
    };
    for (const Case& c : cases) {
        const VoiceConfig config = decode(c.json);
        EXPECT_EQ(config.unitSeconds, c.unitSeconds) << c.json;
        EXPECT_EQ(config.minVelkPoints, c.minVelkPoints) << c.json;
    }
}

TEST(VoiceConfigTest, LaneEntries) {
    // Without a price the entry is skipped and the fallback lane stands.
    EXPECT_EQ(decode(R"({"lanes":{"gemini":{"is_promo":false}}})").lanes, VoiceConfig::fallback().lanes);
    // One entry that is not an object discards the whole value.
    EXPECT_EQ(decode(R"({"lanes":{"qwen":{"tenths_per_unit":1},"gemini":5}})").lanes,
              VoiceConfig::fallback().lanes);
    EXPECT_EQ(decode(R"({"lanes":[1,2]})").lanes, VoiceConfig::fallback().lanes);

    const VoiceConfig added =
        decode(R"({"lanes":{"new":{"tenths_per_unit":7,"normal_tenths_per_unit":9,"is_promo":1}}})");
    EXPECT_EQ(added.lanes.size(), 3);
    EXPECT_EQ(added.lanes.value(u"new"_s), (LaneInfo{7, 9, true, {}}));

    const VoiceConfig mixed = decode(
        R"({"lanes":{"qwen":{"tenths_per_unit":5,"normal_tenths_per_unit":"x","is_promo":"yes","languages":["en",2]}}})");
    EXPECT_EQ(mixed.lanes.value(u"qwen"_s),
              (LaneInfo{5, 5, false, VoiceConfig::fallback().lanes.value(u"qwen"_s).languages}));

    const VoiceConfig replaced =
        decode(R"({"lanes":{"gemini":{"tenths_per_unit":30,"languages":["en","fr"]}}})");
    EXPECT_EQ(replaced.lanes.value(u"gemini"_s).languages, (QStringList{u"en"_s, u"fr"_s}));
}

// The one language table reaches the pickers the same way in both modes: the catalogue a backend
// announces (orvanta-server's configured lanes, or own-key's lanes from the keys) offers only what each
// model hears and speaks, and the app's lane info is what it announced.
TEST(VoiceConfigTest, PickersOfferWhatTheLanesModelHearsAndSpeaks) {
    struct Case {
        const char* key;
        const char* model;
        QStringList offered;
    };
    const QStringList every = SetupPayload::languages();
    const Case cases[] = {
        {"qwen",
         "qwen3-livetranslate-flash-realtime",
         {u"zh"_s, u"ja"_s, u"en"_s, u"ko"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s}},
        {"qwen",
         "qwen3.8-livetranslate-flash-realtime",
         {u"zh"_s, u"ja"_s, u"en"_s, u"ko"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s}},
        {"gemini", SetupPayload::kDefaultGeminiModel, every},
    };
    for (const Case& c : cases) {
        // Own key: the lanes come from the keys, with every language the table has.
        Catalogue catalogue;
        Catalogue::Lane lane;
        lane.key = QString::fromLatin1(c.key);
        lane.model = QString::fromLatin1(c.model);
        lane.tenthsPerUnit = 1;
        lane.languages = every;
        catalogue.offer(lane);
        const QJsonObject announced{
            {u"lanes"_s,
             QJsonObject{{lane.key, QJsonObject{{u"tenths_per_unit"_s, 1},
                                                {u"languages"_s, QJsonArray::fromStringList(
                                                                     catalogue.lanes[0].languages)}}}}}};
        EXPECT_EQ(VoiceConfig::decode(announced).lanes.value(lane.key).languages, c.offered) << c.model;
        for (const QString& code : c.offered) {
            const auto family = SetupPayload::familyOf(lane.key, lane.model);
            ASSERT_TRUE(family);
            EXPECT_TRUE(SetupPayload::languageSupport(*family, code).voiced) << code.toStdString();
        }
    }
    const QList<ProviderLane> ownKey = EmbeddedBackend::lanesFor({u"g"_s, u"q"_s, u"intl"_s});
    ASSERT_EQ(ownKey.size(), 2);
    Catalogue catalogue;
    for (const ProviderLane& lane : ownKey)
        catalogue.offer(lane);
    EXPECT_EQ(catalogue.lane(u"qwen"_s)->languages, cases[0].offered);
    EXPECT_EQ(catalogue.lane(u"gemini"_s)->languages, every);
}

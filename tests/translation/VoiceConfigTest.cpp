#include "services/VoiceConfig.h"

#include "JsonRead.h"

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
    EXPECT_EQ(qwen, (LaneInfo{10,
                              20,
                              true,
                              {u"en"_s, u"zh"_s, u"ja"_s, u"ko"_s, u"vi"_s, u"id"_s, u"hi"_s, u"ur"_s,
                               u"th"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s, u"tr"_s}}));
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

#include "common/JsonRead.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QJsonObject parse(const char* json) {
    return JsonRead::parseObject(QByteArray(json)).value_or(QJsonObject());
}
} // namespace

TEST(JsonRead, IntegersAcceptOnlyWholeNumbers) {
    struct Case {
        const char* json;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {R"({"v":12})", 12},
        {R"({"v":12.0})", 12},
        {R"({"v":-3})", -3},
        {R"({"v":0})", 0},
        {R"({"v":12.5})", std::nullopt},
        {R"({"v":"12"})", std::nullopt},
        {R"({"v":true})", std::nullopt},
        {R"({"v":null})", std::nullopt},
        {R"({"v":[1]})", std::nullopt},
        {R"({"v":1e300})", std::nullopt},
        {R"({"v":-1e300})", std::nullopt},
        {R"({"v":9007199254740993})", 9007199254740993LL},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonRead::integer(parse(c.json), u"v"), c.expected) << c.json;
}

TEST(JsonRead, BooleansAcceptOneAndZero) {
    struct Case {
        const char* json;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {R"({"v":true})", true},
        {R"({"v":false})", false},
        {R"({"v":1})", true},
        {R"({"v":0})", false},
        {R"({"v":1.0})", true},
        {R"({"v":2})", std::nullopt},
        {R"({"v":"true"})", std::nullopt},
        {R"({"v":null})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonRead::boolean(parse(c.json), u"v"), c.expected) << c.json;
}

TEST(JsonRead, StringArraysRejectMixedElements) {
    EXPECT_EQ(JsonRead::stringArray(parse(R"({"v":["a","b"]})"), u"v"), QStringList({u"a"_s, u"b"_s}));
    EXPECT_EQ(JsonRead::stringArray(parse(R"({"v":[]})"), u"v"), QStringList());
    EXPECT_FALSE(JsonRead::stringArray(parse(R"({"v":["a",1]})"), u"v"));
    EXPECT_FALSE(JsonRead::stringArray(parse(R"({"v":"a"})"), u"v"));
}

TEST(JsonRead, ParseObjectRefusesEverythingElse) {
    for (const char* text : {"", "[]", "12", "\"x\"", "{", "{\"a\":}", "\xff\xfe{}", "null"})
        EXPECT_FALSE(JsonRead::parseObject(QByteArray(text))) << text;
    QByteArray deep(100000, '[');
    EXPECT_FALSE(JsonRead::parseObject(deep));
    EXPECT_TRUE(JsonRead::parseObject("{\"a\":1}"));
}

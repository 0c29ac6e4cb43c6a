#include "FakeProvider.h"
#include "ServerProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// One run of "orvanta-server check" against the fake provider with one failure injected.
struct CheckCase {
    const char* name;
    QStringList arguments;
    std::function<void(FakeProvider&, QJsonObject& lanes)> inject;
    int exitCode;
    std::vector<const char*> output;
};

void changeLane(QJsonObject& lanes, const QString& key, const QString& member, const QJsonValue& value) {
    QJsonObject lane = lanes.value(key).toObject();
    lane.insert(member, value);
    lanes.insert(key, lane);
}

class CheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCases, TellsTheOperatorHowFarEachLaneGot) {
    const CheckCase& c = GetParam();
    FakeProvider provider;
    QJsonObject config = ServerProcess::config(provider.url());
    QJsonObject catalogue = config.value(u"catalogue"_s).toObject();
    QJsonObject lanes = catalogue.value(u"lanes"_s).toObject();
    if (c.inject)
        c.inject(provider, lanes);
    catalogue.insert(u"lanes"_s, lanes);
    config.insert(u"catalogue"_s, catalogue);
    QTemporaryDir folder;
    QFile file(folder.filePath(u"config.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(config).toJson());
    file.close();

    const ServerProcess::Run run = ServerProcess::run(
        QStringList{u"--config"_s, file.fileName(), u"check"_s} + c.arguments, ServerProcess::keys());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString() << run.errors.toStdString();
    for (const char* expected : c.output)
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                      << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CheckCases,
    ::testing::Values(
        CheckCase{"every lane works",
                  {},
                  {},
                  0,
                  {"gemini  gemini-live-test  en → de", "qwen  qwen3-livetranslate-flash-realtime  en → zh",
                   "openai  gpt-realtime-translate  en → es", "setup accepted    ✓",
                   "translated audio  ✓ first after", "transcript seen   ✓"}},
        CheckCase{"region refused",
                  {u"--lane"_s, u"openai"_s},
                  [](FakeProvider& provider, QJsonObject&) { provider.refuseOpenAiMints(403); },
                  1,
                  {"mint              ✗ openai client secret service: 403", "hint: refused", "FAILED"}},
        CheckCase{"invalid key",
                  {u"--lane"_s, u"gemini"_s},
                  [](FakeProvider&, QJsonObject& lanes) {
                      changeLane(lanes, u"gemini"_s, u"api_key_env"_s, u"TEST_QWEN_KEY"_s);
                  },
                  1,
                  {"mint              ✗ gemini token service: 400 API key not valid", "hint: invalid key",
                   "FAILED"}},
        CheckCase{"tokens asked on v1beta",
                  {u"--lane"_s, u"gemini"_s},
                  [](FakeProvider& provider, QJsonObject& lanes) {
                      changeLane(lanes, u"gemini"_s, u"api_base"_s, provider.url().toString() + u"/v1beta"_s);
                  },
                  1,
                  {"✗ gemini token service: 404", "hint: not found: ephemeral tokens exist on v1alpha only"}},
        CheckCase{"region without temporary keys",
                  {u"--lane"_s, u"qwen"_s},
                  [](FakeProvider& provider, QJsonObject&) { provider.setTemporaryKeysOffered(false); },
                  1,
                  {"✗ qwen token service: 404", "hint: no temporary keys here"}},
        CheckCase{"unsupported language",
                  {u"--lane"_s, u"gemini"_s},
                  [](FakeProvider& provider, QJsonObject&) {
                      provider.refuseNextSetup(u"Unsupported target language: de"_s);
                  },
                  1,
                  {"socket            ✓", "setup accepted    ✗", "hint: unsupported language"}},
        CheckCase{"every target of a lane in one table",
                  {u"--lane"_s, u"qwen"_s, u"--all-targets"_s},
                  {},
                  0,
                  {"qwen  qwen3-livetranslate-flash-realtime  from en, every target",
                   "target   setup accepted   translated audio   transcript", "zh       ✓                ✓"}},
        CheckCase{"no such lane", {u"--lane"_s, u"other"_s}, {}, 2, {"no lane \"other\""}}),
    [](const auto& info) { return std::to_string(info.index); });
} // namespace

// The application's own client code end to end against orvanta-server and a fake engine provider: sign-in
// through the app's API client, a listen-only run of the real translator (capture host, headphone output,
// engine session, heartbeat outbox) on a private sound server, charged on the server.
#include "CaptureTestKit.h"
#include "FakeProvider.h"
#include "ServerProcess.h"
#include "SoundServer.h"
#include "audio/CaptureHost.h"
#include "audio/CaptureHostFeed.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "audio/VirtualMicOutput.h"
#include "audio/VirtualMicSink.h"
#include "services/Api.h"
#include "services/UsageOutbox.h"
#include "support/GlossaryBook.h"
#include "translation/ApiSessionMinter.h"
#include "translation/OutboxUsageReporter.h"
#include "translation/Translator.h"
#include "translation/TranslatorDelegate.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QString kEmail = u"listener@example.org"_s;

class Reports final : public TranslatorDelegate {
public:
    void translatorDidUpdateStatus(Translator*, const QString&) override {}
    void translatorDidUpdateTurn(Translator*, Translator::Direction, const QString&,
                                 const QString&) override {}
    void translatorDidFinishTurn(Translator*, Translator::Direction, const QString&, const QString& target,
                                 const Translator::Attribution&) override {
        finished << target;
    }
    void translatorDidFail(Translator*, const QString& reason) override { failures << reason; }
    void translatorDidCharge(Translator*, qint64 charged, qint64 balance) override {
        charges.push_back({charged, balance});
    }
    void translatorDidEndDrain(Translator*) override {}

    QStringList finished;
    QStringList failures;
    std::vector<std::pair<qint64, qint64>> charges;
};

// The headphone output, counting what reaches it.
class CountingSink final : public PlaybackSink {
public:
    explicit CountingSink(PlaybackSink& inner)
        : m_inner(inner) {}
    std::optional<QString> start(double rate) override { return m_inner.start(rate); }
    void enqueue(const QByteArray& pcm) override {
        bytes += pcm.size();
        m_inner.enqueue(pcm);
    }
    void dropQueued() override { m_inner.dropQueued(); }
    void stop() override { m_inner.stop(); }
    std::atomic<qint64> bytes{0};

private:
    PlaybackSink& m_inner;
};

qint64 balanceOnServer(const QString& configPath) {
    const ServerProcess::Run show =
        ServerProcess::run({u"--config"_s, configPath, u"account"_s, u"show"_s, kEmail});
    const QRegularExpressionMatch match = QRegularExpression(u"balance=(\\d+)"_s).match(show.output);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The dialogue model answers in turns; the live-translate model streams without them, and its pauses and
// sentences still make finished turns.
class AppEndToEndTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AppEndToEndTest, AListenOnlyRunThroughTheServerIsTranslatedAndCharged) {
    SoundServer sound;
    ASSERT_TRUE(sound.error().isEmpty()) << sound.error().toStdString();
    FakeProvider provider;
    QTemporaryDir folder;
    QJsonObject serverConfig = ServerProcess::config(provider.url());
    QJsonObject catalogue = serverConfig.value(u"catalogue"_s).toObject();
    QJsonObject lanes = catalogue.value(u"lanes"_s).toObject();
    QJsonObject gemini = lanes.value(u"gemini"_s).toObject();
    gemini.insert(u"model"_s, QString::fromLatin1(GetParam()));
    lanes.insert(u"gemini"_s, gemini);
    catalogue.insert(u"lanes"_s, lanes);
    serverConfig.insert(u"catalogue"_s, catalogue);
    ServerProcess server(folder.path(), serverConfig, ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const QString configPath = folder.filePath(u"config.json"_s);
    ASSERT_EQ(ServerProcess::run(
                  {u"--config"_s, configPath, u"account"_s, u"add"_s, kEmail, u"--balance"_s, u"500"_s})
                  .exitCode,
              0);

    // Sign-in and configuration through the application's API client.
    Api api;
    api.setBackendUrl(server.url());
    QCoro::waitFor(api.sendCode(kEmail));
    const QString token = QCoro::waitFor(api.login(kEmail, server.codeFor(kEmail)));
    ASSERT_FALSE(token.isEmpty());
    const VoiceConfig config = QCoro::waitFor(api.config());
    EXPECT_TRUE(api.supportsHeartbeatReceipts());
    EXPECT_EQ(config.lanes.value(u"gemini"_s).tenthsPerUnit, 20);

    CaptureHost host([]() -> std::optional<QString> { return CaptureTestKit::hostPath(); });
    QStringList captureFailures;
    host.setOnFailure([&](const QString& message) { captureFailures << message; });
    MonitorOutput monitor;
    MicrophoneUplink microphone;
    UsageOutbox outbox(api, std::nullopt, 0.5);
    OutboxUsageReporter usage(outbox);
    CaptureHostFeed captureFeed(host);
    CountingSink monitorSink(monitor);
    VirtualMicOutput virtualMic(std::make_shared<AudioRing>(48000));
    VirtualMicSink meetingSink(virtualMic);
    ApiSessionMinter minter(api);
    Reports reports;
    Translator::Parts parts{
        .minter = minter,
        .usage = usage,
        .capture = captureFeed,
        .headphones = monitorSink,
        .microphone = microphone,
        .meeting = meetingSink,
        .makeSession = {},
    };
    // A one-second heartbeat keeps the test short; the charging logic is the same.
    auto translator = std::make_shared<Translator>(std::move(parts), 1.0, 0.2);
    translator->setDelegate(&reports);

    // The user's glossary for the inbound pair goes with the session request.
    GlossaryBook::store({u"en"_s, u"de"_s, {{u"Orvanta"_s, u"Orvanta GmbH"_s}}});
    const auto meeting = CaptureTestKit::play(440);
    ASSERT_TRUE(meeting->started());
    translator->start({.token = token,
                       .engine = u"gemini"_s,
                       .languages = {.mine = u"de"_s, .theirs = u"en"_s},
                       .captureTarget = u"pid:%1"_s.arg(meeting->pid())});
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto session = translator->liveSession(Translator::Direction::inbound);
            return session && session->isReady();
        },
        20s))
        << reports.failures.join(u" | "_s).toStdString();
    // It reaches the engine in the dialogue model's instruction; the translate model takes none.
    ASSERT_FALSE(provider.appliedSetups().isEmpty());
    const QString instruction =
        provider.appliedSetups().first().value(u"systemInstruction"_s)[u"parts"_s][0][u"text"_s].toString();
    EXPECT_EQ(instruction.contains(u"Orvanta = Orvanta GmbH"_s),
              QString::fromLatin1(GetParam()) == u"gemini-live-test")
        << instruction.toStdString();
    GlossaryBook::store({u"en"_s, u"de"_s, {}});
    // The meeting's audio reaches the engine and its translation comes back as a finished turn.
    EXPECT_TRUE(waitUntil([&] { return !reports.finished.isEmpty(); }, 30s))
        << "audio messages: " << provider.audioMessages();
    EXPECT_TRUE(reports.finished.join(u" "_s).contains(u"Hallo zusammen"_s))
        << reports.finished.join(u" | "_s).toStdString();
    EXPECT_GT(monitorSink.bytes.load(), 0);
    EXPECT_TRUE(waitUntil(
        [&] { return std::ranges::any_of(reports.charges, [](const auto& c) { return c.first > 0; }); },
        15s));
    translator->stop();
    EXPECT_TRUE(waitUntil([&] { return !outbox.isSending(); }, 10s));

    EXPECT_EQ(provider.acceptedSessions(), 1);
    const qint64 balance = balanceOnServer(configPath);
    EXPECT_LT(balance, 500);
    EXPECT_GE(balance, 0);
    // The last reported balance; the final beat of stop() may have charged a little more since.
    EXPECT_GE(reports.charges.back().second, balance);
    EXPECT_TRUE(reports.failures.isEmpty()) << reports.failures.join(u" | "_s).toStdString();
    EXPECT_TRUE(captureFailures.isEmpty());
    translator->setDelegate(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Models, AppEndToEndTest,
                         ::testing::Values("gemini-live-test", "gemini-3.5-live-translate-preview"),
                         [](const auto& info) { return info.index == 0 ? "dialogue" : "translate"; });
} // namespace

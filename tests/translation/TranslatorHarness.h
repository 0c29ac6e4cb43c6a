#pragma once

#include "ManualScheduler.h"
#include "translation/Translator.h"
#include "translation/TranslatorDelegate.h"

#include <memory>
#include <string>
#include <vector>

// A translator wired to in-memory neighbours on virtual time. Sessions are fakes that open no socket;
// a test makes them ready, fail or announce a go-away, and reads what the translator told its delegate.
class TranslatorHarness final : public TranslatorDelegate {
public:
    class FakeSession final : public TranslationSession {
    public:
        using TranslationSession::TranslationSession;
        void connect() override { connected = true; }
        // A translator that still feeds a closed session kept a dead one as its live session.
        void send(const QByteArray& pcm) override;
        void becomeReady();
        void failWith(const QString& reason);
        void announceGoAway(std::optional<double> secondsLeft);
        // Keeps the finish open until the test ends it, as an engine still flushing does.
        void finish(std::function<void()> done) override {
            finishRequested = true;
            m_finished = std::move(done);
        }
        // The engine said its last word: the session closes and the translator hears of it.
        void endFinish();

        bool connected = false;
        bool finishRequested = false;
        std::vector<QByteArray> sent;
        // Runs inside send(), as if on the audio thread that delivers the chunk.
        std::function<void()> whileSending;

    private:
        std::function<void()> m_finished;
    };

    struct Minter final : SessionMinter {
        void createSession(const Request& request, std::function<void(const Outcome&)> completion) override {
            requests.push_back(request);
            completions.push_back(std::move(completion));
        }
        std::vector<Request> requests;
        std::vector<std::function<void(const Outcome&)>> completions;
    };

    struct Usage final : UsageReporter {
        struct Beat {
            QString sessionRef;
            qint64 seconds;
            QList<Lane> lanes;
            std::function<void(const Outcome&)> completion;
        };
        void enqueue(const QString&, const QString& sessionRef, qint64 seconds, const QList<Lane>& lanes,
                     std::function<void(const Outcome&)> completion) override {
            beats.push_back({sessionRef, seconds, lanes, std::move(completion)});
        }
        std::vector<Beat> beats;
    };

    struct Capture final : CaptureFeed {
        void setOnPcm(std::function<void(const QByteArray&)> handler) override { onPcm = std::move(handler); }
        std::optional<QString> start(const QString& target, double sampleRateHz) override {
            startedRateHz = sampleRateHz;
            started = !failure;
            startedTarget = target;
            ++starts;
            return failure;
        }
        void stop() override { started = false; }
        std::function<void(const QByteArray&)> onPcm;
        std::optional<QString> failure;
        QString startedTarget;
        double startedRateHz = 0;
        bool started = false;
        int starts = 0;
    };

    struct Playback final : PlaybackSink {
        std::optional<QString> start(double sampleRateHz) override {
            startedRateHz = sampleRateHz;
            ++starts;
            return std::nullopt;
        }
        void enqueue(const QByteArray& pcm) override { played.push_back(pcm); }
        void dropQueued() override { ++drops; }
        void stop() override { ++stops; }
        double startedRateHz = 0;
        std::vector<QByteArray> played;
        int drops = 0;
        int starts = 0;
        int stops = 0;
    };

    struct Microphone final : MicrophoneFeed {
        std::optional<QString> start(double sampleRateHz,
                                     std::function<void(const QByteArray&)> handler) override {
            startedRateHz = sampleRateHz;
            onPcm = std::move(handler);
            return failure;
        }
        void stop() override { onPcm = nullptr; }
        std::function<void(const QByteArray&)> onPcm;
        double startedRateHz = 0;
        std::optional<QString> failure;
    };

    explicit TranslatorHarness(double heartbeatInterval = 15);
    ~TranslatorHarness() override;

    // Starts with `setup` and these lanes and lets the start task run.
    void start(bool outbound, bool inbound);
    // Completes the oldest unanswered mint with a session expiring `expiresInSeconds` from now (none: no
    // expiry) and returns the session it opened, if any.
    FakeSession* mint(std::optional<double> expiresInSeconds = 600, const QString& laneRef = {});
    void failMint(const QString& reason);
    int unansweredMints() const { return int(minter.requests.size()) - m_answered; }
    FakeSession* live(Translator::Direction direction) const;

    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    void translatorDidUpdateStatus(Translator*, const QString& status) override;
    void translatorDidUpdateTurn(Translator*, Translator::Direction direction, const QString& source,
                                 const QString& target) override;
    void translatorDidFinishTurn(Translator*, Translator::Direction direction, const QString& source,
                                 const QString& target, const Translator::Attribution& attribution) override;
    void translatorDidFail(Translator*, const QString& reason) override;
    void translatorDidCharge(Translator*, qint64 vpCharged, qint64 balance) override;
    void translatorDidEndDrain(Translator*) override;

    ManualScheduler clock;
    Translator::Setup setup{.token = QStringLiteral("token-1")};
    Minter minter;
    Usage usage;
    Capture capture;
    // The headphones and the virtual microphone.
    Playback monitor;
    Microphone microphone;
    Playback meeting;
    // The rates the next mints carry.
    double mintedInputRateHz = 16000;
    double mintedOutputRateHz = 24000;
    std::vector<std::shared_ptr<FakeSession>> sessions;
    std::vector<std::string> events;
    // translatorDidEndDrain calls.
    int drains = 0;
    std::shared_ptr<Translator> translator;

private:
    int m_answered = 0;
};

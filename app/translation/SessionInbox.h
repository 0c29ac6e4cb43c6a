#pragma once

#include "translation/EngineDialect.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The receive side of one engine session: decodes each frame the engine sends and hands the message to
// the engine's dialect, which tells a sink what happened. Used on the network thread only, one frame at a
// time; malformed frames are dropped without a report.
class SessionInbox {
public:
    // What a received frame asks the session to do. audio() must act at once on the calling thread; the
    // session hands every other call on to the main thread in the order received.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void audio(const QByteArray& pcm) = 0;
        // The engine greeted: the setup may go up now (for dialects that wait for the greeting).
        virtual void sendSetup() = 0;
        virtual void ready() = 0;
        // After the finish message: the engine has sent everything it will; the socket may close.
        virtual void finished() = 0;
        virtual void goAway(std::optional<double> secondsLeft) = 0;
        // The engine reported an error; `reason` is its own words, for the log.
        virtual void failure(const QString& reason) = 0;
        virtual void source(const QString& text, bool isFinal) = 0;
        virtual void target(const QString& text, bool isFinal) = 0;
        virtual void targetSnapshot(const QString& text) = 0;
        // What the engine reported about the turn in progress; an empty text is unknown.
        virtual void detected(const QString& language, const QString& speaker) = 0;
        // The engine cut its answer short: audio queued for it must not play on. Acts at once, in order
        // with audio().
        virtual void interrupted() = 0;
    };

    // `clock` gives monotonic seconds for the Gemini assembler's timers.
    SessionInbox(QString engine, QString direction, QString model, Sink& sink,
                 std::function<double()> clock = steadySeconds);

    void receiveText(const QByteArray& utf8);
    // A binary frame carries the same JSON as UTF-8 text; one that is not valid UTF-8 is dropped.
    void receiveBinary(const QByteArray& bytes);
    // Runs the dialect's timers without a message.
    void tick() { m_dialect->tick(*this); }
    // The finish message went up; the dialect watches for the engine's last word.
    void finishing() { m_dialect->finishing(*this); }

    // Non-empty audio chunks passed to the sink; readable from any thread.
    int framesReceived() const { return m_framesReceived.load(std::memory_order_relaxed); }
    const EngineDialect& dialect() const { return *m_dialect; }

    // For the dialect: where reports go, the clock, and the session's direction for logs.
    Sink& sink() { return m_sink; }
    double now() const { return m_clock(); }
    const QString& direction() const { return m_direction; }
    // Decodes Base64 audio and passes it on; text that is not Base64 or decodes to nothing is dropped.
    void deliverAudio(const QByteArray& base64);
    // For the dialects that cut turns themselves: a closed turn (its source, then its translation, which
    // ends it) and then the source of the turn now open, each when present.
    void deliverTurn(const std::optional<QString>& finalSource, const std::optional<QString>& finalTarget,
                     const std::optional<QString>& openSource);

    // Seconds of a go-away's "timeLeft": the number once every letter s is gone ("9.5s" gives 9.5).
    static std::optional<double> parseTimeLeft(const QJsonValue& value);
    static double steadySeconds();

private:
    const QString m_direction;
    Sink& m_sink;
    const std::function<double()> m_clock;
    const std::unique_ptr<EngineDialect> m_dialect;
    std::atomic<int> m_framesReceived{0};
};

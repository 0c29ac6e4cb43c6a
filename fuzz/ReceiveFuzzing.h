#pragma once

#include "translation/SessionInbox.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// The receive path of one dialect under fuzzing. Every report must be well-formed; anything else in a
// frame is dropped. One input is a sequence of frames separated by newlines, received as text frames,
// then all of it once more as a single binary frame.
class ReceiveFuzzing final : public SessionInbox::Sink {
public:
    // `failurePrefix` starts every failure reason of the dialect ("Gemini: ", "Qwen: ").
    static int run(const QString& engine, const QString& failurePrefix, const uint8_t* data, size_t size) {
        const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
        ReceiveFuzzing sink(failurePrefix);
        double now = 0;
        SessionInbox inbox(engine, QStringLiteral("inbound"), QStringLiteral("fuzz"), sink,
                           [&now] { return now += 0.7; });
        for (const QByteArray& frame : input.split('\n'))
            inbox.receiveText(frame);
        inbox.receiveBinary(input);
        return 0;
    }

    void audio(const QByteArray& pcm) override {
        if (pcm.isEmpty())
            __builtin_trap();
    }
    void sendSetup() override {}
    void ready() override {}
    void finished() override {}
    void detected(const QString&, const QString&) override {}
    void goAway(std::optional<double> secondsLeft) override {
        if (secondsLeft && !std::isfinite(*secondsLeft))
            __builtin_trap();
    }
    void failure(const QString& reason) override {
        if (!reason.startsWith(m_failurePrefix))
            __builtin_trap();
    }
    void source(const QString&, bool) override {}
    void target(const QString&, bool) override {}
    void targetSnapshot(const QString&) override {}
    void interrupted() override {}

private:
    explicit ReceiveFuzzing(QString failurePrefix)
        : m_failurePrefix(std::move(failurePrefix)) {}
    QString m_failurePrefix;
};

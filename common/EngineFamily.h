#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The engine family a lane speaks to. Peers and stored files carry its wire name ("gemini", "qwen",
// "openai"); code compares the value. A plain value, used from any thread.
class EngineFamily {
public:
    enum Value : quint8 { gemini, qwen, openai };

    constexpr EngineFamily(Value value)
        : m_value(value) {}

    // The family a wire name names; nothing for any other name.
    static std::optional<EngineFamily> fromName(QStringView name);
    // The family a lane key speaks; a key naming none speaks the Gemini way, as lanes did before
    // families were named.
    static EngineFamily of(QStringView name) { return fromName(name).value_or(gemini); }
    // Every family, in the order lanes are listed.
    static QList<EngineFamily> all();

    // The wire name.
    QString name() const;
    constexpr Value value() const { return m_value; }

    // The PCM16 mono rates the family's sessions are set up with: what the capture converts to and what
    // the player expects when the engine names no rate of its own.
    constexpr int inputRateHz() const {
        // Realtime translation client events: 24 kHz PCM16 only
        // (developers.openai.com/api/reference/resources/realtime/translation-client-events). Gemini Live
        // (ai.google.dev/api/live) and the LiveTranslate client events take 16 kHz.
        return m_value == openai ? 24000 : 16000;
    }
    constexpr int outputRateHz() const {
        // Gemini Live speaks 24 kHz, Qwen's pcm24 is 24 kHz, and OpenAI's output audio deltas are 24 kHz
        // (translation-server-events).
        return 24000;
    }

    friend constexpr bool operator==(EngineFamily, EngineFamily) = default;

private:
    Value m_value;
};

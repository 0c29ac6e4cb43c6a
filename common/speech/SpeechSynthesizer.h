#pragma once

#include <QByteArray>
#include <QString>

// Speaks text with espeak-ng and returns mono 16-bit PCM, 24 kHz unless asked otherwise. espeak-ng keeps
// global state, so every call is serialised; it runs synchronously on the caller's thread.
class SpeechSynthesizer {
public:
    static constexpr int kOutputRateHz = 24000;

    // Empty when espeak-ng is unavailable or the text gives no sound. Unknown languages speak English.
    static QByteArray speak(const QString& text, const QString& languageCode, int rateHz = kOutputRateHz);
    // 16-bit little-endian mono PCM at `fromHz`, at the output rate.
    static QByteArray toOutputRate(const QByteArray& pcm, int fromHz);
    // The espeak-ng voice for one of the translation language codes.
    static QByteArray voiceFor(const QString& languageCode);
};

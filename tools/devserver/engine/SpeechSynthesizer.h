#pragma once

#include <QByteArray>
#include <QString>

// Speaks text with espeak-ng and returns 24 kHz mono 16-bit PCM. espeak-ng keeps global state, so every
// call is serialised; it runs synchronously on the caller's thread.
class SpeechSynthesizer {
public:
    static constexpr int kOutputRateHz = 24000;

    // Empty when espeak-ng is unavailable or the text gives no sound. Unknown languages speak English.
    static QByteArray speak(const QString& text, const QString& languageCode);
    // 16-bit little-endian mono PCM at `fromHz`, at the output rate.
    static QByteArray toOutputRate(const QByteArray& pcm, int fromHz);
    // The espeak-ng voice for one of the translation language codes.
    static QByteArray voiceFor(const QString& languageCode);
};

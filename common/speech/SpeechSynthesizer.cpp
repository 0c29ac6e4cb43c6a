#include "common/speech/SpeechSynthesizer.h"

#include <QHash>
#include <QtEndian>

#include <espeak-ng/speak_lib.h>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

std::mutex g_lock;
int g_rateHz = 0;
std::vector<short>* g_collecting = nullptr;

int collect(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && g_collecting)
        g_collecting->insert(g_collecting->end(), wav, wav + count);
    return 0;
}

bool ready() {
    if (g_rateHz == 0) {
        g_rateHz = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (g_rateHz > 0)
            espeak_SetSynthCallback(collect);
    }
    return g_rateHz > 0;
}

// Linear interpolation is plenty for a test voice.
QByteArray resample(const std::vector<short>& in, int fromHz, int toHz) {
    if (in.empty())
        return {};
    const qsizetype outCount = qsizetype(double(in.size()) * toHz / fromHz);
    QByteArray out(outCount * 2, Qt::Uninitialized);
    const double step = double(fromHz) / toHz;
    for (qsizetype i = 0; i < outCount; ++i) {
        const double position = double(i) * step;
        const std::size_t left = std::min(std::size_t(position), in.size() - 1);
        const std::size_t right = std::min(left + 1, in.size() - 1);
        const double fraction = position - double(left);
        const double value = in[left] + (in[right] - in[left]) * fraction;
        qToLittleEndian<qint16>(qint16(value), out.data() + i * 2);
    }
    return out;
}

} // namespace

QByteArray SpeechSynthesizer::toOutputRate(const QByteArray& pcm, int fromHz) {
    std::vector<short> samples(std::size_t(pcm.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(pcm.constData() + i * 2);
    return resample(samples, fromHz, kOutputRateHz);
}

QByteArray SpeechSynthesizer::voiceFor(const QString& languageCode) {
    static const QHash<QString, QByteArray> voices = {
        {u"zh"_s, "cmn"}, {u"zh_tw"_s, "cmn"}, {u"ja"_s, "ja"}, {u"en"_s, "en"}, {u"ko"_s, "ko"},
        {u"vi"_s, "vi"},  {u"ne"_s, "ne"},     {u"si"_s, "si"}, {u"id"_s, "id"}, {u"ur"_s, "ur"},
        {u"hi"_s, "hi"},  {u"th"_s, "th"},     {u"fr"_s, "fr"}, {u"es"_s, "es"}, {u"de"_s, "de"},
        {u"it"_s, "it"},  {u"pt"_s, "pt"},     {u"ru"_s, "ru"}, {u"tr"_s, "tr"},
    };
    return voices.value(languageCode, "en");
}

QByteArray SpeechSynthesizer::speak(const QString& text, const QString& languageCode, int rateHz) {
    const std::lock_guard guard(g_lock);
    if (!ready() || text.isEmpty())
        return {};
    if (espeak_SetVoiceByName(voiceFor(languageCode).constData()) != EE_OK)
        espeak_SetVoiceByName("en");
    std::vector<short> samples;
    g_collecting = &samples;
    const QByteArray utf8 = text.toUtf8();
    espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                 nullptr, nullptr);
    espeak_Synchronize();
    g_collecting = nullptr;
    return resample(samples, g_rateHz, rateHz);
}

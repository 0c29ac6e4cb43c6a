#include "backend/SetupPayload.h"

#include "common/EngineFamily.h"
#include "common/RandomToken.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Qwen's model names and their families, as Model Studio lists them ("Real-time audio and video translation
// - Qwen"; the 3.5 snapshot from "Qwen-LiveTranslate-Realtime WebSocket access").
const QHash<QString, SetupPayload::Family>& qwenFamilies() {
    static const QHash<QString, SetupPayload::Family> families{
        {u"qwen3-livetranslate-flash-realtime"_s, SetupPayload::Family::qwen3},
        {u"qwen3.5-livetranslate-flash-realtime"_s, SetupPayload::Family::qwen35},
        {u"qwen3.5-livetranslate-flash-realtime-2026-05-19"_s, SetupPayload::Family::qwen35},
        {u"qwen3.8-livetranslate-flash-realtime"_s, SetupPayload::Family::qwen38},
    };
    return families;
}

// Codes without a documented Qwen counterpart: the LiveTranslate pages name no Traditional Chinese,
// Nepali or Sinhala target.
const QStringList kQwenUnsupported{u"zh_tw"_s, u"ne"_s, u"si"_s};

// The languages qwen3-livetranslate-flash-realtime speaks ("Real-time audio and video translation - Qwen":
// it recognises 18 languages and translates them into audio in 11; the rest are text only). Of our codes:
// Chinese, English, Japanese, Korean, French, Spanish, German, Italian, Portuguese and Russian (the
// eleventh is Cantonese, which we do not list). The 3.5 and 3.8 pages say 29 of 60 are voiced without a
// table we could read; they are held to the same ten until `orvanta-server check --all-targets` shows
// more with a real key.
const QStringList kQwenVoiced{u"zh"_s, u"en"_s, u"ja"_s, u"ko"_s, u"fr"_s,
                              u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s};

// gpt-realtime-translate speaks 13 languages ("Build Live Translation Apps with gpt-realtime-translate",
// developers.openai.com/cookbook/examples/voice_solutions/realtime_translation_guide, "Supported
// languages"): Spanish, Portuguese, French, Japanese, Russian, Chinese, German, Korean, Hindi, Indonesian,
// Vietnamese, Italian and English. The page names no tags; ours are ISO 639-1 for all 13, as the official
// examples' "es", "fr" and "en" are.
const QStringList kOpenAiVoiced{u"es"_s, u"pt"_s, u"fr"_s, u"ja"_s, u"ru"_s, u"zh"_s, u"de"_s,
                                u"ko"_s, u"hi"_s, u"id"_s, u"vi"_s, u"it"_s, u"en"_s};
// Of the rest of our codes, the same page's input list (over 70, detected) names Chinese, Nepali, Thai and
// Turkish; it names neither Sinhala nor Urdu.
const QStringList kOpenAiHeardOnly{u"zh_tw"_s, u"ne"_s, u"th"_s, u"tr"_s};
// Source transcription deltas come with a transcription model (realtime translation session object,
// developers.openai.com/api/reference/resources/realtime/translation-server-events).
constexpr auto kOpenAiTranscriptionModel = "gpt-realtime-whisper";

// The Live API's prebuilt voices ("Configure language and voice", docs.cloud.google.com/…/live-api/
// configure-language-voice: "supports the following 30 voice options in the voice_name field", the same for
// every Live model).
const QStringList kGeminiLiveVoices{
    u"Zephyr"_s,        u"Kore"_s,       u"Orus"_s,    u"Autonoe"_s,     u"Umbriel"_s,      u"Erinome"_s,
    u"Laomedeia"_s,     u"Schedar"_s,    u"Achird"_s,  u"Sadachbia"_s,   u"Puck"_s,         u"Fenrir"_s,
    u"Aoede"_s,         u"Enceladus"_s,  u"Algieba"_s, u"Algenib"_s,     u"Achernar"_s,     u"Gacrux"_s,
    u"Zubenelgenubi"_s, u"Sadaltager"_s, u"Charon"_s,  u"Leda"_s,        u"Callirrhoe"_s,   u"Iapetus"_s,
    u"Despina"_s,       u"Rasalgethi"_s, u"Alnilam"_s, u"Pulcherrima"_s, u"Vindemiatrix"_s, u"Sulafat"_s};

// Model Studio's LiveTranslate voices. The client events page gives session.voice with Cherry by default; the
// other seven names are those of "Real-time audio and video translation - Qwen", "Supported voices", whose
// table the stored copies lack, so they are unchecked until a real key tries them. The 3.5 and 3.8 pages add
// voice cloning but list no other preset, so they are held to the same names.
const QStringList kQwenVoices{u"Cherry"_s, u"Nofish"_s, u"Jada"_s, u"Dylan"_s,
                              u"Sunny"_s,  u"Peter"_s,  u"Kiki"_s, u"Eric"_s};

// The Gemini 4 Live Translate page: "more than 2,000 preset voices in speech_config" without a list of
// them; the Live API's 30 are offered, and a team server may name any other.
bool hasUnlistedVoices(SetupPayload::Family family, const QString& model) {
    return family == SetupPayload::Family::geminiTranslate &&
           model == QLatin1String(SetupPayload::kDefaultGeminiModel);
}
} // namespace

std::optional<SetupPayload::Family> SetupPayload::familyOf(const QString& laneKey, const QString& model) {
    switch (EngineFamily::of(laneKey).value()) {
    case EngineFamily::qwen: {
        const auto found = qwenFamilies().constFind(model);
        if (found == qwenFamilies().constEnd())
            return std::nullopt;
        return *found;
    }
    case EngineFamily::openai:
        // The model page: /v1/realtime/translations serves this model only.
        if (model == QLatin1String(kDefaultOpenAiModel))
            return Family::openaiTranslate;
        return std::nullopt;
    case EngineFamily::gemini:
        break;
    }
    // The live-translate guide (ai.google.dev/gemini-api/docs/live-api/live-translate) names the
    // interpreter "gemini-3.5-live-translate-preview"; every other Live model is a dialogue model.
    return model.contains(u"live-translate") ? Family::geminiTranslate : Family::geminiDialogue;
}

QStringList SetupPayload::qwenModels() {
    QStringList models = qwenFamilies().keys();
    models.sort();
    return models;
}

SetupPayload::LanguageSupport SetupPayload::languageSupport(Family family, const QString& code) {
    if (!languages().contains(code))
        return {};
    switch (family) {
    case Family::geminiTranslate: {
        // Live-translate guide and the Gemini 4 Live Translate page: 70+ languages, heard and spoken; the
        // target goes as its BCP-47 tag.
        const bool tagged = languageTag(code).has_value();
        return {tagged, tagged};
    }
    case Family::geminiDialogue:
        // A dialogue model speaks what its instruction asks; the Live guide lists no restriction.
        return {true, true};
    case Family::qwen3:
    case Family::qwen35:
    case Family::qwen38:
        if (kQwenUnsupported.contains(code))
            return {};
        return {true, kQwenVoiced.contains(code)};
    case Family::openaiTranslate:
        if (kOpenAiVoiced.contains(code))
            return {true, true};
        return {kOpenAiHeardOnly.contains(code), false};
    }
    return {};
}

bool SetupPayload::offers(Family family, const QString& code) {
    const LanguageSupport support = languageSupport(family, code);
    return support.recognised && support.voiced;
}

QStringList SetupPayload::offered(Family family, const QStringList& configured) {
    QStringList codes;
    for (const QString& code : configured) {
        if (offers(family, code))
            codes.append(code);
    }
    return codes;
}

QStringList SetupPayload::languages() {
    return {u"zh"_s, u"zh_tw"_s, u"ja"_s, u"en"_s, u"ko"_s, u"vi"_s, u"ne"_s, u"si"_s, u"id"_s, u"ur"_s,
            u"hi"_s, u"th"_s,    u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s, u"tr"_s};
}

QString SetupPayload::languageName(const QString& code) {
    static const QHash<QString, QString> names{{u"zh"_s, u"Simplified Chinese"_s},
                                               {u"zh_tw"_s, u"Traditional Chinese"_s},
                                               {u"ja"_s, u"Japanese"_s},
                                               {u"en"_s, u"English"_s},
                                               {u"ko"_s, u"Korean"_s},
                                               {u"vi"_s, u"Vietnamese"_s},
                                               {u"ne"_s, u"Nepali"_s},
                                               {u"si"_s, u"Sinhala"_s},
                                               {u"id"_s, u"Indonesian"_s},
                                               {u"ur"_s, u"Urdu"_s},
                                               {u"hi"_s, u"Hindi"_s},
                                               {u"th"_s, u"Thai"_s},
                                               {u"fr"_s, u"French"_s},
                                               {u"es"_s, u"Spanish"_s},
                                               {u"de"_s, u"German"_s},
                                               {u"it"_s, u"Italian"_s},
                                               {u"pt"_s, u"Portuguese"_s},
                                               {u"ru"_s, u"Russian"_s},
                                               {u"tr"_s, u"Turkish"_s}};
    return names.value(code, code);
}

std::optional<QString> SetupPayload::languageTag(const QString& code) {
    // targetLanguageCode is a BCP-47 tag (live-translate guide). Our codes are ISO 639-1 except the two
    // Chinese ones, which need their script region.
    static const QHash<QString, QString> tags{
        {u"zh"_s, u"zh-CN"_s}, {u"zh_tw"_s, u"zh-TW"_s}, {u"ja"_s, u"ja"_s}, {u"en"_s, u"en"_s},
        {u"ko"_s, u"ko"_s},    {u"vi"_s, u"vi"_s},       {u"ne"_s, u"ne"_s}, {u"si"_s, u"si"_s},
        {u"id"_s, u"id"_s},    {u"ur"_s, u"ur"_s},       {u"hi"_s, u"hi"_s}, {u"th"_s, u"th"_s},
        {u"fr"_s, u"fr"_s},    {u"es"_s, u"es"_s},       {u"de"_s, u"de"_s}, {u"it"_s, u"it"_s},
        {u"pt"_s, u"pt"_s},    {u"ru"_s, u"ru"_s},       {u"tr"_s, u"tr"_s}};
    const auto found = tags.constFind(code);
    if (found == tags.constEnd())
        return std::nullopt;
    return *found;
}

QStringList SetupPayload::voices(Family family, const QString& model) {
    switch (family) {
    case Family::geminiDialogue:
        return kGeminiLiveVoices;
    case Family::geminiTranslate:
        // The live-translate guide's interpreter (3.5 preview) has only target_language_code and
        // echo_target_language: it speaks in the speaker's voice, no preset.
        return hasUnlistedVoices(family, model) ? kGeminiLiveVoices : QStringList{};
    case Family::qwen3:
    case Family::qwen35:
        return kQwenVoices;
    case Family::qwen38:
        // The Qwen-LiveTranslate-Realtime PHP SDK page names Serena as this model's output voice.
        return kQwenVoices + QStringList{u"Serena"_s};
    case Family::openaiTranslate:
        // The translation session object has no voice: it speaks in the speaker's own.
        return {};
    }
    return {};
}

bool SetupPayload::takesVoice(Family family, const QString& model, const QString& voice) {
    if (voices(family, model).contains(voice))
        return true;
    // A preset name is a plain word; anything else cannot be one.
    static const QRegularExpression name(u"^[A-Za-z][A-Za-z0-9_-]{0,63}$"_s);
    return hasUnlistedVoices(family, model) && name.match(voice).hasMatch();
}

bool SetupPayload::takesGlossary(Family family) {
    switch (family) {
    case Family::geminiDialogue:
    case Family::qwen3:
    case Family::qwen35:
        return true;
    case Family::geminiTranslate:
        // The live-translate guide: the model takes no system instruction, so nothing to put terms in.
    case Family::qwen38:
        // Its client events name no translation.corpus; an unknown member would fail the setup.
    case Family::openaiTranslate:
        // The cookbook's "Production readiness": no custom prompts, glossaries or pronunciation guides.
        return false;
    }
    return false;
}

QJsonObject SetupPayload::build(Family family, const QString& model, const MintOrder& order) {
    if (family == Family::geminiTranslate || family == Family::geminiDialogue)
        return gemini(family, model, order);
    if (family == Family::openaiTranslate)
        return openai(order);
    return qwen(family, order);
}

QJsonObject SetupPayload::gemini(Family family, const QString& model, const MintOrder& order) {
    // BidiGenerateContentSetup (ai.google.dev/api/live): the model as "models/…", and both transcriptions
    // so the conversation shows what was said and its translation.
    QJsonObject setup{{u"model"_s, model.startsWith(u"models/") ? model : u"models/"_s + model},
                      {u"inputAudioTranscription"_s, QJsonObject{}},
                      {u"outputAudioTranscription"_s, QJsonObject{}}};
    QJsonObject generation{{u"responseModalities"_s, QJsonArray{u"AUDIO"_s}}};
    // GenerationConfig.speechConfig (ai.google.dev/api/live): a prebuilt voice by name; the Gemini 4 Live
    // Translate page offers its preset voices there too, and mirrors the speaker without one.
    if (!order.voice.isEmpty())
        generation.insert(
            u"speechConfig"_s,
            QJsonObject{{u"voiceConfig"_s, QJsonObject{{u"prebuiltVoiceConfig"_s,
                                                        QJsonObject{{u"voiceName"_s, order.voice}}}}}});
    if (family == Family::geminiTranslate) {
        // Live-translate guide: generationConfig.translationConfig with the target's BCP-47 tag; the model
        // takes no system instruction or tools. Speech already in the target language is not repeated.
        generation.insert(
            u"translationConfig"_s,
            QJsonObject{{u"targetLanguageCode"_s, languageTag(order.target).value_or(order.target)},
                        {u"echoTargetLanguage"_s, false}});
    } else {
        const QString source = languageName(order.source);
        const QString target = languageName(order.target);
        QString instruction =
            u"You are a simultaneous interpreter. Translate everything you hear from %1 into %2 and speak "
            "only the translation, in %2, keeping the speaker's meaning and tone. Do not answer questions, "
            "do not comment, do not add anything. If the speech is already in %2, repeat it faithfully."_s
                .arg(source, target);
        if (!order.glossary.isEmpty()) {
            instruction += u" Always translate these terms exactly as given (term = translation):"_s;
            for (const Glossary::Term& entry : order.glossary)
                instruction += u"\n%1 = %2"_s.arg(entry.term, entry.translation);
        }
        setup.insert(u"systemInstruction"_s,
                     QJsonObject{{u"parts"_s, QJsonArray{QJsonObject{{u"text"_s, instruction}}}}});
        // Without realtimeInputConfig a speaker who keeps talking interrupts the spoken translation
        // (START_OF_ACTIVITY_INTERRUPTS, ai.google.dev/api/live "ActivityHandling"); an interpreter must
        // finish its sentence.
        setup.insert(u"realtimeInputConfig"_s, QJsonObject{{u"activityHandling"_s, u"NO_INTERRUPTION"_s}});
    }
    setup.insert(u"generationConfig"_s, generation);
    return QJsonObject{{u"setup"_s, setup}};
}

QJsonObject SetupPayload::qwen(Family family, const MintOrder& order) {
    QJsonObject translation{{u"language"_s, order.target}};
    // translation.corpus.phrases, source term → its translation ("LiveTranslate server events",
    // platform.qianwenai.com/docs/api-reference/speech-translation/livetranslate-realtime/server-events,
    // whose session shows it; "Real-time audio and video translation - Qwen" lists hotword configuration for
    // qwen3 and qwen3.5).
    if (!order.glossary.isEmpty() && takesGlossary(family)) {
        QJsonObject phrases;
        for (const Glossary::Term& entry : order.glossary)
            phrases.insert(entry.term, entry.translation);
        translation.insert(u"corpus"_s, QJsonObject{{u"phrases"_s, phrases}});
    }
    // Client events: "voice", one of the supported voices, Cherry by default.
    const QString voice = order.voice.isEmpty() ? u"Cherry"_s : order.voice;
    const QJsonObject transcription{{u"model"_s, u"qwen3-asr-flash-realtime"_s},
                                    {u"language"_s, order.source}};
    const QJsonArray modalities{u"text"_s, u"audio"_s};
    QJsonObject session;
    switch (family) {
    case Family::qwen3:
        // Client events of qwen3-livetranslate-flash-realtime: fixed formats pcm16 in, pcm24 out.
        session = {{u"modalities"_s, modalities},
                   {u"voice"_s, voice},
                   {u"input_audio_format"_s, u"pcm16"_s},
                   {u"output_audio_format"_s, u"pcm24"_s},
                   {u"input_audio_transcription"_s, transcription},
                   {u"translation"_s, translation}};
        break;
    case Family::qwen35:
        // Client events of qwen3.5-livetranslate-flash-realtime: "pcm" both ways with the input's
        // sample_rate.
        session = {{u"modalities"_s, modalities},
                   {u"voice"_s, voice},
                   {u"sample_rate"_s, EngineFamily(EngineFamily::qwen).inputRateHz()},
                   {u"input_audio_format"_s, u"pcm"_s},
                   {u"output_audio_format"_s, u"pcm"_s},
                   {u"input_audio_transcription"_s, transcription},
                   {u"translation"_s, translation}};
        break;
    case Family::qwen38:
        // Client events of qwen3.8-livetranslate-flash-realtime: output_modalities and the input format
        // under audio.input; the source language is detected (Qwen-LiveTranslate-Realtime PHP SDK). The
        // voice goes under audio.output ("Qwen-LiveTranslate-Realtime WebSocket access", whose example is
        // this model; the SDK page asks for one to be named). Its client events' example turns speaker
        // separation on with audio.input.turn_detection {"type": "speaker_detection", "threshold": 0.5}, so
        // the transcript can say who spoke.
        return QJsonObject{
            {u"type"_s, u"session.update"_s},
            {u"session"_s,
             QJsonObject{
                 {u"output_modalities"_s, modalities},
                 {u"audio"_s,
                  QJsonObject{
                      {u"input"_s,
                       QJsonObject{
                           {u"format"_s,
                            QJsonObject{{u"type"_s, u"pcm"_s},
                                        {u"sample_rate"_s, EngineFamily(EngineFamily::qwen).inputRateHz()}}},
                           {u"turn_detection"_s,
                            QJsonObject{{u"type"_s, u"speaker_detection"_s}, {u"threshold"_s, 0.5}}}}},
                      {u"output"_s, QJsonObject{{u"voice"_s, voice}}}}},
                 {u"translation"_s, translation}}}};
    case Family::geminiTranslate:
    case Family::geminiDialogue:
    case Family::openaiTranslate:
        break;
    }
    return QJsonObject{{u"event_id"_s, u"event_"_s + RandomToken::make(15)},
                       {u"type"_s, u"session.update"_s},
                       {u"session"_s, session}};
}

QJsonObject SetupPayload::openai(const MintOrder& order) {
    // Realtime translation client events, "session.update": only audio.input.{transcription,
    // noise_reduction} and audio.output.language may be set; type and model are fixed when the session is
    // created. There is no source language (it is detected) and no voice (the speaker's is followed).
    // Meeting audio comes mixed from the speakers' own microphones: no noise reduction (null disables it).
    const QJsonObject input{
        {u"transcription"_s, QJsonObject{{u"model"_s, QLatin1String(kOpenAiTranscriptionModel)}}},
        {u"noise_reduction"_s, QJsonValue::Null}};
    return QJsonObject{
        {u"type"_s, u"session.update"_s},
        {u"session"_s,
         QJsonObject{{u"audio"_s, QJsonObject{{u"input"_s, input},
                                              {u"output"_s, QJsonObject{{u"language"_s, order.target}}}}}}}};
}

#include "SetupPayload.h"

#include "RandomToken.h"

#include <QHash>
#include <QJsonArray>

using namespace Qt::StringLiterals;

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

QJsonObject SetupPayload::gemini(const QString& model, const MintOrder& order) {
    const QString source = languageName(order.source);
    const QString target = languageName(order.target);
    const QString instruction =
        u"You are a simultaneous interpreter. Translate everything you hear from %1 into %2 and speak only "
        u"the "
        "translation, in %2, keeping the speaker's meaning and tone. Do not answer questions, do not "
        "comment, "
        "do not add anything. If the speech is already in %2, repeat it faithfully."_s.arg(source, target);
    return QJsonObject{
        {u"setup"_s,
         QJsonObject{{u"model"_s, model.startsWith(u"models/") ? model : u"models/"_s + model},
                     {u"generationConfig"_s, QJsonObject{{u"responseModalities"_s, QJsonArray{u"AUDIO"_s}}}},
                     {u"systemInstruction"_s,
                      QJsonObject{{u"parts"_s, QJsonArray{QJsonObject{{u"text"_s, instruction}}}}}},
                     {u"inputAudioTranscription"_s, QJsonObject{}},
                     {u"outputAudioTranscription"_s, QJsonObject{}}}}};
}

QJsonObject SetupPayload::qwen(const MintOrder& order) {
    return QJsonObject{
        {u"event_id"_s, u"event_"_s + RandomToken::make(15)},
        {u"type"_s, u"session.update"_s},
        {u"session"_s,
         QJsonObject{{u"modalities"_s, QJsonArray{u"text"_s, u"audio"_s}},
                     {u"voice"_s, u"Cherry"_s},
                     {u"input_audio_format"_s, u"pcm16"_s},
                     {u"output_audio_format"_s, u"pcm24"_s},
                     {u"input_audio_transcription"_s, QJsonObject{{u"model"_s, u"qwen3-asr-flash-realtime"_s},
                                                                  {u"language"_s, order.source}}},
                     {u"translation"_s, QJsonObject{{u"language"_s, order.target}}}}}};
}

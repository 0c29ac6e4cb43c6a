#include "SimulatorMinter.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
QJsonObject setupPayload(const QString& engine, const QString& model, const QString& source,
                         const QString& target) {
    const QString instruction =
        u"Translate the speaker from %1 into %2. Speak only the translation."_s.arg(source, target);
    if (engine == u"qwen") {
        return QJsonObject{
            {u"type"_s, u"session.update"_s},
            {u"session"_s, QJsonObject{{u"model"_s, model},
                                       {u"modalities"_s, QJsonArray{u"text"_s, u"audio"_s}},
                                       {u"instructions"_s, instruction},
                                       {u"input_audio_format"_s, u"pcm16"_s},
                                       {u"output_audio_format"_s, u"pcm16"_s},
                                       {u"input_audio_transcription"_s, QJsonObject{{u"language"_s, source}}},
                                       {u"translation"_s, QJsonObject{{u"language"_s, target}}},
                                       {u"turn_detection"_s, QJsonObject{{u"type"_s, u"server_vad"_s}}}}}};
    }
    return QJsonObject{
        {u"setup"_s,
         QJsonObject{{u"model"_s, u"models/"_s + model},
                     {u"generationConfig"_s, QJsonObject{{u"responseModalities"_s, QJsonArray{u"AUDIO"_s}}}},
                     {u"systemInstruction"_s,
                      QJsonObject{{u"parts"_s, QJsonArray{QJsonObject{{u"text"_s, instruction}}}}}},
                     {u"inputAudioTranscription"_s, QJsonObject{}},
                     {u"outputAudioTranscription"_s, QJsonObject{}},
                     {u"translationConfig"_s,
                      QJsonObject{{u"sourceLanguageCode"_s, source}, {u"targetLanguageCode"_s, target}}}}}};
}
} // namespace

void SimulatorMinter::mint(const Order& order, Done done) {
    const QDateTime current = QDateTime::fromMSecsSinceEpoch(order.nowMs, Qt::UTC);
    m_grants.prune(current);
    const QDateTime expiresAt = current.addSecs(m_lifetimeSeconds);
    const EngineGrants::Grant grant =
        m_grants.issue(order.engine, order.model, order.source, order.target, order.direction, expiresAt);
    QString url = u"ws://%1:%2/engine/%3"_s.arg(m_host).arg(m_port).arg(order.engine);
    // Gemini-style engines take the credential in the URL; the others take it as a bearer token.
    if (order.engine != u"qwen")
        url += u"?key="_s + grant.token;
    done(Minted{url, grant.token, setupPayload(order.engine, order.model, order.source, order.target),
                grant.inputSampleRate, expiresAt.toMSecsSinceEpoch(), grant.laneRef},
         {});
}

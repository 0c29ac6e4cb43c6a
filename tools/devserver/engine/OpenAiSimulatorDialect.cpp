#include "devserver/engine/OpenAiSimulatorDialect.h"

#include "common/EngineFamily.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The rules below are from the realtime translation API reference: client events
// (developers.openai.com/api/reference/resources/realtime/translation-client-events) and server events
// (…/translation-server-events).

SimulatorDialect::Checked OpenAiSimulatorDialect::check(const QJsonObject& message, bool setupDone) const {
    // The three client events and their members; there is no commit and no response.create. The
    // reference's own example error: "The 'type' field is missing."
    static const QList<EventShape> kShapes = {
        {u"session.update"_s, {u"event_id"_s, u"session"_s, u"type"_s}},
        {u"session.input_audio_buffer.append"_s, {u"audio"_s, u"event_id"_s, u"type"_s}},
        {u"session.close"_s, {u"event_id"_s, u"type"_s}},
    };
    if (const std::optional<QString> refusal =
            unexpected(message, kShapes, u"The 'type' field is missing."_s))
        return {refusal};
    const QJsonValue type = message.value(u"type"_s);
    // event_id is optional, a string of at most 512 characters.
    if (const QJsonValue id = message.value(u"event_id"_s);
        !id.isUndefined() && (!id.isString() || id.toString().size() > 512))
        return {u"Invalid 'event_id': expected a string of at most 512 characters."_s};
    if (type.toString() == u"session.update") {
        const QJsonObject change = message.value(u"session"_s).toObject();
        // "The session type and model are set at creation and cannot be changed."
        if (change.contains(u"model"_s) || change.contains(u"type"_s))
            return {u"The session type and model cannot be changed with session.update."_s};
        const QJsonValue language =
            change.value(u"audio"_s).toObject().value(u"output"_s).toObject().value(u"language"_s);
        if (!language.isUndefined() && !language.isString())
            return {u"Invalid type for 'session.audio.output.language': expected a string."_s};
        return {std::nullopt, setupDone ? Checked::Kind::control : Checked::Kind::setup, {}};
    }
    // The minted session's configuration applies from the start; the simulator's grant carries none of its
    // own, so it takes the target from the client's session.update, which the application sends first.
    if (!setupDone)
        return {u"Send session.update first."_s};
    if (type.toString() == u"session.close")
        return {std::nullopt, Checked::Kind::finish, {}};
    // Audio is base64 24 kHz PCM16 mono; "unsupported websocket audio formats return a validation error".
    const std::optional<QByteArray> pcm = strictBase64(message.value(u"audio"_s).toString());
    if (!message.value(u"audio"_s).isString() || !pcm || pcm->size() % 2 != 0)
        return {u"Invalid 'audio'. Expected base64-encoded 24 kHz PCM16 mono audio."_s};
    return {std::nullopt, Checked::Kind::audio, *pcm};
}

void OpenAiSimulatorDialect::refuse(const QString& reason, const QJsonObject& message, int count,
                                    Outlet& out) const {
    // "error": "Most errors are recoverable and the session will stay open"; the one code the reference
    // names is invalid_event, with the client's event_id.
    QJsonObject error{{u"type"_s, u"invalid_request_error"_s},
                      {u"code"_s, u"invalid_event"_s},
                      {u"message"_s, reason},
                      {u"param"_s, QJsonValue::Null},
                      {u"event_id"_s, message.value(u"event_id"_s).isString()
                                          ? message.value(u"event_id"_s)
                                          : QJsonValue(QJsonValue::Null)}};
    out.send({{u"type"_s, u"error"_s}, {u"event_id"_s, u"event_sim_%1"_s.arg(count)}, {u"error"_s, error}});
}

bool OpenAiSimulatorDialect::greets() const {
    return true;
}

QJsonObject OpenAiSimulatorDialect::session(const QJsonObject& audio) const {
    // RealtimeTranslationSession: id, type "translation", model, audio.
    return {
        {u"id"_s, u"sess_sim"_s}, {u"type"_s, u"translation"_s}, {u"model"_s, m_model}, {u"audio"_s, audio}};
}

void OpenAiSimulatorDialect::greet(Outlet& out) const {
    // "session.created" is emitted automatically as the first server event, with the minted session.
    out.send({{u"type"_s, u"session.created"_s},
              {u"event_id"_s, u"event_sim_created"_s},
              {u"session"_s, session(QJsonObject{{u"output"_s, QJsonObject{{u"language"_s, m_target}}}})}});
}

void OpenAiSimulatorDialect::acceptSetup(const QJsonObject& setup, Outlet& out) const {
    out.send({{u"type"_s, u"session.updated"_s},
              {u"event_id"_s, u"event_sim_updated"_s},
              {u"session"_s, session(setup.value(u"session"_s).toObject().value(u"audio"_s).toObject())}});
}

void OpenAiSimulatorDialect::acceptControl(const QJsonObject& message, Outlet& out) const {
    acceptSetup(message, out);
}

void OpenAiSimulatorDialect::finished(Outlet& out) const {
    // After session.close the server flushes what it holds and emits the rest of the translation, then
    // "session.closed".
    out.send({{u"type"_s, u"session.closed"_s}, {u"event_id"_s, u"event_sim_closed"_s}});
}

void OpenAiSimulatorDialect::answer(const QString& source, const QString& target, const QByteArray& speech,
                                    int number, Outlet& out) const {
    // Transcript deltas are append-only fragments that carry their own spaces ("Clients should not insert
    // unconditional spaces between deltas"); no event ends a segment, so a segment after the first starts
    // with its space.
    const QString lead = number > 1 ? u" "_s : QString();
    const auto fragments = [&lead](const QString& text) {
        const qsizetype half = text.size() / 2;
        return QStringList{lead + text.left(half), text.mid(half)};
    };
    for (const QString& piece : fragments(source))
        out.send({{u"type"_s, u"session.input_transcript.delta"_s},
                  {u"event_id"_s, u"event_sim_in_%1"_s.arg(number)},
                  {u"delta"_s, piece}});
    for (const QString& piece : fragments(target))
        out.send({{u"type"_s, u"session.output_transcript.delta"_s},
                  {u"event_id"_s, u"event_sim_out_%1"_s.arg(number)},
                  {u"delta"_s, piece}});
    sendAudio(speech, {}, out);
}

void OpenAiSimulatorDialect::sendAudio(const QByteArray& speech, const QString& item, Outlet& out) const {
    Q_UNUSED(item);
    // "session.output_audio.delta": a PCM16 chunk "whose length can vary", with its rate, channels and
    // format; chunks here alternate between a whole and a half answer chunk so a client cannot lean on a
    // size.
    qsizetype length = kAnswerChunkBytes;
    for (qsizetype at = 0; at < speech.size(); at += length) {
        length = length == kAnswerChunkBytes ? kAnswerChunkBytes / 2 : kAnswerChunkBytes;
        out.send({{u"type"_s, u"session.output_audio.delta"_s},
                  {u"delta"_s, QString::fromLatin1(speech.mid(at, length).toBase64())},
                  {u"sample_rate"_s, EngineFamily(EngineFamily::openai).outputRateHz()},
                  {u"channels"_s, 1},
                  {u"format"_s, u"pcm16"_s}});
    }
}

std::optional<double> OpenAiSimulatorDialect::goAwayLead(double lifetime) const {
    Q_UNUSED(lifetime);
    return std::nullopt;
}

void OpenAiSimulatorDialect::goAway(double secondsLeft, Outlet& out) const {
    // The server events name no announcement of the end; the connection simply closes.
    Q_UNUSED(secondsLeft);
    Q_UNUSED(out);
}

void OpenAiSimulatorDialect::error(const QString& message, Outlet& out) const {
    out.send({{u"type"_s, u"error"_s},
              {u"event_id"_s, u"event_sim_error"_s},
              {u"error"_s, QJsonObject{{u"type"_s, u"server_error"_s}, {u"message"_s, message}}}});
}

#include "devserver/engine/QwenSimulatorDialect.h"

#include <QStringList>

using namespace Qt::StringLiterals;

SimulatorDialect::Checked QwenSimulatorDialect::check(const QJsonObject& message, bool setupDone) const {
    static const QList<EventShape> kShapes = {
        {u"session.update"_s, {u"event_id"_s, u"session"_s, u"type"_s}},
        {u"input_audio_buffer.append"_s, {u"audio"_s, u"event_id"_s, u"type"_s}},
        {u"session.finish"_s, {u"event_id"_s, u"type"_s}},
    };
    if (const std::optional<QString> refusal =
            unexpected(message, kShapes, u"Missing required parameter: 'type'."_s))
        return {refusal};
    const QJsonValue type = message.value(u"type"_s);
    if (message.contains(u"event_id"_s) && !message.value(u"event_id"_s).isString())
        return {u"Invalid type for 'event_id': expected a string."_s};
    if (type.toString() == u"session.update") {
        if (!message.value(u"session"_s).isObject())
            return {u"Invalid type for 'session': expected an object."_s};
        return {std::nullopt, setupDone ? Checked::Kind::control : Checked::Kind::setup, {}};
    }
    // WebSocket guide: audio only after session.updated.
    if (!setupDone)
        return {u"The session must be configured with session.update first."_s};
    if (type.toString() == u"session.finish")
        return {std::nullopt, Checked::Kind::finish, {}};
    if (!message.contains(u"event_id"_s))
        return {u"Missing required parameter: 'event_id'."_s};
    if (!message.value(u"audio"_s).isString())
        return {u"Missing required parameter: 'audio'."_s};
    const std::optional<QByteArray> pcm = strictBase64(message.value(u"audio"_s).toString());
    if (!pcm)
        return {u"Invalid 'audio'. Expected base64-encoded audio bytes."_s};
    return {std::nullopt, Checked::Kind::audio, *pcm};
}

void QwenSimulatorDialect::refuse(const QString& reason, const QJsonObject& message, int count,
                                  Outlet& out) const {
    QJsonObject error{{u"type"_s, u"invalid_request_error"_s}, {u"message"_s, reason}};
    if (const QJsonValue eventId = message.value(u"event_id"_s); eventId.isString())
        error.insert(u"event_id"_s, eventId);
    out.send({{u"type"_s, u"error"_s}, {u"event_id"_s, u"event_sim_%1"_s.arg(count)}, {u"error"_s, error}});
}

bool QwenSimulatorDialect::greets() const {
    return true;
}

void QwenSimulatorDialect::greet(Outlet& out) const {
    // Server events, "session.created": the first event of a connection, with the default configuration;
    // the client's session.update comes after it.
    out.send({{u"type"_s, u"session.created"_s},
              {u"event_id"_s, u"event_sim_created"_s},
              {u"session"_s, QJsonObject{{u"object"_s, u"realtime.session"_s},
                                         {u"voice"_s, u"Cherry"_s},
                                         {u"translation"_s, QJsonObject{{u"language"_s, u"en"_s}}}}}});
}

void QwenSimulatorDialect::finished(Outlet& out) const {
    // Server events, "session.finished": sent after session.finish once all translations are complete.
    out.send({{u"type"_s, u"session.finished"_s}, {u"event_id"_s, u"event_sim_finished"_s}});
}

void QwenSimulatorDialect::takeSession(const QJsonObject& update) const {
    // Client events of qwen3.8-livetranslate-flash-realtime: session.audio.input.turn_detection.type
    // "speaker_detection" separates the speakers (model overview: real-time speaker separation).
    const QJsonValue detection = update[u"session"_s][u"audio"_s][u"input"_s][u"turn_detection"_s][u"type"_s];
    if (!detection.isUndefined())
        m_separatesSpeakers = m_model.startsWith(u"qwen3.8-") && detection.toString() == u"speaker_detection";
}

void QwenSimulatorDialect::acceptSetup(const QJsonObject& setup, Outlet& out) const {
    takeSession(setup);
    out.send({{u"type"_s, u"session.updated"_s}, {u"session"_s, setup.value(u"session")}});
}

void QwenSimulatorDialect::acceptControl(const QJsonObject& message, Outlet& out) const {
    acceptSetup(message, out);
}

void QwenSimulatorDialect::answer(const QString& source, const QString& target, const QByteArray& speech,
                                  int number, Outlet& out) const {
    const QString sourceItem = u"item_src_%1"_s.arg(number);
    const QString answerItem = u"item_ans_%1"_s.arg(number);
    const qsizetype half = target.size() / 2;
    QJsonObject heard{{u"type"_s, u"conversation.item.input_audio_transcription.completed"_s},
                      {u"item_id"_s, sourceItem},
                      {u"transcript"_s, source}};
    // The speaker of the segment, where speaker detection was asked. No page we could read names the
    // member; "speaker_id" is the one the application reads. The simulator cannot tell voices apart, so
    // it takes its segments as two people speaking in turn.
    if (m_separatesSpeakers)
        heard.insert(u"speaker_id"_s, QString::number((number - 1) % 2 + 1));
    out.send(heard);
    out.send({{u"type"_s, u"conversation.item.created"_s},
              {u"previous_item_id"_s, sourceItem},
              {u"item"_s,
               QJsonObject{{u"id"_s, answerItem}, {u"role"_s, u"assistant"_s}, {u"type"_s, u"message"_s}}}});
    // qwen3.8's server events grow the translation by response.audio_transcript.delta; qwen3.5's carry
    // the fixed "text" and the provisional "stash" in response.audio_transcript.text; qwen3 sends both.
    const bool deltas = !m_model.startsWith(u"qwen3.5-");
    const bool snapshots = !m_model.startsWith(u"qwen3.8-");
    if (deltas) {
        for (const QString& piece : {target.left(half), target.mid(half)})
            out.send({{u"type"_s, u"response.audio_transcript.delta"_s},
                      {u"item_id"_s, answerItem},
                      {u"delta"_s, piece}});
    }
    if (snapshots)
        out.send({{u"type"_s, u"response.audio_transcript.text"_s},
                  {u"item_id"_s, answerItem},
                  {u"text"_s, target.left(half)},
                  {u"stash"_s, target.mid(half)}});
    sendAudio(speech, answerItem, out);
    out.send({{u"type"_s, u"response.audio_transcript.done"_s},
              {u"item_id"_s, answerItem},
              {u"transcript"_s, target}});
}

void QwenSimulatorDialect::sendAudio(const QByteArray& speech, const QString& item, Outlet& out) const {
    for (qsizetype at = 0; at < speech.size(); at += kAnswerChunkBytes) {
        const QString data = QString::fromLatin1(speech.mid(at, kAnswerChunkBytes).toBase64());
        out.send({{u"type"_s, u"response.audio.delta"_s}, {u"item_id"_s, item}, {u"delta"_s, data}});
    }
}

std::optional<double> QwenSimulatorDialect::goAwayLead(double lifetime) const {
    Q_UNUSED(lifetime);
    return std::nullopt;
}

void QwenSimulatorDialect::goAway(double secondsLeft, Outlet& out) const {
    // The family announces no end; the connection simply closes.
    Q_UNUSED(secondsLeft);
    Q_UNUSED(out);
}

void QwenSimulatorDialect::error(const QString& message, Outlet& out) const {
    out.send({{u"type"_s, u"error"_s}, {u"error"_s, QJsonObject{{u"message"_s, message}}}});
}

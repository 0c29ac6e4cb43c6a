#include "FakeProvider.h"

#include "common/JsonRead.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString randomName() {
    return QString::number(QRandomGenerator::global()->generate64(), 36) +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject googleError(int code, const QString& message) {
    return {{u"error"_s, QJsonObject{{u"code"_s, code}, {u"message"_s, message}}}};
}

// The OpenAI API's error body ("API Error Codes", help.openai.com/en/articles/6891839-api-error-codes; the
// same four fields as RealtimeError).
QJsonObject openAiError(const QString& type, const QString& code, const QString& message) {
    return {{u"error"_s,
             QJsonObject{{u"message"_s, message},
                         {u"type"_s, type},
                         {u"param"_s, QJsonValue::Null},
                         {u"code"_s, code.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(code)}}}};
}

QJsonObject dashScopeError(const QString& code, const QString& message) {
    return {{u"code"_s, code}, {u"message"_s, message}, {u"request_id"_s, randomName()}};
}

// The constrained Live endpoint of the version ephemeral tokens exist on.
const QString kConstrainedPath =
    u"/ws/google.ai.generativelanguage.v1alpha.GenerativeService.BidiGenerateContentConstrained"_s;

// Live API "GoAway": sent ahead of the end; the Live guide's session management page says about a minute.
constexpr qint64 kGoAwayLeadMs = 60'000;

void sendJson(QWebSocket* socket, const QJsonObject& message) {
    socket->sendTextMessage(QString::fromUtf8(json(message)));
}

// What each Qwen model's "session.update" must carry, from the client-event pages of each model; empty when
// it does.
QString qwenSessionFault(const QString& model, const QJsonObject& session) {
    const QString translation = session.value(u"translation"_s).toObject().value(u"language"_s).toString();
    if (translation.isEmpty())
        return u"session.translation.language is required"_s;
    if (model == u"qwen3-livetranslate-flash-realtime") {
        if (session.value(u"input_audio_format"_s).toString() != u"pcm16")
            return u"Invalid input_audio_format: this model takes pcm16"_s;
        return {};
    }
    if (model.startsWith(u"qwen3.5-livetranslate-flash-realtime")) {
        if (session.value(u"input_audio_format"_s).toString() != u"pcm" ||
            !session.value(u"sample_rate"_s).isDouble())
            return u"Invalid audio format: this model takes \"pcm\" with sample_rate"_s;
        return {};
    }
    if (model == u"qwen3.8-livetranslate-flash-realtime") {
        const QJsonObject format =
            session.value(u"audio"_s).toObject().value(u"input"_s).toObject().value(u"format"_s).toObject();
        if (!session.value(u"output_modalities"_s).isArray() || format.value(u"type"_s).toString() != u"pcm")
            return u"Invalid session: this model takes output_modalities and audio.input.format"_s;
        return {};
    }
    return u"Model not exist."_s;
}

// 100 ms of quiet 24 kHz speech, as the engines return it.
QString speechChunk() {
    return QString::fromLatin1(QByteArray(4800, '\0').toBase64());
}
} // namespace

FakeProvider::FakeProvider(QObject* parent)
    : QAbstractHttpServer(parent) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &FakeProvider::acceptEngines);
    m_port = listen(QHostAddress::LocalHost, 0);
}

FakeProvider::~FakeProvider() = default;

QUrl FakeProvider::url() const {
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_port));
}

bool FakeProvider::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Qt 6.4 hands an upgrade to the WebSocket side only when this claims it without answering.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    const QString path = request.url().path();
    int status = 404;
    QJsonObject answer = dashScopeError(u"NotFound"_s, u"no such resource"_s);
    // Ephemeral tokens exist on v1alpha only (ephemeral-tokens guide; the SDKs refuse other versions):
    // any other version has no such method.
    if (path == u"/v1alpha/auth_tokens")
        answer = mintGemini(request, &status);
    else if (path.endsWith(u"/auth_tokens"))
        answer = googleError(404, u"Method not found."_s);
    else if (path == u"/api/v1/tokens" && m_temporaryKeys)
        answer = mintQwen(request, &status);
    else if (path == u"/v1/realtime/translations/client_secrets")
        answer = mintOpenAi(request, &status);
    m_requests.append(QJsonObject{
        {u"path"_s, path},
        {u"query"_s, request.url().query()},
        {u"key"_s, QString::fromUtf8(path.endsWith(u"/auth_tokens") ? request.value("x-goog-api-key")
                                                                    : request.value("authorization"))},
        {u"body"_s, JsonRead::parseObject(request.body()).value_or(QJsonObject{})}});
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    auto respond = [responder, body = json(answer), status] {
        responder->write(body, "application/json", static_cast<QHttpServerResponder::StatusCode>(status));
    };
    if (m_answerDelayMs > 0)
        QTimer::singleShot(m_answerDelayMs, this, respond);
    else
        respond();
    return true;
}

void FakeProvider::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

QJsonObject FakeProvider::mintGemini(const QHttpServerRequest& request, int* status) {
    // The key goes in the x-goog-api-key header (Gemini API reference, "API keys"); a request without one
    // is an unregistered caller.
    if (request.value("x-goog-api-key").isEmpty()) {
        *status = 403;
        return googleError(403, u"Method doesn't allow unregistered callers."_s);
    }
    if (request.value("x-goog-api-key") != kGeminiKey) {
        *status = 400;
        return googleError(400, u"API key not valid. Please pass a valid API key."_s);
    }
    const QJsonObject body = JsonRead::parseObject(request.body()).value_or(QJsonObject{});
    GeminiToken token;
    token.usesLeft = static_cast<int>(JsonRead::integer(body, u"uses").value_or(1));
    token.expires = QDateTime::fromString(JsonRead::stringOrEmpty(body, u"expireTime"), Qt::ISODate);
    token.newSessionDeadline =
        QDateTime::fromString(JsonRead::stringOrEmpty(body, u"newSessionExpireTime"), Qt::ISODate);
    token.setup = JsonRead::object(body, u"bidiGenerateContentSetup").value_or(QJsonObject{});
    // CreateAuthTokenConfig (js-genai): a token is for one use unless told, its setup names the model.
    if (!token.expires.isValid() || !token.newSessionDeadline.isValid() || token.usesLeft < 1 ||
        !token.setup.value(u"model"_s).isString()) {
        *status = 400;
        return googleError(400, u"Invalid auth token request"_s);
    }
    const QString name = u"auth_tokens/"_s + randomName();
    m_geminiTokens.insert(name, token);
    *status = 200;
    return {{u"name"_s, name},
            {u"uses"_s, token.usesLeft},
            {u"expireTime"_s, token.expires.toString(Qt::ISODate)},
            {u"newSessionExpireTime"_s, token.newSessionDeadline.toString(Qt::ISODate)}};
}

QJsonObject FakeProvider::mintQwen(const QHttpServerRequest& request, int* status) {
    if (request.value("authorization") != QByteArray("Bearer ") + kQwenKey) {
        *status = 401;
        return dashScopeError(u"InvalidApiKey"_s, u"Invalid API-key provided."_s);
    }
    const qint64 seconds = QUrlQuery(request.url()).queryItemValue(u"expire_in_seconds"_s).toLongLong();
    if (seconds < 1 || seconds > 1800) {
        *status = 400;
        return dashScopeError(u"InvalidParameter"_s, u"expire_in_seconds must be within [1, 1800]"_s);
    }
    const QString token = u"st-"_s + randomName();
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(seconds);
    m_qwenTokens.insert(token, expires);
    *status = 200;
    return {{u"token"_s, token}, {u"expires_at"_s, expires.toSecsSinceEpoch()}};
}

void FakeProvider::refuse(QWebSocket* socket, int code, const QString& reason) {
    m_refusals.append(code);
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void FakeProvider::acceptEngines() {
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        QWebSocket* engine = socket.release();
        engine->setParent(this);
        connect(engine, &QWebSocket::disconnected, engine, &QObject::deleteLater);
        const QString path = engine->requestUrl().path();
        if (path == kConstrainedPath)
            serveGemini(engine);
        else if (path == u"/api-ws/v1/realtime")
            serveQwen(engine);
        else if (path == u"/v1/realtime/translations")
            serveOpenAi(engine);
        else
            refuse(engine, 1008, u"unknown endpoint"_s);
    }
}

void FakeProvider::serveGemini(QWebSocket* socket) {
    const QString name =
        QUrlQuery(socket->requestUrl()).queryItemValue(u"access_token"_s, QUrl::FullyDecoded);
    const auto token = m_geminiTokens.find(name);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (token == m_geminiTokens.end() || token->usesLeft < 1 || now > token->newSessionDeadline ||
        now > token->expires) {
        refuse(socket, 1008, u"unregistered caller"_s);
        return;
    }
    --token->usesLeft;
    // The setup the token locked: changes the client makes to locked fields are ignored (js-genai
    // Tokens.create, "changing outputAudioTranscription … will be ignored by the API").
    const QJsonObject setup = token->setup;
    const qint64 goAwayInMs = now.msecsTo(token->expires) - kGoAwayLeadMs;
    if (goAwayInMs > 0) {
        QTimer::singleShot(goAwayInMs, socket, [socket] {
            sendJson(socket, {{u"goAway"_s, QJsonObject{{u"timeLeft"_s, u"60s"_s}}}});
        });
    }
    auto ready = std::make_shared<bool>(false);
    auto held = std::make_shared<int>(0);
    connect(socket, &QWebSocket::textMessageReceived, socket,
            [this, socket, setup, ready, held](const QString& text) {
                const QJsonObject message = JsonRead::parseObject(text.toUtf8()).value_or(QJsonObject{});
                if (!*ready) {
                    // BidiGenerateContentSetup comes first (ai.google.dev/api/live, "Session configuration").
                    if (!message.value(u"setup"_s).isObject()) {
                        refuse(socket, 1007, u"the first message must be the setup"_s);
                        return;
                    }
                    if (m_refuseNextSetup) {
                        refuse(socket, 1007, *std::exchange(m_refuseNextSetup, std::nullopt));
                        return;
                    }
                    *ready = true;
                    ++m_accepted;
                    m_appliedSetups.append(setup);
                    sendJson(socket, {{u"setupComplete"_s, QJsonObject{}}});
                    return;
                }
                const QJsonObject input = message.value(u"realtimeInput"_s).toObject();
                // BidiGenerateContentRealtimeInput.audioStreamEnd: the engine flushes the audio it holds
                // and completes the turn.
                if (input.value(u"audioStreamEnd"_s).toBool()) {
                    if (std::exchange(*held, 0) > 0)
                        answerGemini(socket, setup);
                    sendJson(socket, {{u"serverContent"_s, QJsonObject{{u"turnComplete"_s, true}}}});
                    ++m_finished;
                    return;
                }
                if (input.contains(u"audio"_s) && answersAudio(*held))
                    answerGemini(socket, setup);
            });
    countDropsOnClose(socket, held);
}

void FakeProvider::answerGemini(QWebSocket* socket, const QJsonObject& setup) {
    const QJsonObject audio{
        {u"modelTurn"_s,
         QJsonObject{
             {u"parts"_s,
              QJsonArray{QJsonObject{{u"inlineData"_s, QJsonObject{{u"mimeType"_s, u"audio/pcm;rate=24000"_s},
                                                                   {u"data"_s, speechChunk()}}}}}}}}};
    const bool translate = setup.value(u"generationConfig"_s).toObject().contains(u"translationConfig"_s);
    if (translate) {
        // The translate model streams continuously, without turns (live-translate guide, "Live Agent vs.
        // Live Translation"): transcription pieces and audio, no turnComplete.
        sendJson(socket,
                 {{u"serverContent"_s,
                   QJsonObject{{u"inputTranscription"_s, QJsonObject{{u"text"_s, u"Hello everyone."_s}}}}}});
        sendJson(socket,
                 {{u"serverContent"_s,
                   QJsonObject{{u"outputTranscription"_s, QJsonObject{{u"text"_s, u"Hallo zusammen."_s}}}}}});
        sendJson(socket, {{u"serverContent"_s, audio}});
        return;
    }
    // A dialogue model answers a turn: transcriptions, audio, then turnComplete (ai.google.dev/api/live,
    // BidiGenerateContentServerContent).
    sendJson(socket,
             {{u"serverContent"_s,
               QJsonObject{{u"inputTranscription"_s, QJsonObject{{u"text"_s, u"Hello everyone"_s}}},
                           {u"outputTranscription"_s, QJsonObject{{u"text"_s, u"Hallo zusammen"_s}}}}}});
    sendJson(socket, {{u"serverContent"_s, audio}});
    sendJson(socket,
             {{u"serverContent"_s, QJsonObject{{u"outputTranscription"_s, QJsonObject{{u"finished"_s, true}}},
                                               {u"turnComplete"_s, true}}}});
}

void FakeProvider::serveQwen(QWebSocket* socket) {
    const QByteArray header = socket->request().rawHeader("Authorization");
    const QString key = header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
    const auto temporary = m_qwenTokens.constFind(key);
    const bool valid = key == QString::fromLatin1(kQwenKey) ||
                       (temporary != m_qwenTokens.constEnd() && QDateTime::currentDateTimeUtc() < *temporary);
    const QString model = QUrlQuery(socket->requestUrl()).queryItemValue(u"model"_s);
    // "Generate a temporary API key": a temporary key works until its expiry, the long-term key always.
    if (!valid || model.isEmpty()) {
        refuse(socket, 1008, u"Invalid API-key provided."_s);
        return;
    }
    socket->sendTextMessage(
        QString::fromUtf8(json({{u"type"_s, u"session.created"_s},
                                {u"session"_s, QJsonObject{{u"id"_s, u"sess_"_s + randomName()}}}})));
    auto ready = std::make_shared<bool>(false);
    auto held = std::make_shared<int>(0);
    auto finishing = std::make_shared<bool>(false);
    connect(socket, &QWebSocket::textMessageReceived, socket,
            [this, socket, model, ready, held, finishing](const QString& text) {
                const QJsonObject message = JsonRead::parseObject(text.toUtf8()).value_or(QJsonObject{});
                const QString type = message.value(u"type"_s).toString();
                if (!*ready) {
                    const QJsonObject session = message.value(u"session"_s).toObject();
                    // WebSocket guide: session.update after session.created, audio only after
                    // session.updated.
                    const QString fault = type != u"session.update" ? u"session.update comes first"_s
                                                                    : qwenSessionFault(model, session);
                    if (!fault.isEmpty()) {
                        // Server events, "error": an invalid_request_error naming what is wrong.
                        sendJson(socket, {{u"type"_s, u"error"_s},
                                          {u"error"_s, QJsonObject{{u"type"_s, u"invalid_request_error"_s},
                                                                   {u"message"_s, fault}}}});
                        refuse(socket, 1007, u"no session.update"_s);
                        return;
                    }
                    *ready = true;
                    ++m_accepted;
                    socket->sendTextMessage(QString::fromUtf8(
                        json({{u"type"_s, u"session.updated"_s}, {u"session"_s, session}})));
                    return;
                }
                // Client events, "session.finish": the engine finishes what it holds, then answers
                // session.finished; it takes nothing after.
                if (type == u"session.finish" && !std::exchange(*finishing, true)) {
                    if (std::exchange(*held, 0) > 0)
                        answerQwen(socket, model);
                    sendJson(socket, {{u"type"_s, u"session.finished"_s}});
                    ++m_finished;
                    return;
                }
                if (type == u"input_audio_buffer.append" && !*finishing && answersAudio(*held))
                    answerQwen(socket, model);
            });
    countDropsOnClose(socket, held);
}

bool FakeProvider::answersAudio(int& held) {
    ++held;
    if (++m_audioMessages % m_answerEvery != 0)
        return false;
    held = 0;
    return true;
}

void FakeProvider::countDropsOnClose(QWebSocket* socket, const std::shared_ptr<int>& held) {
    // Audio not yet answered is lost when the client closes without ending the session.
    connect(socket, &QWebSocket::disconnected, socket, [this, held] {
        if (*held > 0)
            ++m_droppedOnClose;
    });
}

void FakeProvider::answerQwen(QWebSocket* socket, const QString& model) {
    // Server events: the source transcription, the translation's text as the model streams it, its audio
    // deltas and its finished transcript.
    sendJson(socket, {{u"type"_s, u"conversation.item.input_audio_transcription.completed"_s},
                      {u"transcript"_s, u"Hello everyone"_s}});
    if (model.startsWith(u"qwen3.5-"))
        // qwen3.5 server events: response.audio_transcript.text carries the fixed "text" and the
        // provisional "stash".
        sendJson(socket, {{u"type"_s, u"response.audio_transcript.text"_s},
                          {u"text"_s, u"Hallo "_s},
                          {u"stash"_s, u"zusammen"_s}});
    else if (model.startsWith(u"qwen3.8-"))
        // qwen3.8 server events: the translation grows by response.audio_transcript.delta.
        for (const QString& delta : {u"Hallo "_s, u"zusammen"_s})
            sendJson(socket, {{u"type"_s, u"response.audio_transcript.delta"_s}, {u"delta"_s, delta}});
    sendJson(socket, {{u"type"_s, u"response.audio.delta"_s}, {u"delta"_s, speechChunk()}});
    sendJson(socket,
             {{u"type"_s, u"response.audio_transcript.done"_s}, {u"transcript"_s, u"Hallo zusammen"_s}});
}

QJsonObject FakeProvider::mintOpenAi(const QHttpServerRequest& request, int* status) {
    // "API Error Codes": 401 "Incorrect API key provided" (the message quotes the key it was sent), 403
    // "Country, region, or territory not supported", 429 "Rate limit reached".
    if (request.value("authorization") != QByteArray("Bearer ") + kOpenAiKey) {
        *status = 401;
        return openAiError(u"invalid_request_error"_s, u"invalid_api_key"_s,
                           u"Incorrect API key provided: %1. You can find your API key at "
                           "https://platform.openai.com/account/api-keys."_s.arg(
                               QString::fromUtf8(request.value("authorization").mid(7))));
    }
    if (m_openAiRefusal == 403) {
        *status = 403;
        return openAiError(u"request_forbidden"_s, u"unsupported_country_region_territory"_s,
                           u"Country, region, or territory not supported"_s);
    }
    if (m_openAiRefusal) {
        *status = *m_openAiRefusal;
        return openAiError(u"requests"_s, u"rate_limit_exceeded"_s,
                           u"Rate limit reached for gpt-realtime-translate. Please try again later."_s);
    }
    // Create translation client secret: session (its model) is required; expires_after.anchor is
    // "created_at" and its seconds run 10..7200, 600 when not given.
    const QJsonObject body = JsonRead::parseObject(request.body()).value_or(QJsonObject{});
    const QJsonObject session = JsonRead::object(body, u"session").value_or(QJsonObject{});
    const QJsonObject expiresAfter = JsonRead::object(body, u"expires_after").value_or(QJsonObject{});
    const qint64 seconds = JsonRead::integer(expiresAfter, u"seconds").value_or(600);
    if (JsonRead::stringOrEmpty(session, u"model") != u"gpt-realtime-translate" || seconds < 10 ||
        seconds > 7200 ||
        JsonRead::string(expiresAfter, u"anchor").value_or(u"created_at"_s) != u"created_at") {
        *status = 400;
        return openAiError(u"invalid_request_error"_s, {}, u"Invalid translation session request."_s);
    }
    const QString secret = u"ek_"_s + randomName();
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(seconds);
    QJsonObject created = session;
    created.insert(u"id"_s, u"sess_"_s + randomName());
    created.insert(u"type"_s, u"translation"_s);
    created.insert(u"expires_at"_s, expires.toSecsSinceEpoch());
    m_openAiSecrets.insert(secret, {expires, created});
    *status = 200;
    return {{u"value"_s, secret}, {u"expires_at"_s, expires.toSecsSinceEpoch()}, {u"session"_s, created}};
}

void FakeProvider::serveOpenAi(QWebSocket* socket) {
    const QByteArray header = socket->request().rawHeader("Authorization");
    const QString key = header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
    const QString model = QUrlQuery(socket->requestUrl()).queryItemValue(u"model"_s);
    const auto secret = m_openAiSecrets.constFind(key);
    // A secret opens sessions until it expires, for the model it was minted for (client_secrets create);
    // the key opens any.
    const bool bySecret = secret != m_openAiSecrets.constEnd() &&
                          QDateTime::currentDateTimeUtc() < secret->expires &&
                          secret->session.value(u"model"_s).toString() == model;
    if ((!bySecret && key != QString::fromLatin1(kOpenAiKey)) || model != u"gpt-realtime-translate") {
        refuse(socket, 1008, u"Invalid authentication."_s);
        return;
    }
    auto session = std::make_shared<QJsonObject>(bySecret ? secret->session
                                                          : QJsonObject{{u"id"_s, u"sess_"_s + randomName()},
                                                                        {u"type"_s, u"translation"_s},
                                                                        {u"model"_s, model}});
    // Server events: "session.created" is the first event of a new connection.
    sendJson(socket, {{u"type"_s, u"session.created"_s},
                      {u"event_id"_s, u"event_"_s + randomName()},
                      {u"session"_s, *session}});
    auto held = std::make_shared<int>(0);
    auto closing = std::make_shared<bool>(false);
    auto updated = std::make_shared<bool>(false);
    connect(socket, &QWebSocket::textMessageReceived, socket,
            [this, socket, session, held, closing, updated](const QString& text) {
                const QJsonObject message = JsonRead::parseObject(text.toUtf8()).value_or(QJsonObject{});
                const QString type = message.value(u"type"_s).toString();
                const auto recoverable = [socket, &message](const QString& what) {
                    // Server events, "error": most are recoverable and the session stays open; the one
                    // code the reference names is invalid_event.
                    sendJson(socket,
                             {{u"type"_s, u"error"_s},
                              {u"event_id"_s, u"event_"_s + randomName()},
                              {u"error"_s, QJsonObject{{u"type"_s, u"invalid_request_error"_s},
                                                       {u"code"_s, u"invalid_event"_s},
                                                       {u"message"_s, what},
                                                       {u"param"_s, QJsonValue::Null},
                                                       {u"event_id"_s, message.value(u"event_id"_s)}}}});
                };
                if (*closing) {
                    recoverable(u"The session is closing."_s);
                    return;
                }
                if (type == u"session.update") {
                    // Only the audio configuration may change; type and model are set at creation.
                    const QJsonObject change = message.value(u"session"_s).toObject();
                    const QString language = change.value(u"audio"_s)
                                                 .toObject()
                                                 .value(u"output"_s)
                                                 .toObject()
                                                 .value(u"language"_s)
                                                 .toString();
                    if (change.contains(u"model"_s) || change.contains(u"type"_s) || language.isEmpty()) {
                        recoverable(u"session.update takes audio.output.language and audio.input only."_s);
                        return;
                    }
                    session->insert(u"audio"_s, change.value(u"audio"_s));
                    if (!std::exchange(*updated, true))
                        ++m_accepted;
                    sendJson(socket, {{u"type"_s, u"session.updated"_s},
                                      {u"event_id"_s, u"event_"_s + randomName()},
                                      {u"session"_s, *session}});
                    return;
                }
                // Client events, "session.close": the server flushes what it holds, emits the rest of
                // the translation, then session.closed.
                if (type == u"session.close") {
                    *closing = true;
                    if (std::exchange(*held, 0) > 0)
                        answerOpenAi(socket);
                    sendJson(socket,
                             {{u"type"_s, u"session.closed"_s}, {u"event_id"_s, u"event_"_s + randomName()}});
                    ++m_finished;
                    return;
                }
                if (type == u"session.input_audio_buffer.append") {
                    const QByteArray audio =
                        QByteArray::fromBase64(message.value(u"audio"_s).toString().toLatin1());
                    // Client events: 24 kHz PCM16 mono; "unsupported websocket audio formats return a
                    // validation error".
                    if (audio.isEmpty() || audio.size() % 2 != 0) {
                        recoverable(u"Invalid audio: base64 PCM16 expected."_s);
                        return;
                    }
                    if (answersAudio(*held))
                        answerOpenAi(socket);
                    return;
                }
                // No commit, no response.create: the session has no turns.
                recoverable(u"Unknown event type: %1"_s.arg(type));
            });
    countDropsOnClose(socket, held);
}

void FakeProvider::answerOpenAi(QWebSocket* socket) {
    // Server events: append-only transcript fragments (spaces are the fragments' own) and audio deltas of
    // any length, with elapsed_ms as alignment; no turn ends.
    for (const QString& delta : {u"Hello"_s, u" everyone."_s})
        sendJson(
            socket,
            {{u"type"_s, u"session.input_transcript.delta"_s}, {u"delta"_s, delta}, {u"elapsed_ms"_s, 1200}});
    for (const QString& delta : {u"Hallo"_s, u" zusammen."_s})
        sendJson(socket, {{u"type"_s, u"session.output_transcript.delta"_s},
                          {u"delta"_s, delta},
                          {u"elapsed_ms"_s, 1200}});
    sendJson(socket, {{u"type"_s, u"session.output_audio.delta"_s},
                      {u"delta"_s, speechChunk()},
                      {u"sample_rate"_s, 24000},
                      {u"channels"_s, 1},
                      {u"format"_s, u"pcm16"_s},
                      {u"elapsed_ms"_s, 1200}});
}

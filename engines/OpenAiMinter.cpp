#include "engines/OpenAiMinter.h"

#include "backend/SetupPayload.h"
#include "common/JsonRead.h"

#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

void OpenAiMinter::mint(QNetworkAccessManager& network, const ProviderLane& lane, const MintOrder& order,
                        qint64 nowMs, Done done) {
    QString refusal;
    const std::optional<SetupPayload::Family> family = lane.familyFor(order, refusal);
    if (!family)
        return done(std::nullopt, refusal);
    const QJsonObject setup = SetupPayload::build(*family, lane.model, order);
    // RealtimeTranslationSessionCreateRequest: the model is required, the audio configuration the same as
    // the session.update the application sends once the socket is open.
    QJsonObject session = setup.value(u"session"_s).toObject();
    session.insert(u"model"_s, lane.model);
    const QJsonObject request{
        {u"expires_after"_s, QJsonObject{{u"anchor"_s, u"created_at"_s}, {u"seconds"_s, kSecretSeconds}}},
        {u"session"_s, session}};
    // The model goes in the socket's query ("Realtime translation" guide, "Create a WebSocket session").
    QUrl wsUrl = lane.realtimeUrl;
    QUrlQuery wsQuery(wsUrl);
    wsQuery.addQueryItem(u"model"_s, lane.model);
    wsUrl.setQuery(wsQuery);
    MintedEngine minted{wsUrl.toString(QUrl::FullyEncoded), {}, setup, nowMs + lane.sessionSeconds * 1000};

    QUrl url = lane.apiBase;
    url.setPath(url.path() + u"/realtime/translations/client_secrets"_s);
    ProviderCall::post(
        network, url, {{"Authorization", "Bearer " + lane.apiKey.toUtf8()}},
        QJsonDocument(request).toJson(QJsonDocument::Compact),
        [minted, done = std::move(done)](const ProviderCall::Answer& answer) mutable {
            // The answer: {"value": "ek_…", "expires_at", "session"}.
            const QString secret = JsonRead::stringOrEmpty(answer.body, u"value");
            if (answer.status != 200 || secret.isEmpty()) {
                done(std::nullopt,
                     u"openai client secret service: %1 %2"_s.arg(answer.status).arg(answer.failure));
                return;
            }
            minted.accessToken = secret;
            done(minted, {});
        });
}

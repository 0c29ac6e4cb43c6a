#include "engines/QwenMinter.h"

#include "backend/SetupPayload.h"
#include "common/JsonRead.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

void QwenMinter::mint(QNetworkAccessManager& network, const ProviderLane& lane, const MintOrder& order,
                      qint64 nowMs, Warn warn, Done done) {
    QString refusal;
    const std::optional<SetupPayload::Family> family = lane.familyFor(order, refusal);
    if (!family)
        return done(std::nullopt, refusal);
    // The model is a query parameter of the realtime address (Model Studio, "Real-time audio and video
    // translation - Qwen").
    QUrl wsUrl = lane.realtimeUrl;
    QUrlQuery wsQuery(wsUrl);
    wsQuery.addQueryItem(u"model"_s, lane.model);
    wsUrl.setQuery(wsQuery);
    MintedEngine minted{wsUrl.toString(QUrl::FullyEncoded),
                        {},
                        SetupPayload::build(*family, lane.model, order),
                        nowMs + lane.sessionSeconds * 1000};

    // "Generate a temporary API key": POST /api/v1/tokens?expire_in_seconds=N (1..1800) with the long-term
    // key as bearer, answering {"token", "expires_at"}.
    QUrl url = lane.apiBase;
    url.setPath(url.path() + u"/api/v1/tokens"_s);
    url.setQuery(u"expire_in_seconds=%1"_s.arg(kTemporaryKeySeconds));
    ProviderCall::post(
        network, url, {{"Authorization", "Bearer " + lane.apiKey.toUtf8()}}, {},
        [lane, minted, warn = std::move(warn),
         done = std::move(done)](const ProviderCall::Answer& answer) mutable {
            const QString token = JsonRead::stringOrEmpty(answer.body, u"token");
            if (answer.status == 200 && !token.isEmpty()) {
                minted.accessToken = token;
                done(minted, {});
                return;
            }
            if (answer.status == 404 && lane.allowLongTermKey) {
                warn(u"qwen: the provider offers no temporary keys at %1; handing out the long-term key, as "
                     "allow_long_term_key permits"_s.arg(lane.apiBase.toString()));
                minted.accessToken = lane.apiKey;
                done(minted, {});
                return;
            }
            done(std::nullopt, u"qwen token service: %1 %2"_s.arg(answer.status).arg(answer.failure));
        });
}

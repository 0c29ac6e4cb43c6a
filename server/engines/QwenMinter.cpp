#include "QwenMinter.h"

#include "SetupPayload.h"
#include "support/JsonRead.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

void QwenMinter::mint(QNetworkAccessManager& network, const ServerConfig::Lane& lane, const MintOrder& order,
                      qint64 nowMs, Warn warn, Done done) {
    QUrl wsUrl = lane.realtimeUrl;
    QUrlQuery wsQuery(wsUrl);
    wsQuery.addQueryItem(u"model"_s, lane.model);
    wsUrl.setQuery(wsQuery);
    MintedEngine minted{wsUrl.toString(QUrl::FullyEncoded),
                        {},
                        SetupPayload::qwen(order),
                        nowMs + lane.sessionSeconds * 1000};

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

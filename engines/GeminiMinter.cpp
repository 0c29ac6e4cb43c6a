#include "engines/GeminiMinter.h"

#include "backend/SetupPayload.h"
#include "common/JsonRead.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
QString rfc3339(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}
} // namespace

void GeminiMinter::mint(QNetworkAccessManager& network, const ProviderLane& lane, const MintOrder& order,
                        qint64 nowMs, Done done) {
    QString refusal;
    const std::optional<SetupPayload::Family> family = lane.familyFor(order, refusal);
    if (!family)
        return done(std::nullopt, refusal);
    const QJsonObject payload = SetupPayload::build(*family, lane.model, order);
    const qint64 expiresAtMs = nowMs + lane.sessionSeconds * 1000;
    const QJsonObject request{
        {u"uses"_s, 1},
        // The token outlives the connection a little, so a session ending on its own is not cut short.
        {u"expireTime"_s, rfc3339(expiresAtMs + 60'000)},
        {u"newSessionExpireTime"_s, rfc3339(nowMs + kStartWindowSeconds * 1000)},
        {u"bidiGenerateContentSetup"_s, payload.value(u"setup"_s)},
    };
    // Ephemeral tokens exist on v1alpha only (ai.google.dev/gemini-api/docs/ephemeral-tokens; the SDKs
    // refuse other versions), which the configured api_base names by default.
    QUrl url = lane.apiBase;
    url.setPath(url.path() + u"/auth_tokens"_s);
    ProviderCall::post(
        network, url, {{"x-goog-api-key", lane.apiKey.toUtf8()}},
        QJsonDocument(request).toJson(QJsonDocument::Compact),
        [lane, payload, expiresAtMs, done = std::move(done)](const ProviderCall::Answer& answer) {
            const QString name = JsonRead::stringOrEmpty(answer.body, u"name");
            if (answer.status != 200 || name.isEmpty()) {
                done(std::nullopt, u"gemini token service: %1 %2"_s.arg(answer.status).arg(answer.failure));
                return;
            }
            // The constrained endpoint takes the token as "access_token" (ephemeral-tokens guide).
            QUrl wsUrl = lane.realtimeUrl;
            QUrlQuery query(wsUrl);
            query.addQueryItem(u"access_token"_s, QString::fromLatin1(QUrl::toPercentEncoding(name)));
            wsUrl.setQuery(query);
            done(MintedEngine{wsUrl.toString(QUrl::FullyEncoded), name, payload, expiresAtMs}, {});
        });
}

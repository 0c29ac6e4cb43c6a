#include "devserver/EngineGrants.h"

#include "backend/SetupPayload.h"
#include "common/EngineFamily.h"
#include "common/RandomToken.h"

using namespace Qt::StringLiterals;

EngineGrants::Grant EngineGrants::issue(const QString& engine, const QString& model,
                                        const QString& sourceLanguage, const QString& targetLanguage,
                                        const QString& direction, const QDateTime& expiresAt,
                                        const QList<Glossary::Term>& glossary) {
    const EngineFamily family = EngineFamily::of(engine);
    Grant grant{RandomToken::make(32),
                engine,
                model,
                sourceLanguage,
                targetLanguage,
                direction,
                u"lane_"_s + RandomToken::make(12),
                expiresAt,
                double(family.inputRateHz()),
                double(family.outputRateHz()),
                glossary};
    m_grants.insert(grant.token, grant);
    return grant;
}

std::optional<EngineGrants::Grant> EngineGrants::take(const QString& token, const QDateTime& now) {
    const auto found = m_grants.constFind(token);
    if (found == m_grants.constEnd())
        return std::nullopt;
    const Grant grant = *found;
    m_grants.erase(found);
    if (grant.expiresAt <= now)
        return std::nullopt;
    return grant;
}

void EngineGrants::prune(const QDateTime& now) {
    m_grants.removeIf([&](const auto& entry) { return entry.value().expiresAt <= now; });
}

QJsonObject EngineGrants::setupPayload(const Grant& grant) {
    const SetupPayload::Family family =
        SetupPayload::familyOf(grant.engine, grant.model).value_or(SetupPayload::Family::qwen3);
    return SetupPayload::build(family, grant.model,
                               MintOrder{grant.sourceLanguage, grant.targetLanguage, {}, grant.glossary});
}

QString EngineGrants::address(const QString& host, quint16 port, const Grant& grant) {
    // OpenAI's translation socket takes the model in its query ("Realtime translation" guide).
    if (EngineFamily::of(grant.engine) == EngineFamily::openai)
        return u"ws://%1:%2/v1/realtime/translations?model=%3"_s.arg(host).arg(port).arg(grant.model);
    const QString url = u"ws://%1:%2/engine/%3"_s.arg(host).arg(port).arg(grant.engine);
    if (EngineFamily::of(grant.engine) == EngineFamily::qwen)
        return url;
    return url + u"?access_token="_s + grant.token;
}

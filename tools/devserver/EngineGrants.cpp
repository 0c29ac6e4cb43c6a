#include "EngineGrants.h"

#include "RandomToken.h"

using namespace Qt::StringLiterals;

EngineGrants::Grant EngineGrants::issue(const QString& engine, const QString& model,
                                        const QString& sourceLanguage, const QString& targetLanguage,
                                        const QString& direction, const QDateTime& expiresAt) {
    Grant grant{RandomToken::make(32),
                engine,
                model,
                sourceLanguage,
                targetLanguage,
                direction,
                u"lane_"_s + RandomToken::make(12),
                expiresAt};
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

#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The engine credentials minted by "session/create". The engine endpoints look a connection's token up
// here to learn which lane, languages and lifetime it was minted for.
class EngineGrants {
public:
    struct Grant {
        QString token;
        QString engine;
        QString model;
        QString sourceLanguage;
        QString targetLanguage;
        QString direction;
        QString laneRef;
        QDateTime expiresAt;
    };

    // Mints a fresh, unguessable token and lane reference for the given connection parameters.
    Grant issue(const QString& engine, const QString& model, const QString& sourceLanguage,
                const QString& targetLanguage, const QString& direction, const QDateTime& expiresAt);
    // The grant of `token`, also after it expired (the caller compares expiresAt); nothing for unknown
    // tokens.
    std::optional<Grant> find(const QString& token) const;
    // Forgets grants that expired before `now`.
    void prune(const QDateTime& now);

private:
    QHash<QString, Grant> m_grants;
};

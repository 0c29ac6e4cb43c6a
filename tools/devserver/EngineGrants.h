#pragma once

#include "common/Glossary.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// The engine credentials minted by "session/create". An engine endpoint takes a connection's grant at the
// WebSocket upgrade to learn which lane, languages, audio rate and lifetime it was minted for; each grant
// opens one connection only, as a real engine's ephemeral credential does.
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
        // The rates of the lane's family: the client uploads at the first (a Gemini-style label must name
        // it) and is answered at the second.
        double inputSampleRate = 0;
        double outputSampleRate = 0;
        QList<Glossary::Term> glossary = {};
    };

    // The first message a connection of `grant` sends: the setup orvanta-server mints for the lane's model
    // family, so the simulator hears the providers' wire.
    static QJsonObject setupPayload(const Grant& grant);
    // Where a connection of `grant` goes. Gemini-style credentials travel as "access_token", as the
    // constrained Live endpoint takes them (ai.google.dev/gemini-api/docs/ephemeral-tokens); qwen's and
    // openai's as a bearer token.
    static QString address(const QString& host, quint16 port, const Grant& grant);

    // Mints a fresh, unguessable token and lane reference for the given connection parameters.
    Grant issue(const QString& engine, const QString& model, const QString& sourceLanguage,
                const QString& targetLanguage, const QString& direction, const QDateTime& expiresAt,
                const QList<Glossary::Term>& glossary = {});
    // Hands the grant of `token` out once: nothing for unknown, already taken or (at `now`) expired tokens.
    std::optional<Grant> take(const QString& token, const QDateTime& now);
    // Forgets grants that expired before `now`.
    void prune(const QDateTime& now);

private:
    QHash<QString, Grant> m_grants;
};

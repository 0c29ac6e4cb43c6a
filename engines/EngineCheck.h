#pragma once

#include "common/EngineFamily.h"
#include "engines/ProviderLane.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QNetworkAccessManager;
class QWebSocket;

// Tries one lane end to end with its long-term key, as a client would: mints a connection, opens the
// engine's socket, sends the setup and a few seconds of speech, and waits for translated audio and a
// transcript. Without speech it stops once the engine accepted the setup (the key, the model and the region
// work). Runs on the thread of its event loop; reports once, through finished().
class EngineCheck : public QObject {
    Q_OBJECT
public:
    struct Result {
        QString lane;
        QString model;
        QString source;
        QString target;
        bool minted = false;
        bool opened = false;
        bool accepted = false;
        std::optional<qint64> firstAudioMs;
        bool transcriptSeen = false;
        // The first thing that went wrong, as the provider worded it.
        QString failure;
        // Only the setup was tried (no speech was given).
        bool setupOnly = false;

        bool passed() const {
            return minted && opened && accepted && (setupOnly || (firstAudioMs && transcriptSeen));
        }
    };

    // What stopped a lane, by the usual causes.
    enum class Problem {
        none,
        unsupportedLanguage,
        // The provider refused the key (or the key belongs to another region).
        invalidKey,
        // The provider serves no one from this country or region, or not this organisation (openai).
        regionRefused,
        // The key's rate limit is used up for now.
        rateLimited,
        // The region's endpoint offers no temporary keys (qwen).
        noTemporaryKeys,
        // The token service is not where the lane says (gemini).
        tokenServiceNotFound,
        unreachable,
        connectionRefused,
        // The engine does not serve the lane's model to this key.
        modelNotAllowed,
        setupRefused,
        noTranslation,
        // The key's account has no credit left or reached its budget (openai: 429 insufficient_quota).
        noCredit,
    };
    static Problem problemOf(const Result& result);

    // Speech is sent in chunks of this many milliseconds, at the pace it was spoken.
    static constexpr int kChunkMs = 100;
    // How long after the last of the speech a translation may still come.
    static constexpr int kListenAfterMs = 10'000;

    // `speech` is mono 16-bit PCM at the input rate of the lane's family, in the lane's source language.
    EngineCheck(QNetworkAccessManager& network, ProviderLane lane, QString source, QString target,
                QByteArray speech, QObject* parent = nullptr);
    ~EngineCheck() override;

    void start();

Q_SIGNALS:
    void finished(const EngineCheck::Result& result);

private:
    void minted(const QJsonObject& setup, const QString& wsUrl, const QString& accessToken);
    void onMessage(const QJsonObject& message);
    void onGemini(const QJsonObject& message);
    // Qwen's and OpenAI's typed events.
    void onEvent(const QJsonObject& message);
    void accept();
    void sendNextChunk();
    void sawAudio();
    void fail(const QString& failure);
    void finish();

    QNetworkAccessManager& m_network;
    const ProviderLane m_lane;
    const EngineFamily m_family;
    const QByteArray m_speech;
    Result m_result;
    QWebSocket* m_socket = nullptr;
    QJsonObject m_setup;
    bool m_greeted = false;
    QTimer m_pace;
    QTimer m_deadline;
    QElapsedTimer m_sinceSpeech;
    qsizetype m_sent = 0;
    bool m_done = false;
};

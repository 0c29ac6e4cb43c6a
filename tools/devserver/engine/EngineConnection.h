#pragma once

#include "SpeechSegmenter.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWebSocket;

// One simulated engine session on an accepted WebSocket: checks the credential and that the setup comes
// first, segments the uploaded 16 kHz audio by energy and answers each segment in the dialect of its
// address ("/engine/gemini" or "/engine/qwen") with transcript events and espeak-ng speech at 24 kHz.
class EngineConnection : public QObject {
    Q_OBJECT
public:
    // What the backend minted for one credential.
    struct Grant {
        QString engine;
        QString sourceLanguage;
        QString targetLanguage;
        QDateTime expiresAt;
    };
    using GrantLookup = std::function<std::optional<Grant>(const QString& credential)>;

    // How the connection misbehaves, as set on the simulator when it was accepted.
    struct Faults {
        std::optional<QString> refuseSetup;
        bool stalled = false;
        std::optional<double> goAwayAfterSeconds;
        // Every uploaded chunk that is not digital silence comes back at once as 24 kHz speech audio,
        // without transcripts, so that latency measurements see only what the client adds.
        bool echo = false;
    };

    // What a test can read back; outlives the connection.
    struct Record {
        QString path;
        QByteArray authorization;
        QList<QJsonObject> messages;
        int audioMessages = 0;
        int segments = 0;
        bool authorized = false;
        bool ready = false;
        std::optional<int> closeCode;
    };

    // Seconds before expiry at which gemini announces the end, at most half the lifetime.
    static constexpr double kGoAwayLeadSeconds = 10;
    // Audio is answered in chunks of this many bytes (200 ms at 24 kHz).
    static constexpr qsizetype kAnswerChunkBytes = 9600;

    EngineConnection(QWebSocket* socket, const GrantLookup& lookup, Faults faults, QObject* parent);
    ~EngineConnection() override;

    std::shared_ptr<Record> record() const { return m_record; }
    void sendError(const QString& message);
    void drop();
    void setStalled(bool stalled) { m_faults.stalled = stalled; }
    void setEcho(bool echo) { m_faults.echo = echo; }

Q_SIGNALS:
    void finished();

private:
    void onText(const QString& text);
    void onSetup(const QJsonObject& message);
    void onAudio(const QByteArray& pcm);
    void answer(const SpeechSegmenter::Segment& segment);
    void answerGemini(const QString& source, const QString& target, const QByteArray& speech);
    void answerQwen(const QString& source, const QString& target, const QByteArray& speech);
    void sendAudio(const QByteArray& speech, const QString& item);
    void sendGoAway(double secondsLeft);
    void send(const QJsonObject& message);
    void closeWith(int code, const QString& reason);

    QPointer<QWebSocket> m_socket;
    const bool m_qwen;
    Faults m_faults;
    std::optional<Grant> m_grant;
    std::shared_ptr<Record> m_record;
    SpeechSegmenter m_segmenter;
    bool m_setupDone = false;
    int m_answered = 0;
};

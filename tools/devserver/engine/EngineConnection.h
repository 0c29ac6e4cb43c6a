#pragma once

#include "devserver/EngineGrants.h"
#include "devserver/engine/SimulatorDialect.h"
#include "devserver/engine/SpeechSegmenter.h"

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

// One simulated engine session on an accepted WebSocket: checks that the setup comes first and that every
// client message is exactly what the dialect of its address ("/engine/gemini" or "/engine/qwen") allows,
// refusing anything else as the real engine family does (Gemini style: close 1007; Qwen style: an "error"
// event), segments the uploaded 16 kHz audio by energy and answers each segment with transcript events
// and espeak-ng speech at 24 kHz.
class EngineConnection : public QObject, private SimulatorDialect::Outlet {
    Q_OBJECT
public:
    using Grant = EngineGrants::Grant;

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
        // Why the engine refused client messages, in order (close reasons and error events alike).
        QStringList refusals;
        // The client asked for the end and the engine flushed what it held before closing.
        bool finished = false;
    };

    // Without a grant the connection is closed at once (1008).
    EngineConnection(QWebSocket* socket, std::optional<Grant> grant, Faults faults, QObject* parent);
    ~EngineConnection() override;

    // The engine family name an address speaks to, or empty for any other address.
    static QString engineOf(const QUrl& url);
    // The credential a connection brings: gemini in the address ("access_token"), qwen and openai as a
    // bearer token.
    static QString credentialOf(const QUrl& url, const QByteArray& authorization);

    std::shared_ptr<Record> record() const { return m_record; }
    void sendError(const QString& message);
    void drop();
    void setStalled(bool stalled) { m_faults.stalled = stalled; }
    void setEcho(bool echo) { m_faults.echo = echo; }

Q_SIGNALS:
    void finished();

private:
    void onText(const QString& text);
    void refuse(const QString& reason, const QJsonObject& message);
    void onSetup(const QJsonObject& message);
    void onAudio(const QByteArray& pcm);
    void onFinish();
    void answer(const SpeechSegmenter::Segment& segment);
    void send(const QJsonObject& message) override;
    void closeWith(int code, const QString& reason) override;

    QPointer<QWebSocket> m_socket;
    const std::unique_ptr<SimulatorDialect> m_dialect;
    Faults m_faults;
    std::optional<Grant> m_grant;
    std::shared_ptr<Record> m_record;
    SpeechSegmenter m_segmenter;
    bool m_setupDone = false;
    bool m_greeted = false;
    bool m_finished = false;
    int m_answered = 0;
};

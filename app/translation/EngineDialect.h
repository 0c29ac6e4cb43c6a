#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class QNetworkRequest;
class SessionInbox;

// How one engine family speaks on a session's socket: what the handshake carries, how audio goes up and
// what each received message means. A session and its inbox are the same for every family; only this
// differs. The send side is const and used from any thread; receive() runs on the network thread only.
class EngineDialect {
public:
    virtual ~EngineDialect() = default;

    // "qwen" speaks the Qwen dialect, any other engine name the Gemini one.
    static std::unique_ptr<EngineDialect> forEngine(const QString& engine, const QString& model);

    // The family's name for logs ("gemini", "qwen").
    virtual QString name() const = 0;
    // Adds what the handshake carries besides the minted address.
    virtual void prepare(QNetworkRequest& request, const QString& accessToken) const = 0;
    // One chunk of PCM as the engine's audio message, JSON text.
    virtual QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const = 0;
    // Whether the sent setup already makes the session ready: the engine does not answer it.
    virtual bool readyWhenSetupSent() const = 0;
    // One JSON message from the engine; reports go through the inbox.
    virtual void receive(const QJsonObject& message, SessionInbox& inbox) = 0;
    // Lets the dialect's timers run while the engine sends nothing; called about once a second.
    virtual void tick(SessionInbox& inbox) = 0;
};

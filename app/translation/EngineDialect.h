#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class QNetworkRequest;
class SessionInbox;

// How one engine family speaks on a session's socket: what the handshake carries, when the setup goes up,
// how audio goes up, how the session is ended and what each received message means. A session and its
// inbox are the same for every family; only this differs. The send side is const and used from any
// thread; receive(), tick() and finishing() run on the network thread only.
class EngineDialect {
public:
    virtual ~EngineDialect() = default;

    // The engine family's dialect; a name naming no family speaks the Gemini one.
    static std::unique_ptr<EngineDialect> forEngine(const QString& engine, const QString& model);

    // The family's name for logs (its EngineFamily name).
    virtual QString name() const = 0;
    // Adds what the handshake carries besides the minted address.
    virtual void prepare(QNetworkRequest& request, const QString& accessToken) const = 0;
    // Whether the setup goes up as soon as the socket opens; otherwise the dialect asks for it through
    // the inbox's sink when the engine has greeted.
    virtual bool setupOnOpen() const = 0;
    // One chunk of PCM as the engine's audio message, JSON text.
    virtual QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const = 0;
    // The message that asks the engine to translate what it still holds and end, JSON text.
    virtual QByteArray finishMessage() const = 0;
    // One JSON message from the engine; reports go through the inbox.
    virtual void receive(const QJsonObject& message, SessionInbox& inbox) = 0;
    // Lets the dialect's timers run while the engine sends nothing; called about once a second.
    virtual void tick(SessionInbox& inbox) = 0;
    // The finish message went up: the dialect reports finished() once the engine has said all it will.
    virtual void finishing(SessionInbox& inbox) = 0;
};

#pragma once

#include "devserver/EngineGrants.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// How one simulated engine family checks what a client sends and words its answers. The connection and its
// speech are the same for every family; only this differs. Used on the connection's thread.
class SimulatorDialect {
public:
    // Where the dialect's answers go: the connection's socket.
    class Outlet {
    public:
        virtual ~Outlet() = default;
        virtual void send(const QJsonObject& message) = 0;
        virtual void closeWith(int code, const QString& reason) = 0;
    };

    // What one client message is, once checked.
    struct Checked {
        enum class Kind { setup, control, audio, finish };
        std::optional<QString> refusal;
        Kind kind = Kind::setup;
        QByteArray audio;
    };

    virtual ~SimulatorDialect() = default;

    // The engine family's dialect; a name naming none gets the Gemini one.
    static std::unique_ptr<SimulatorDialect> forEngine(const QString& engine,
                                                       const EngineGrants::Grant& grant);

    // Whether `message` is what the dialect allows at this point of the connection.
    virtual Checked check(const QJsonObject& message, bool setupDone) const = 0;
    // Refuses a client message the way the real engine family does; `count` numbers the refusals.
    virtual void refuse(const QString& reason, const QJsonObject& message, int count, Outlet& out) const = 0;
    // Whether the engine speaks first when a connection opens; then nothing may come before greet().
    virtual bool greets() const = 0;
    virtual void greet(Outlet& out) const = 0;
    virtual void acceptSetup(const QJsonObject& setup, Outlet& out) const = 0;
    // After the client's finish and the answer to what was still held: the engine's last word.
    virtual void finished(Outlet& out) const = 0;
    // Answers a control message that came after the setup.
    virtual void acceptControl(const QJsonObject& message, Outlet& out) const = 0;
    // One translated segment: its transcripts and speech, `number` counting from 1.
    virtual void answer(const QString& source, const QString& target, const QByteArray& speech, int number,
                        Outlet& out) const = 0;
    // 24 kHz speech in the dialect's audio messages.
    virtual void sendAudio(const QByteArray& speech, const QString& item, Outlet& out) const = 0;
    // How long before the end of a connection of `lifetime` seconds the engine announces it, if it does.
    virtual std::optional<double> goAwayLead(double lifetime) const = 0;
    virtual void goAway(double secondsLeft, Outlet& out) const = 0;
    virtual void error(const QString& message, Outlet& out) const = 0;

    // Audio is answered in chunks of this many bytes (200 ms at 24 kHz).
    static constexpr qsizetype kAnswerChunkBytes = 9600;

protected:
    // Client text quoted back in a refusal, short enough for a close reason (at most 123 bytes).
    static QString clipped(const QString& text);
    // Standard Base64 with padding, as a real engine's JSON decoder demands; anything else is refused.
    static std::optional<QByteArray> strictBase64(const QString& text);
    // One client event type of a family whose events carry a "type", and the members it may have.
    struct EventShape {
        QString type;
        QStringList members;
    };
    // The refusal of a message without a type, of a type `shapes` does not list (named in their order),
    // or with a member its type does not have; nothing when it is well formed.
    static std::optional<QString> unexpected(const QJsonObject& message, const QList<EventShape>& shapes,
                                             const QString& missingType);
};

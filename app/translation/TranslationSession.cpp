#include "translation/TranslationSession.h"

#include "services/NetworkProblem.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/NetworkThread.h"
#include "support/Scheduler.h"
#include "support/WorkQueue.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

using namespace Qt::StringLiterals;

TranslationSession::TranslationSession(QString direction, MintedSession minted)
    : m_direction(std::move(direction))
    , m_minted(std::move(minted))
    , m_link(std::make_shared<Link>())
    , m_inbox(m_minted.engine, m_direction, m_minted.model, *this) {}

TranslationSession::~TranslationSession() {
    teardown(m_link);
}

QString TranslationSession::refusalOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return L(u"engine_address_invalid");
    if (scheme == u"wss")
        return {};
    const QHostAddress address(url.host());
    const bool loopback = url.host().compare(u"localhost"_s, Qt::CaseInsensitive) == 0 ||
                          (!address.isNull() && address.isLoopback());
    if (scheme == u"ws" && loopback)
        return {};
    return L(u"engine_address_insecure", url.host());
}

void TranslationSession::connect() {
    Log::write(u"ws_connecting", {{u"direction"_s, m_direction}, {u"engine"_s, m_minted.engine}});
    if (const QString refusal = refusalOf(m_minted.wsUrl); !refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    // Qt's client has no handshake time limit of its own.
    const std::weak_ptr<TranslationSession> weak = weak_from_this();
    Scheduler::instance().schedule(std::chrono::seconds(kHandshakeTimeoutSeconds), [weak] {
        if (const auto self = weak.lock(); self && !self->m_opened.load())
            self->fail(L(u"engine_connect_timeout"));
    });
    NetworkThread::post([self = shared_from_this()] { self->open(); });
}

void TranslationSession::open() {
    if (m_closed.load())
        return;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    m_link->socket = socket;
    const std::weak_ptr<TranslationSession> weak = weak_from_this();
    QObject::connect(socket, &QWebSocket::connected, socket, [weak] {
        if (const auto self = weak.lock())
            self->onConnected();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [weak](const QString& text) {
        if (const auto self = weak.lock(); self && !self->m_closed.load())
            self->m_inbox.receiveText(text.toUtf8());
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [weak](const QByteArray& bytes) {
        if (const auto self = weak.lock(); self && !self->m_closed.load())
            self->m_inbox.receiveBinary(bytes);
    });
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), socket,
                     [weak, socket](QAbstractSocket::SocketError error) {
                         if (const auto self = weak.lock())
                             self->fail(NetworkProblem::reported(NetworkProblem::Peer::engine,
                                                                 NetworkProblem::situationOf(error),
                                                                 socket->errorString()));
                     });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [weak] {
        if (const auto self = weak.lock())
            self->onDisconnected();
    });

    auto* ticks = new QTimer(socket);
    QObject::connect(ticks, &QTimer::timeout, socket, [weak] {
        if (const auto self = weak.lock(); self && !self->m_closed.load())
            self->m_inbox.tick();
    });
    ticks->start(kTickMs);

    QNetworkRequest request(m_minted.wsUrl);
    m_inbox.dialect().prepare(request, m_minted.accessToken);
    socket->open(request);
}

void TranslationSession::onConnected() {
    m_opened.store(true);
    if (m_closed.load())
        return;
    Log::write(u"ws_open", {{u"direction"_s, m_direction}, {u"engine"_s, m_minted.engine}});
    // The scheduler belongs to the main thread.
    WorkQueue::main().post([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->awaitReadiness();
    });
    if (m_inbox.dialect().setupOnOpen())
        sendSetup();
}

void TranslationSession::sendSetup() {
    transmit(QJsonDocument(m_minted.setupPayload).toJson(QJsonDocument::Compact));
}

void TranslationSession::awaitReadiness() {
    const std::weak_ptr<TranslationSession> weak = weak_from_this();
    Scheduler::instance().schedule(std::chrono::seconds(kReadyTimeoutSeconds), [weak] {
        if (const auto self = weak.lock(); self && !self->m_ready.load())
            self->fail(L(u"engine_setup_timeout", kReadyTimeoutSeconds));
    });
}

void TranslationSession::onDisconnected() {
    if (m_closed.load())
        return;
    QWebSocket* socket = m_link->socket;
    const int code = socket ? int(socket->closeCode()) : 0;
    const QString reason = socket ? socket->closeReason() : QString();
    Log::write(u"ws_did_close", {{u"direction"_s, m_direction}, {u"code"_s, code}, {u"reason"_s, reason}});
    if (code == QWebSocketProtocol::CloseCodeWrongDatatype) {
        if (!m_failed.exchange(true))
            // The engine's reason is in the log (ws_did_close).
            report([](TranslationSessionDelegate& delegate, TranslationSession* session) {
                delegate.sessionDidFail(session, L(u"engine_setup_refused"));
            });
        close();
        return;
    }
    fail(L(u"engine_closed"));
}

void TranslationSession::send(const QByteArray& pcm) {
    if (!m_ready.load() || m_closed.load() || m_finishing.load())
        return;
    QByteArray message = m_inbox.dialect().audioMessage(pcm, m_minted.inputSampleRate);
    const int sent = m_framesSent.fetch_add(1) + 1;
    if (sent % 200 == 0)
        Log::write(u"audio_sent", {{u"direction"_s, m_direction}, {u"frames"_s, sent}});
    if (NetworkThread::isCurrent()) {
        transmit(message);
        return;
    }
    NetworkThread::post([weak = weak_from_this(), message = std::move(message)] {
        if (const auto self = weak.lock(); self && !self->m_closed.load())
            self->transmit(message);
    });
}

void TranslationSession::transmit(const QByteArray& message) {
    QWebSocket* socket = m_link->socket;
    if (!socket)
        return;
    if (socket->sendTextMessage(QString::fromUtf8(message)) < message.size()) {
        // A write refused without an error of its own is a connection already gone.
        const QAbstractSocket::SocketError error = socket->error();
        fail(NetworkProblem::reported(NetworkProblem::Peer::engine,
                                      error == QAbstractSocket::UnknownSocketError
                                          ? NetworkProblem::Situation::closed
                                          : NetworkProblem::situationOf(error),
                                      socket->errorString()));
        return;
    }
    // Written now rather than on the next turn of the loop: saves a wake-up per chunk of audio.
    socket->flush();
}

void TranslationSession::finish(std::function<void()> done) {
    {
        const std::lock_guard lock(m_doneLock);
        if (m_closed.load()) {
            if (done)
                WorkQueue::main().post(std::move(done));
            return;
        }
        m_done = std::move(done);
    }
    if (m_finishing.exchange(true))
        return;
    // A session that never became ready holds nothing worth waiting for.
    if (!m_ready.load())
        return close();
    Log::write(u"ws_finishing", {{u"direction"_s, m_direction}, {u"engine"_s, m_minted.engine}});
    Scheduler::instance().schedule(std::chrono::seconds(kFinishTimeoutSeconds), [weak = weak_from_this()] {
        if (const auto self = weak.lock(); self && !self->m_closed.load()) {
            Log::write(u"ws_finish_timed_out", {{u"direction"_s, self->m_direction}});
            self->close();
        }
    });
    NetworkThread::post([weak = weak_from_this()] {
        if (const auto self = weak.lock(); self && !self->m_closed.load())
            self->finishNow();
    });
}

void TranslationSession::finishNow() {
    transmit(m_inbox.dialect().finishMessage());
    if (!m_closed.load())
        m_inbox.finishing();
}

void TranslationSession::finished() {
    if (!m_finishing.load())
        return;
    Log::write(u"ws_finished", {{u"direction"_s, m_direction}, {u"engine"_s, m_minted.engine}});
    // Queued behind the reports of everything received before it.
    WorkQueue::main().post([self = shared_from_this()] { self->close(); });
}

void TranslationSession::releaseOutput() {
    NetworkThread::post([self = shared_from_this()] {
        self->m_held = false;
        for (const std::function<void()>& deliver : std::exchange(self->m_heldOutput, {}))
            deliver();
        self->m_heldBytes = 0;
    });
}

void TranslationSession::deliverOrHold(std::function<void()> deliver, qint64 bytes) {
    if (!m_held) {
        deliver();
        return;
    }
    if (m_heldBytes + bytes > kMaxHeldBytes)
        return;
    m_heldBytes += bytes;
    m_heldOutput.push_back(std::move(deliver));
}

void TranslationSession::fail(const QString& reason) {
    if (m_closed.load() || m_failed.exchange(true))
        return;
    Log::write(u"ws_failed",
               {{u"direction"_s, m_direction}, {u"engine"_s, m_minted.engine}, {u"reason"_s, reason}});
    report([reason](TranslationSessionDelegate& delegate, TranslationSession* session) {
        delegate.sessionDidFail(session, reason);
    });
    close();
}

void TranslationSession::close() {
    std::function<void()> done;
    {
        const std::lock_guard lock(m_doneLock);
        if (m_closed.exchange(true))
            return;
        done = std::exchange(m_done, {});
    }
    m_ready.store(false);
    if (done)
        WorkQueue::main().post(std::move(done));
    NetworkThread::post([link = m_link] { teardown(link); });
    Log::write(u"ws_closed", {{u"direction"_s, m_direction},
                              {u"sent"_s, m_framesSent.load()},
                              {u"received"_s, m_inbox.framesReceived()}});
}

void TranslationSession::teardown(const std::shared_ptr<Link>& link) {
    if (!NetworkThread::isCurrent()) {
        NetworkThread::post([link] { teardown(link); });
        return;
    }
    QWebSocket* socket = std::exchange(link->socket, nullptr);
    if (!socket)
        return;
    socket->disconnect();
    socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    socket->deleteLater();
}

void TranslationSession::report(std::function<void(TranslationSessionDelegate&, TranslationSession*)> call) {
    // Always queued, also from the main thread, so a report never re-enters the caller.
    WorkQueue::main().post([self = shared_from_this(), call = std::move(call)] {
        if (const auto delegate = self->delegate())
            call(*delegate, self.get());
    });
}

void TranslationSession::audio(const QByteArray& pcm) {
    deliverOrHold(
        [weak = weak_from_this(), pcm] {
            const auto self = weak.lock();
            if (const auto delegate = self ? self->m_delegate.lock() : nullptr)
                delegate->sessionDidProduceAudio(self.get(), pcm);
        },
        pcm.size());
}

void TranslationSession::ready() {
    m_ready.store(true);
    report([](TranslationSessionDelegate& delegate, TranslationSession* session) {
        delegate.sessionDidBecomeReady(session);
    });
}

void TranslationSession::goAway(std::optional<double> secondsLeft) {
    report([secondsLeft](TranslationSessionDelegate& delegate, TranslationSession* session) {
        delegate.sessionWillGoAway(session, secondsLeft);
    });
}

void TranslationSession::failure(const QString& reason) {
    Log::write(u"engine_error",
               {{u"direction"_s, m_direction}, {u"engine"_s, m_minted.engine}, {u"detail"_s, reason}});
    fail(L(u"engine_error"));
}

void TranslationSession::detected(const QString& language, const QString& speaker) {
    deliverOrHold([this, language, speaker] {
        report([language, speaker](TranslationSessionDelegate& delegate, TranslationSession* session) {
            delegate.sessionDidDetect(session, language, speaker);
        });
    });
}

void TranslationSession::source(const QString& text, bool isFinal) {
    deliverOrHold([this, text, isFinal] {
        report([text, isFinal](TranslationSessionDelegate& delegate, TranslationSession* session) {
            delegate.sessionDidTranscribeSource(session, text, isFinal);
        });
    });
}

void TranslationSession::target(const QString& text, bool isFinal) {
    deliverOrHold([this, text, isFinal] {
        report([text, isFinal](TranslationSessionDelegate& delegate, TranslationSession* session) {
            delegate.sessionDidTranscribeTarget(session, text, isFinal);
        });
    });
}

void TranslationSession::targetSnapshot(const QString& text) {
    deliverOrHold([this, text] {
        report([text](TranslationSessionDelegate& delegate, TranslationSession* session) {
            delegate.sessionDidUpdateTargetSnapshot(session, text);
        });
    });
}

void TranslationSession::interrupted() {
    deliverOrHold([this] {
        if (const auto delegate = m_delegate.lock())
            delegate->sessionWasInterrupted(this);
    });
}

#include "devserver/engine/EngineConnection.h"

#include "common/EngineFamily.h"
#include "common/JsonRead.h"
#include "common/speech/SpeechSynthesizer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString translationPhrase(const QString& language, int number) {
    static const QHash<QString, QString> phrases = {
        {u"en"_s, u"This is translation number %1."_s},
        {u"zh"_s, u"这是第%1句翻译。"_s},
        {u"zh_tw"_s, u"這是第%1句翻譯。"_s},
        {u"ja"_s, u"これは%1番目の翻訳です。"_s},
        {u"ko"_s, u"이것은 %1번째 번역입니다."_s},
        {u"fr"_s, u"Ceci est la traduction numéro %1."_s},
        {u"es"_s, u"Esta es la traducción número %1."_s},
        {u"de"_s, u"Dies ist Übersetzung Nummer %1."_s},
        {u"it"_s, u"Questa è la traduzione numero %1."_s},
        {u"pt"_s, u"Esta é a tradução número %1."_s},
        {u"ru"_s, u"Это перевод номер %1."_s},
        {u"tr"_s, u"Bu %1 numaralı çeviri."_s},
        {u"vi"_s, u"Đây là bản dịch số %1."_s},
    };
    return phrases.value(language, phrases.value(u"en"_s)).arg(number);
}

} // namespace

EngineConnection::EngineConnection(QWebSocket* socket, std::optional<Grant> grant, Faults faults,
                                   QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_dialect(SimulatorDialect::forEngine(engineOf(socket->requestUrl()), grant.value_or(Grant{})))
    , m_faults(std::move(faults))
    , m_grant(std::move(grant))
    , m_record(std::make_shared<Record>())
    , m_segmenter(int(m_grant ? m_grant->inputSampleRate
                              : EngineFamily::of(engineOf(socket->requestUrl())).inputRateHz())) {
    socket->setParent(this);
    m_record->path = socket->requestUrl().path();
    m_record->authorization = socket->request().rawHeader("Authorization");
    connect(socket, &QWebSocket::textMessageReceived, this, &EngineConnection::onText);
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this] { refuse(u"Binary frames are not accepted; send JSON text."_s, {}); });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (!m_record->closeCode)
            m_record->closeCode = int(m_socket->closeCode());
        Q_EMIT finished();
    });

    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_grant || m_grant->engine != engineOf(socket->requestUrl()) || m_grant->expiresAt <= now) {
        QTimer::singleShot(0, this, [this] {
            closeWith(QWebSocketProtocol::CloseCodePolicyViolated, u"invalid credential"_s);
        });
        return;
    }
    m_record->authorized = true;
    if (m_dialect->greets()) {
        // After the handshake completes on the client's side too; a client speaking before the greeting
        // is refused.
        QTimer::singleShot(0, this, [this] {
            m_greeted = true;
            m_dialect->greet(*this);
        });
    }

    const double lifetime = double(now.msecsTo(m_grant->expiresAt)) / 1000.0;
    QTimer::singleShot(std::chrono::milliseconds(qint64(lifetime * 1000)), this,
                       [this] { closeWith(QWebSocketProtocol::CloseCodeGoingAway, u"session expired"_s); });
    if (const std::optional<double> lead = m_dialect->goAwayLead(lifetime)) {
        QTimer::singleShot(std::chrono::milliseconds(qint64((lifetime - *lead) * 1000)), this,
                           [this, lead = *lead] { m_dialect->goAway(lead, *this); });
    }
    if (m_faults.goAwayAfterSeconds) {
        const double after = *m_faults.goAwayAfterSeconds;
        QTimer::singleShot(std::chrono::milliseconds(qint64(after * 1000)), this, [this, lifetime, after] {
            m_dialect->goAway(std::max(lifetime - after, 0.0), *this);
        });
    }
}

EngineConnection::~EngineConnection() = default;

QString EngineConnection::engineOf(const QUrl& url) {
    const QString path = url.path();
    // OpenAI's translation socket has its own address ("Realtime translation" guide).
    if (path == u"/v1/realtime/translations")
        return EngineFamily(EngineFamily::openai).name();
    const QStringView prefix = u"/engine/";
    if (!path.startsWith(prefix))
        return {};
    const std::optional<EngineFamily> family = EngineFamily::fromName(QStringView(path).mid(prefix.size()));
    return family ? family->name() : QString();
}

QString EngineConnection::credentialOf(const QUrl& url, const QByteArray& authorization) {
    if (EngineFamily::of(engineOf(url)) == EngineFamily::gemini)
        return QUrlQuery(url).queryItemValue(u"access_token"_s, QUrl::FullyDecoded);
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(int(qstrlen("Bearer "))));
}

void EngineConnection::onText(const QString& text) {
    const std::optional<QJsonObject> message = JsonRead::parseObject(text.toUtf8());
    if (!message) {
        refuse(u"Invalid JSON payload received: a message must be a JSON object."_s, {});
        return;
    }
    m_record->messages.append(*message);
    if (m_dialect->greets() && !m_greeted) {
        refuse(u"The session is not created yet: wait for session.created."_s, *message);
        return;
    }
    if (m_finished) {
        refuse(u"The session is finishing: nothing more is accepted."_s, *message);
        return;
    }
    const SimulatorDialect::Checked checked = m_dialect->check(*message, m_setupDone);
    if (checked.refusal) {
        refuse(*checked.refusal, *message);
        return;
    }
    if (!m_setupDone) {
        onSetup(*message);
        return;
    }
    if (checked.kind == SimulatorDialect::Checked::Kind::finish) {
        onFinish();
        return;
    }
    if (checked.kind == SimulatorDialect::Checked::Kind::control) {
        m_dialect->acceptControl(*message, *this);
        return;
    }
    ++m_record->audioMessages;
    onAudio(checked.audio);
}

void EngineConnection::refuse(const QString& reason, const QJsonObject& message) {
    m_record->refusals.append(reason);
    m_dialect->refuse(reason, message, int(m_record->refusals.size()), *this);
}

void EngineConnection::onSetup(const QJsonObject& message) {
    if (m_faults.refuseSetup) {
        closeWith(QWebSocketProtocol::CloseCodeWrongDatatype, *m_faults.refuseSetup);
        return;
    }
    m_setupDone = true;
    if (m_faults.stalled)
        return;
    m_record->ready = true;
    m_dialect->acceptSetup(message, *this);
}

void EngineConnection::onAudio(const QByteArray& pcm) {
    if (m_faults.echo) {
        // Digital silence gets no answer, as a real engine answers only speech: the client's buffers drain
        // between sounds, so each sound's delay is what the client adds to it.
        const bool silent = std::all_of(pcm.cbegin(), pcm.cend(), [](char byte) { return byte == 0; });
        if (!m_faults.stalled && !silent)
            m_dialect->sendAudio(SpeechSynthesizer::toOutputRate(pcm, int(m_grant->inputSampleRate)),
                                 u"item_echo"_s, *this);
        return;
    }
    for (const SpeechSegmenter::Segment& segment : m_segmenter.feed(pcm)) {
        if (!m_faults.stalled)
            answer(segment);
    }
}

void EngineConnection::onFinish() {
    m_finished = true;
    if (m_faults.stalled)
        return;
    if (const std::optional<SpeechSegmenter::Segment> last = m_segmenter.flush(); last && !m_faults.echo)
        answer(*last);
    m_record->finished = true;
    m_dialect->finished(*this);
}

void EngineConnection::answer(const SpeechSegmenter::Segment& segment) {
    const int number = ++m_answered;
    ++m_record->segments;
    const QString source = u"Speech segment %1 (%2 s)"_s.arg(number).arg(segment.durationSeconds, 0, 'f', 1);
    const QString target = translationPhrase(m_grant->targetLanguage, number);
    const QByteArray speech = SpeechSynthesizer::speak(target, m_grant->targetLanguage);
    m_dialect->answer(source, target, speech, number, *this);
}

void EngineConnection::sendError(const QString& message) {
    m_dialect->error(message, *this);
}

void EngineConnection::drop() {
    if (m_socket)
        m_socket->abort();
}

void EngineConnection::send(const QJsonObject& message) {
    if (m_socket)
        m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void EngineConnection::closeWith(int code, const QString& reason) {
    if (!m_socket)
        return;
    m_record->closeCode = code;
    m_socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

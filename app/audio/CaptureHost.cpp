#include "audio/CaptureHost.h"

#include "audio/CaptureHostRun.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/NetworkThread.h"
#include "support/Scheduler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The run a posted callback belongs to; filled on the main thread right after the launch, read there only.
using RunSlot = std::shared_ptr<std::weak_ptr<CaptureHostRun>>;

} // namespace

CaptureHost::CaptureHost(HostResolver hostResolver, double startupWarningDelaySeconds)
    : m_hostResolver(hostResolver ? std::move(hostResolver) : HostResolver(&CaptureHost::defaultHelper))
    , m_startupWarningDelaySeconds(startupWarningDelaySeconds) {}

CaptureHost::~CaptureHost() {
    stop();
    // Each run's destructor waits until its child is gone (killed a second after stop() at the latest).
    m_stopped.clear();
}

std::optional<QString> CaptureHost::defaultHelper() {
    const QString path = QCoreApplication::applicationDirPath() + u"/orvanta-audio-host"_s;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return path;
}

void CaptureHost::setOnPCM(std::function<void(const QByteArray&)> callback) {
    std::lock_guard guard(m_pcmLock);
    m_onPCM = std::move(callback);
}

float CaptureHost::peakLevel(const QByteArray& pcm) {
    int peak = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.constData());
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        const auto sample =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return static_cast<float>(peak / 32767.0);
}

qint64 CaptureHost::hostPid() const {
    return m_process ? qint64(m_process->pid()) : 0;
}

std::optional<QString> CaptureHost::start(const QString& target, bool muteOriginal, int sampleRateHz,
                                          int originalLevel) {
    stop();
    const std::optional<QString> program = m_hostResolver();
    if (!program) {
        Log::write(u"capture_host_missing");
        return L(u"capture_host_broken");
    }
    m_eventBuffer.clear();
    QStringList arguments{u"--target"_s, target};
    if (muteOriginal)
        arguments << u"--mute-original"_s;
    if (muteOriginal && originalLevel > 0)
        arguments << u"--original-level"_s << QString::number(originalLevel);
    if (sampleRateHz > 0)
        arguments << u"--rate"_s << QString::number(sampleRateHz);

    auto slot = std::make_shared<std::weak_ptr<CaptureHostRun>>();
    CaptureHostRun::Callbacks callbacks;
    // The audio is read where it is sent.
    callbacks.outputContext = NetworkThread::context();
    // The level is measured here, off the main thread, and posted at most kLevelInterval apart (the
    // loudest chunk of the interval), so the main thread is not woken for every chunk.
    struct LevelWindow {
        float peak = 0;
        bool pending = false;
        std::optional<std::chrono::steady_clock::time_point> lastPost;
    };
    callbacks.standardOutput = [this, slot, window = LevelWindow()](const QByteArray& bytes) mutable {
        {
            std::lock_guard guard(m_pcmLock);
            if (m_onPCM)
                m_onPCM(bytes);
        }
        const float level = peakLevel(bytes);
        window.peak = window.pending ? std::max(window.peak, level) : level;
        window.pending = true;
        const auto now = std::chrono::steady_clock::now();
        if (window.lastPost && now - *window.lastPost < kLevelInterval)
            return;
        window.lastPost = now;
        window.pending = false;
        QMetaObject::invokeMethod(
            this, [this, slot, level = window.peak] { handleLevel(slot->lock(), level); },
            Qt::QueuedConnection);
    };
    callbacks.standardError = [this, slot](const QByteArray& bytes) {
        QMetaObject::invokeMethod(
            this, [this, slot, bytes] { handleStandardError(slot->lock(), bytes); }, Qt::QueuedConnection);
    };
    callbacks.exited = [this, slot] {
        QMetaObject::invokeMethod(
            this, [this, slot] { handleExit(slot->lock()); }, Qt::QueuedConnection);
    };
    if (muteOriginal) {
        // A muting host that ignored SIGTERM and was killed could not put the streams back itself.
        callbacks.killed = [this] {
            QMetaObject::invokeMethod(
                this, [this] { restoreMutedStreams(); }, Qt::QueuedConnection);
        };
    }
    auto launched = CaptureHostRun::launch(*program, arguments, std::move(callbacks));
    if (const QString* error = std::get_if<QString>(&launched)) {
        Log::write(u"capture_host_unlaunchable", {{u"path"_s, *program}, {u"error"_s, *error}});
        return L(u"capture_host_broken");
    }

    m_process = std::get<std::shared_ptr<CaptureHostRun>>(std::move(launched));
    *slot = m_process;
    m_processMutes = muteOriginal;
    m_isRunning = true;
    const auto delay = std::chrono::milliseconds(std::llround(m_startupWarningDelaySeconds * 1000.0));
    m_startupWarning = Scheduler::instance().schedule(delay, [this, slot] {
        m_startupWarning = 0;
        const auto run = slot->lock();
        if (run && run == m_process && m_onWarning)
            m_onWarning(L(u"capture_starting_slow"));
    });
    return std::nullopt;
}

void CaptureHost::stop() {
    cancelStartupWarning();
    reapFinishedRuns();
    if (!m_process) {
        m_isRunning = false;
        return;
    }
    std::shared_ptr<CaptureHostRun> run = std::move(m_process);
    m_process.reset();
    m_isRunning = false;
    run->detach();
    m_stopped.push_back(std::move(run));
}

void CaptureHost::cancelStartupWarning() {
    if (m_startupWarning != 0)
        Scheduler::instance().cancel(m_startupWarning);
    m_startupWarning = 0;
}

void CaptureHost::reapFinishedRuns() {
    std::erase_if(m_stopped, [](const std::shared_ptr<CaptureHostRun>& run) { return run->finished(); });
}

void CaptureHost::handleLevel(const std::shared_ptr<CaptureHostRun>& run, float level) {
    if (!run || run != m_process)
        return;
    cancelStartupWarning();
    m_level = level;
    if (m_onLevel)
        m_onLevel(level);
}

void CaptureHost::handleStandardError(const std::shared_ptr<CaptureHostRun>& run, const QByteArray& bytes) {
    if (!run || run != m_process)
        return;
    m_eventBuffer += bytes;
    for (qsizetype end = m_eventBuffer.indexOf('\n'); end >= 0; end = m_eventBuffer.indexOf('\n')) {
        const QByteArray line = m_eventBuffer.left(end);
        m_eventBuffer.remove(0, end + 1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(line);
        if (decoder.hasError())
            continue;
        if (m_onEvent)
            m_onEvent(text);
        // A callback may have stopped or restarted the capture: the rest of the buffer is not ours then.
        if (run != m_process)
            return;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject() && document.object().value(u"event"_s) == u"warning"_s) {
            cancelStartupWarning();
            if (m_onWarning)
                m_onWarning(L(u"capture_silent"));
            if (run != m_process)
                return;
        }
    }
}

void CaptureHost::handleExit(const std::shared_ptr<CaptureHostRun>& run) {
    if (!run || run != m_process)
        return;
    m_stopped.push_back(std::move(m_process));
    m_process.reset();
    m_isRunning = false;
    if (m_processMutes)
        restoreMutedStreams();
    if (m_onFailure)
        m_onFailure(L(u"capture_failed"));
}

void CaptureHost::restoreMutedStreams() {
    // A host that crashed or was killed while muting left the meeting's streams in its private sink. Any
    // run of the host first sends such streams home; a listing run is the shortest one.
    const std::optional<QString> program = m_hostResolver();
    if (!program)
        return;
    auto launched = CaptureHostRun::launch(*program, {u"--list"_s}, {}, std::chrono::seconds(3));
    if (auto* run = std::get_if<std::shared_ptr<CaptureHostRun>>(&launched)) {
        Log::write(u"capture_restoring_streams", {{u"pid"_s, static_cast<qint64>((*run)->pid())}});
        m_stopped.push_back(std::move(*run));
    }
}

QList<CaptureSource> CaptureHost::parseSources(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QList<CaptureSource> sources;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return {};
        const QJsonObject entry = value.toObject();
        const QJsonValue id = entry.value(u"id"_s);
        const QJsonValue label = entry.value(u"label"_s);
        if (!id.isString() || !label.isString())
            continue;
        const QJsonValue active = entry.value(u"active"_s);
        sources.append(CaptureSource{id.toString(), label.toString(), active.isBool() && active.toBool()});
    }
    return sources;
}

void CaptureHost::requestSources(std::function<void(const QList<CaptureSource>&)> done,
                                 std::chrono::milliseconds timeout) {
    m_listingTimeout = timeout;
    if (!m_listingWaiters.empty()) {
        m_nextListingWaiters.push_back(std::move(done));
        return;
    }
    m_listingWaiters.push_back(std::move(done));
    startListing();
}

void CaptureHost::startListing() {
    const quint64 number = ++m_listingNumber;
    const std::optional<QString> program = m_hostResolver();
    auto output = std::make_shared<QByteArray>();
    CaptureHostRun::Callbacks callbacks;
    // Reader thread; the output is read by the main thread only after the exit was posted.
    callbacks.standardOutput = [output](const QByteArray& bytes) { *output += bytes; };
    callbacks.exited = [this, number, output] {
        QMetaObject::invokeMethod(
            this, [this, number, output] { finishListing(number, *output); }, Qt::QueuedConnection);
    };
    if (program) {
        auto launched = CaptureHostRun::launch(*program, {u"--list"_s}, std::move(callbacks),
                                               std::chrono::milliseconds(0));
        if (auto* run = std::get_if<std::shared_ptr<CaptureHostRun>>(&launched))
            m_listing = std::move(*run);
    }
    if (!m_listing) {
        QMetaObject::invokeMethod(
            this, [this, number] { finishListing(number, {}); }, Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(m_listingTimeout, this, [this, number] { finishListing(number, {}); });
}

void CaptureHost::finishListing(quint64 listing, const QByteArray& output) {
    if (listing != m_listingNumber || m_listingWaiters.empty())
        return;
    // A hung host is killed and reaped by the run's destructor.
    m_listing.reset();
    const QList<CaptureSource> sources = parseSources(output);
    const auto waiters = std::exchange(m_listingWaiters, std::exchange(m_nextListingWaiters, {}));
    if (!m_listingWaiters.empty())
        startListing();
    for (const auto& waiter : waiters)
        waiter(sources);
}

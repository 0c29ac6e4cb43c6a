#include "audio/DeviceStream.h"

#include "audio/AudioServer.h"
#include "support/Log.h"

using namespace Qt::StringLiterals;

DeviceStream::DeviceStream(QByteArray name, QString kind, QObject* parent)
    : QObject(parent)
    , m_kind(std::move(kind))
    , m_stream(AudioServer::context(), name.toStdString(),
               {.lost =
                    [this](const std::string& reason) {
                        post([this, reason](bool) {
                            Log::write(m_kind + u"_lost"_s, {{u"reason"_s, QString::fromStdString(reason)}});
                        });
                    },
                .recovered =
                    [this] {
                        post([this](bool current) {
                            Log::write(m_kind + u"_recovered"_s);
                            if (current)
                                Q_EMIT recovered();
                        });
                    },
                .failed =
                    [this](const PulseStream::Error& reason) {
                        post([this, reason](bool current) {
                            Log::write(m_kind + u"_failed"_s,
                                       {{u"reason"_s, QString::fromStdString(reason.message)}});
                            if (current)
                                Q_EMIT failed(reason.code);
                        });
                    },
                .underrun = [this](std::uint64_t total) { onUnderrun(total); }}) {}

DeviceStream::~DeviceStream() {
    stop();
}

PulseStream::Setup DeviceStream::setupFor(const QByteArray& device, AudioFormat format) {
    return {.device = device.toStdString(), .sampleRateHz = format.sampleRateHz, .channels = format.channels};
}

std::optional<PulseStream::Error> DeviceStream::startPlayback(const QByteArray& device, AudioFormat format,
                                                              bool pinned, PulseStream::RenderFunction render,
                                                              std::function<std::int64_t()> queued) {
    stop();
    m_format = format;
    PulseStream::Setup setup = setupFor(device, format);
    setup.pinned = pinned;
    setup.queued = std::move(queued);
    return m_stream.startPlayback(setup, std::move(render));
}

std::optional<PulseStream::Error> DeviceStream::startRecord(const QByteArray& device, AudioFormat format,
                                                            PulseStream::CaptureFunction capture) {
    stop();
    m_format = format;
    return m_stream.startRecord(setupFor(device, format), std::move(capture));
}

// Every start begins with this stop, so reports of earlier runs are dropped. Not held while starting:
// the start waits, and the loop lock may be taken only once by a waiting thread.
void DeviceStream::stop() {
    PulseContext::Lock lock(m_stream.context());
    if (m_underruns != m_underrunsLogged)
        logUnderruns(m_underruns);
    m_underruns = 0;
    m_underrunsLogged = 0;
    ++m_run;
    m_stream.stop();
}

void DeviceStream::onUnderrun(std::uint64_t total) {
    m_underruns = total;
    // A starved stream can underrun every few milliseconds; the log wants the count, not each one.
    if (std::chrono::steady_clock::now() - m_underrunLoggedAt >= std::chrono::seconds(1))
        logUnderruns(total);
}

void DeviceStream::logUnderruns(std::uint64_t total) {
    m_underrunsLogged = total;
    m_underrunLoggedAt = std::chrono::steady_clock::now();
    post([this, total](bool) { Log::write(m_kind + u"_underrun"_s, {{u"count"_s, qulonglong(total)}}); });
}

void DeviceStream::post(std::function<void(bool current)> report) {
    // Loop thread, lock held: m_run is stable here.
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        this, [this, run, report = std::move(report)] { report(run == m_run); }, Qt::QueuedConnection);
}

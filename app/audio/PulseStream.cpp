#include "audio/PulseStream.h"

#include <algorithm>
#include <pulse/error.h>

using namespace Qt::StringLiterals;

PulseStream::PulseStream(QByteArray name, QObject* parent)
    : QObject(parent)
    , m_pulse(PulseContext::shared())
    , m_name(std::move(name)) {}

PulseStream::~PulseStream() {
    stop();
}

std::optional<PulseStream::Error> PulseStream::startPlayback(const QByteArray& device, AudioFormat format,
                                                             bool pinned, RenderFunction render) {
    stop();
    m_render = std::move(render);
    m_capture = nullptr;
    return connect(PA_STREAM_PLAYBACK, device, format, pinned);
}

std::optional<PulseStream::Error> PulseStream::startRecord(const QByteArray& device, AudioFormat format,
                                                           CaptureFunction capture) {
    stop();
    m_render = nullptr;
    m_capture = std::move(capture);
    return connect(PA_STREAM_RECORD, device, format, false);
}

std::optional<PulseStream::Error> PulseStream::connect(pa_stream_direction_t direction,
                                                       const QByteArray& device, AudioFormat format,
                                                       bool pinned) {
    if (!format.isValid() || format.channels > PA_CHANNELS_MAX)
        return Error{PA_ERR_INVALID, PulseContext::errorText(PA_ERR_INVALID)};
    PulseContext::Lock lock(m_pulse);
    QString serverError;
    pa_context* context = m_pulse.readyContext(&serverError);
    if (!context)
        return Error{PA_ERR_CONNECTIONREFUSED, serverError};

    m_format = format;
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, format.sampleRateHz, quint8(format.channels)};
    pa_channel_map map;
    pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    m_stream = pa_stream_new(context, m_name.constData(), &sampleFormat, &map);
    if (!m_stream) {
        const int code = pa_context_errno(context);
        return Error{code, PulseContext::errorText(code)};
    }
    ++m_generation;
    pa_stream_set_state_callback(m_stream, onState, this);

    // Unset, the server buffers about 2 s; speech on a call wants tens of milliseconds.
    const pa_usec_t fragmentUs = pa_usec_t(kFragmentMs) * 1000;
    pa_buffer_attr attributes;
    attributes.maxlength = quint32(-1);
    attributes.prebuf = quint32(-1);
    attributes.tlength = quint32(pa_usec_to_bytes(pa_usec_t(kPlaybackTargetMs) * 1000, &sampleFormat));
    attributes.minreq = quint32(pa_usec_to_bytes(fragmentUs / 2, &sampleFormat));
    attributes.fragsize = quint32(pa_usec_to_bytes(fragmentUs, &sampleFormat));
    int flags = PA_STREAM_ADJUST_LATENCY;
    if (pinned)
        flags |= PA_STREAM_DONT_MOVE;
    const char* deviceName = device.isEmpty() ? nullptr : device.constData();
    int result = 0;
    if (direction == PA_STREAM_PLAYBACK) {
        pa_stream_set_write_callback(m_stream, onWrite, this);
        result = pa_stream_connect_playback(m_stream, deviceName, &attributes, pa_stream_flags_t(flags),
                                            nullptr, nullptr);
    } else {
        pa_stream_set_read_callback(m_stream, onRead, this);
        result = pa_stream_connect_record(m_stream, deviceName, &attributes, pa_stream_flags_t(flags));
    }
    if (result < 0) {
        const int code = pa_context_errno(context);
        release();
        return Error{code, PulseContext::errorText(code)};
    }
    pa_stream* stream = m_stream;
    const bool settled = m_pulse.waitUntil(
        [stream] { return pa_stream_get_state(stream) != PA_STREAM_CREATING; }, kStartTimeout);
    if (!settled || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        const int code = settled ? pa_context_errno(context) : int(PA_ERR_TIMEOUT);
        release();
        return Error{code, PulseContext::errorText(code)};
    }
    m_running = true;
    return std::nullopt;
}

void PulseStream::stop() {
    PulseContext::Lock lock(m_pulse);
    release();
}

void PulseStream::release() {
    if (!m_stream)
        return;
    // Callbacks are cut first, so none runs on a stream being torn down or reaches a dead owner.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_running = false;
    ++m_generation;
}

void PulseStream::onState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    self->m_pulse.signal();
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (PA_STREAM_IS_GOOD(state) || !self->m_running)
        return;
    // Lost while running. The owner's thread tears the stream down; the loop thread only reports.
    const int code = pa_context_errno(pa_stream_get_context(stream));
    const QString reason = code ? PulseContext::errorText(code) : PulseContext::errorText(PA_ERR_KILLED);
    const quint64 generation = self->m_generation;
    self->m_running = false;
    QMetaObject::invokeMethod(
        self,
        [self, generation, reason] {
            {
                PulseContext::Lock lock(self->m_pulse);
                if (generation != self->m_generation)
                    return;
                self->release();
            }
            Q_EMIT self->failed(reason);
        },
        Qt::QueuedConnection);
}

void PulseStream::onWrite(pa_stream* stream, size_t bytes, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    const size_t frameBytes = size_t(self->m_format.channels) * sizeof(float);
    while (bytes >= frameBytes) {
        size_t chunk = std::min(bytes, size_t(kMaxRenderFrames) * frameBytes);
        void* data = nullptr;
        if (pa_stream_begin_write(stream, &data, &chunk) < 0 || !data)
            return;
        const qint64 frames = qint64(chunk / frameBytes);
        if (frames == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        self->m_render(static_cast<float*>(data), frames);
        if (pa_stream_write(stream, data, size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size_t(frames) * frameBytes;
    }
}

void PulseStream::onRead(pa_stream* stream, size_t, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    const size_t frameBytes = size_t(self->m_format.channels) * sizeof(float);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0)
            return;
        if (bytes == 0)
            return;
        // A hole (data null) carries no samples; it is only dropped.
        if (data && self->m_capture)
            self->m_capture(static_cast<const float*>(data), qint64(bytes / frameBytes));
        pa_stream_drop(stream);
    }
}

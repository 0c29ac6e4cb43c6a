#pragma once

#include "audio-host/CaptureBackend.h"
#include "audio-host/CaptureSinkJournal.h"
#include "audio-host/PulseControl.h"
#include "audio-host/StreamMixer.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Capture through the PulseAudio client API (PulseAudio itself or PipeWire's pipewire-pulse).
// Without muting, each selected stream gets a per-stream monitor record stream and the host mixes them.
// With muting, the selected streams are moved into a private null sink whose monitor is recorded; they
// go back to the sinks they came from at stop(). Streams that appear or end later are followed through
// the server's subscription events.
// Threads: the public members run on the main thread and take the loop lock; everything named on...()
// and handle...() runs with the lock held (on the loop thread, or on the main thread inside start()).
// The consumer and the lost handler run on the loop thread.
// A lost server stops everything until recover() connects again and starts over with the same selection.
// The record streams stay raw libpulse streams: they are opened from subscription events on the loop
// thread, where no start-up can be waited for.
class PulseCaptureBackend final : public CaptureBackend {
public:
    static constexpr int kSampleRateHz = 48000;
    // Each record stream asks for 10 ms fragments; without this a null sink renders in ~2 s blocks.
    static constexpr std::uint32_t kFragmentFrames = 480;

    PulseCaptureBackend();
    ~PulseCaptureBackend() override;

    bool open() override;
    std::vector<pid_t> processesWithAudio(const std::vector<pid_t>& pids) override;
    Result prepare(const CaptureSelection& selection, bool muteOriginal) override;
    int sampleRateHz() const override { return kSampleRateHz; }
    // Before prepare(): with muting, the taken streams still play at `percent` through a loopback to the
    // sink the last one taken came from (0: none).
    void setOriginalLevel(int percent) { m_originalLevel = percent; }
    Result start(Consumer consumer, LostHandler lost) override;
    Result recover(std::chrono::milliseconds timeout) override;
    void stop() override;

private:
    struct Tracked {
        std::uint32_t sink = PA_INVALID_INDEX;
        std::string originSink; // where a moved stream goes back to
        bool moving = false;    // a move into the capture sink is on its way
        bool moved = false;
        int moveAttempts = 0;
        // Monitors that ended before they ever ran. One that ran and ended was ended by a move (the server
        // ends a per-stream monitor when its stream changes sinks): not a failure.
        int monitorFailures = 0;
        bool monitorRunning = false;
        pa_stream* monitor = nullptr;
    };

    static void onSubscription(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                               void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    static void onStreamState(pa_stream* stream, void* self);

    Result prepareLocked();
    Result startLocked();
    void closeAllRecords();
    void releaseClosed();
    void handleSinkInput(PulseSinkInput input);
    void handleSink(const PulseSink& sink);
    void requestSinkInput(std::uint32_t index);
    void forget(std::uint32_t sinkInput);
    void moveIn(std::uint32_t sinkInput, Tracked& tracked);
    // The loopback plays on m_originalSink, once both are known.
    void followOriginal();
    void attachMonitor(std::uint32_t sinkInput, Tracked& tracked);
    pa_stream* openRecord(const std::string& device, std::uint32_t monitoredSinkInput,
                          const pa_channel_map& channels);
    void closeRecord(pa_stream* stream);
    void saveJournal();
    void mix();
    std::string sinkName(std::uint32_t index) const;

    std::optional<CaptureSelection> m_selection;
    bool m_mute = false;
    bool m_started = false;
    bool m_stopped = false;
    Consumer m_consumer;
    LostHandler m_lost;

    std::string m_captureSinkName;
    std::uint32_t m_captureSink = PA_INVALID_INDEX;
    std::uint32_t m_captureModule = PA_INVALID_INDEX;
    int m_originalLevel = 0;
    std::uint32_t m_loopbackModule = PA_INVALID_INDEX;
    // Loopback streams already set to the level: later changes are the application's.
    std::set<std::uint32_t> m_leveledLoopbacks;
    std::uint32_t m_loopbackInput = PA_INVALID_INDEX;
    // Where the original is heard: the sink the last stream taken in played on. One loopback serves all
    // the taken streams, so with streams from several sinks the latest one's wins.
    std::string m_originalSink;
    // Where the loopback was last sent; it is sent once per change, so a user who moves it keeps it there.
    std::string m_loopbackSentTo;
    std::unique_ptr<CaptureSinkJournal> m_journal;

    std::map<std::uint32_t, PulseSink> m_sinks;
    std::map<std::uint32_t, pid_t> m_clientPids;
    std::map<std::uint32_t, Tracked> m_tracked;
    // Streams the selection does not take, with the process they were judged by.
    std::map<std::uint32_t, pid_t> m_passedOver;
    std::vector<pa_stream*> m_open;   // every connected record stream, each also a stream of m_mixer
    std::vector<pa_stream*> m_closed; // released later: a stream is not freed inside its own callback
    // Two fragments: PipeWire hands two streams of one sink to us up to a fragment apart, and a stream a
    // fragment late is no stalled stream.
    StreamMixer m_mixer{std::chrono::milliseconds(2 * 1000 * kFragmentFrames / kSampleRateHz)};

    // Last, so destroyed first: its loop thread stops before any state its callbacks touch goes away.
    PulseContext m_context{PulseControl::hostIdentity()};
    PulseControl m_control{m_context};
    int m_observer = -1;
};

#pragma once

#include "audio-host/CaptureSelection.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <sys/types.h>
#include <vector>

// The platform side of a capture: finds the audio of a set of processes and delivers it as mono float
// frames. Called on the main thread; the consumer runs on the back end's own audio thread and must not
// block.
class CaptureBackend {
public:
    enum class Result { Ok, ActivationFailed, InitializeFailed };
    using Consumer = std::function<void(const float* samples, std::size_t count)>;
    using LostHandler = std::function<void()>;

    virtual ~CaptureBackend() = default;

    // Connects to the sound server and clears what killed hosts left behind; false when unreachable.
    virtual bool open() = 0;
    // The processes among `pids` that the sound server knows as audio clients, in the order given.
    virtual std::vector<pid_t> processesWithAudio(const std::vector<pid_t>& pids) = 0;
    // Prepares the capture of `selection` (private sink, routes); nothing is delivered yet.
    virtual Result prepare(const CaptureSelection& selection, bool muteOriginal) = 0;
    virtual int sampleRateHz() const = 0;
    // Starts delivering frames to `consumer`, and keeps following the selection's streams. `lost` runs on
    // the back end's thread when the sound server goes away; it only hands off (to recover()).
    virtual Result start(Consumer consumer, LostHandler lost) = 0;
    // After a loss: reconnects (one attempt, bounded by `timeout`), prepares the same selection again and
    // picks up its streams, which the server now knows under new indices. Main thread.
    virtual Result recover(std::chrono::milliseconds timeout) = 0;
    // Stops delivery (returning only after a running consumer call has finished), sends every moved
    // stream back where it came from and removes what prepare() created. Idempotent; works after a
    // partial start.
    virtual void stop() = 0;
};

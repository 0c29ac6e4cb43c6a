#pragma once

#include "translation/CaptureFeed.h"

#include <QString>

class CaptureHost;

// The translator's meeting audio from the capture host, and how the user still hears the original meeting:
// untouched, muted, or at a level. The level is applied to the captured streams' own playback (the host
// takes them into its private sink and plays them on through a loopback at that level), so what is
// translated is never quieter; a stop gives the streams back untouched.
//
// Threads: main thread, except that the PCM handler runs on the network thread.
class CaptureHostFeed final : public CaptureFeed {
public:
    static constexpr int kUntouchedLevel = 100;

    explicit CaptureHostFeed(CaptureHost& host);

    void setOnPcm(std::function<void(const QByteArray&)> handler) override;
    // The original is heard as the last setOriginal() said.
    std::optional<QString> start(const QString& target, double sampleRateHz) override;
    void stop() override;

    // `muted` (the user's mute of the original) wins over `levelPercent`. A running capture follows at once:
    // its loopback's level is set, or, where the loopback cannot carry the change (to or from untouched or
    // silent), the capture host starts again; the sessions go on. The failure of that start, or nothing.
    std::optional<QString> setOriginal(bool muted, int levelPercent);

private:
    // The level the user hears, 0 (silent) to kUntouchedLevel.
    int heardLevel() const { return m_muted ? 0 : m_level; }
    std::optional<QString> launch();

    CaptureHost& m_host;
    bool m_muted = false;
    int m_level = kUntouchedLevel;
    // The running capture, as started.
    bool m_running = false;
    QString m_target;
    double m_sampleRateHz = 0;
    int m_launchedLevel = kUntouchedLevel;
};

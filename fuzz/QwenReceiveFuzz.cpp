#include "translation/SessionInbox.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// Every report must be well-formed; anything else in the frame is dropped.
class CheckingSink final : public SessionInbox::Sink {
public:
    void audio(const QByteArray& pcm) override {
        if (pcm.isEmpty())
            __builtin_trap();
    }
    void ready() override {}
    void goAway(std::optional<double> secondsLeft) override {
        if (secondsLeft && !std::isfinite(*secondsLeft))
            __builtin_trap();
    }
    void failure(const QString& reason) override {
        if (!reason.startsWith(u"Qwen: "_s))
            __builtin_trap();
    }
    void source(const QString&, bool) override {}
    void target(const QString&, bool) override {}
    void targetSnapshot(const QString&) override {}
};

} // namespace

// One input is a sequence of frames separated by newlines, received by one qwen session as text
// frames, then all of it once more as a single binary frame.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckingSink sink;
    double now = 0;
    SessionInbox inbox(u"qwen"_s, u"inbound"_s, u"fuzz"_s, sink, [&now] { return now += 0.7; });
    for (const QByteArray& frame : input.split('\n'))
        inbox.receiveText(frame);
    inbox.receiveBinary(input);
    return 0;
}

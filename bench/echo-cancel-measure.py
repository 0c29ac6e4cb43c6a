#!/usr/bin/env python3
"""Two-way on speakers, measured on the whole program (tests/whole/whole_program.py): the speakers' monitor
is fed back into the test microphone through sox (a delay, a gain and a room's reverberation), as a
laptop's microphone hears its own speakers. The engine simulator echoes every uploaded chunk at once, so
what the outbound session received comes out of the virtual microphone and is recorded there.

Cases per sound server, each a fresh run, with "Headphones" (no canceller) and "Speakers" (canceller):
  meeting      the meeting's voice alone on the speakers (translation volume 0)
  translation  the translated voice alone (the original muted; the inbound engine echoes the meeting)
  double talk  the user speaks into the microphone while the meeting and its translation play
  voice        the user alone, on headphones and without feedback: the user's own level
  bursts       tone bursts into the microphone, nothing played: the delay the canceller adds
Printed: echo return loss enhancement (dB) of the meeting's and of the translated voice once the
speakers played for 2 s (what the outbound session received, for what the speakers played over the same
time, on headphones against on speakers), the user's level while
talking over the meeting against alone, the delay the canceller adds to the microphone's path, the
feedback loop's measured delay, Orvanta's and the sound server's CPU (% of one core) per case, whether the
canceller's stream was there while on speakers and gone after quitting, and what Orvanta's canceller
reported of itself in its event log every few seconds (its ERLE, the echo's delay it estimates).
--canceller server runs the speakers cases with the sound server's module-echo-cancel instead.

Usage: bench/echo-cancel-measure.py [--build-dir DIR] [--servers pulseaudio,pipewire] [--seconds N]
                                    [--loop-latency-ms N] [--loop-delay-ms N] [--gain-db N] [--reverb N]
                                    [--canceller app|server]
Build RelWithDebInfo (see bench/whole-program-measure.py); a sanitizer build's CPU figures mean little.
"""
import argparse
import array
import importlib.util
import json
import math
import os
import random
import signal
import subprocess
import sys
import threading
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "whole"))
from whole_program import MICROPHONE, MICROPHONE_INPUT, SPEAKERS, VIRTUAL_SINK, WholeProgram, speech_meeting, tone_bursts, write_wav  # noqa: E402

# libpulse's simple API and burst pairing, from the whole-program benchmark.
_loader = importlib.util.spec_from_file_location(
    "whole_program_measure", os.path.join(os.path.dirname(os.path.abspath(__file__)), "whole-program-measure.py"))
measured = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(measured)

RATE = 16000
ADAPTATION_S = 2.0


def user_speech(folder, seconds):
    """The user's sentences, in a file of their own."""
    return speech_meeting(folder, seconds, gap=1.5, name="user.wav")


def bursts_in_noise(folder, seconds):
    """Tone bursts over faint noise: the uplink never sends digital silence, with or without the
    canceller (whose output is never all zeros), so the echoing engine answers both alike and the
    virtual microphone's buffer behaves the same."""
    path = tone_bursts(folder, int(seconds), rate=48000, lead=0.5, period=1.0)
    with wave.open(path) as w:
        samples = array.array("h", w.readframes(w.getnframes()))
    noise = random.Random(5)
    for i in range(len(samples)):
        samples[i] = max(-32768, min(32767, samples[i] + int(noise.gauss(0, 60))))
    return write_wav(path, samples, 48000)


def power(samples, start=0, end=None):
    part = samples[start:end]
    return sum(s * s for s in part) / max(1, len(part))


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2] if ordered else float("nan")


def feedback_loop(run, args):
    """Speakers' monitor → sox (gain, room reverberation) → the test microphone (relay() in a process of
    its own)."""
    return run.spawn("feedback", [sys.executable, os.path.abspath(__file__), "--relay", "--loop-latency-ms",
                                  str(args.loop_latency_ms), "--loop-delay-ms", str(args.loop_delay_ms),
                                  "--gain-db", str(args.gain_db), "--reverb", str(args.reverb)], env=dict(run.env))


def relay(args):
    """The feedback loop, a fixed delay as a room's: records the speakers' monitor in 5 ms blocks, runs it
    through unbuffered sox (gain, a delay of --loop-delay-ms, reverberation) and plays it into the test
    microphone with --loop-latency-ms queued. Only what piles up while the streams start is dropped; after
    that nothing is, since every drop would move the echo and make the canceller adapt anew (no room does
    that). Should the relay fall behind (a loaded machine), the playback waits to refill and the loop
    grows by the gap; with no prebuffer at all the loop could not be measured (no burst paired) on
    either server.
    loop_delay_ms() measures the whole loop."""
    import ctypes
    simple = measured.pulse_simple()
    block = measured.BLOCK * 2
    playback_bytes = measured.RATE * args.loop_latency_ms // 1000 * 2
    playback = measured.open_stream(simple, 1, MICROPHONE, "feedback-play",
                                    measured.BufferAttr(0xFFFFFFFF, playback_bytes, playback_bytes, block, 0xFFFFFFFF))
    record = measured.open_stream(simple, 2, SPEAKERS + ".monitor", "feedback-record",
                                  measured.BufferAttr(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, block))
    raw_format = ["-t", "raw", "-r", str(measured.RATE), "-e", "signed", "-b", "16", "-c", "1"]
    sox = subprocess.Popen(["stdbuf", "-i0", "-o0", "sox", "-q", "--buffer", "256", "--input-buffer", "256",
                            *raw_format, "-", *raw_format, "-", "gain", str(args.gain_db), "delay",
                            "%.3f" % (args.loop_delay_ms / 1000), "reverb", str(args.reverb), "50", "60", "100",
                            "0"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)

    def play():
        error = ctypes.c_int(0)
        while True:
            data = os.read(sox.stdout.fileno(), block)
            if not data:
                return
            simple.pa_simple_write(playback, data, len(data), ctypes.byref(error))

    threading.Thread(target=play, daemon=True).start()
    error = ctypes.c_int(0)
    buffer = ctypes.create_string_buffer(block)
    settled = False
    while simple.pa_simple_read(record, buffer, block, ctypes.byref(error)) >= 0:
        # What the recording held when it started would add to the loop's delay for good.
        settled = settled or simple.pa_simple_get_latency(record, ctypes.byref(error)) / 1000 <= 10
        if settled:
            sox.stdin.write(buffer.raw)


def loop_delay_ms(run):
    """Tone bursts on the speakers, found in recordings of their monitor and of the microphone sink's
    monitor started together (each file begins when its stream does, within a millisecond or two)."""
    for name, source in (("loop_speakers", SPEAKERS + ".monitor"), ("loop_microphone", MICROPHONE + ".monitor")):
        run.start_recorder(name, source, rate=RATE, extra=("--latency-msec=5",))
    time.sleep(0.5)
    subprocess.run(["paplay", "-d", SPEAKERS, tone_bursts(run.dir, 4, rate=RATE, lead=0.3, period=0.5)],
                   env=run.env, check=True)
    time.sleep(0.5)
    for name in ("loop_speakers", "loop_microphone"):
        run._stop("recorder:" + name, signal.SIGINT)
    played, heard = run.recording("loop_speakers").onsets(0.05), run.recording("loop_microphone").onsets(0.02)
    return median(measured.pair(played, heard, window=0.3))


# The sound server's own canceller (WebRTC's, as Orvanta's) with its other processing off, as Orvanta
# runs it: its argument names differ between PulseAudio and pipewire-pulse.
SERVER_CANCELLER_ARGS = {
    "pulseaudio": "analog_gain_control=0 digital_gain_control=0 noise_suppression=0 high_pass_filter=0 "
                  "extended_filter=1",
    "pipewire": "webrtc.gain_control=false webrtc.noise_suppression=false webrtc.high_pass_filter=false "
                "webrtc.extended_filter=true",
}


def server_canceller(run, server):
    """module-echo-cancel between the test microphone and the speakers, made the default input and output."""
    run.pactl("load-module", "module-echo-cancel", "aec_method=webrtc", "source_name=orvanta_bench_aec_source",
              "sink_name=orvanta_bench_aec_sink", "source_master=" + MICROPHONE_INPUT, "sink_master=" + SPEAKERS,
              'aec_args="%s"' % SERVER_CANCELLER_ARGS[server])
    run.pactl("set-default-sink", "orvanta_bench_aec_sink")
    run.pactl("set-default-source", "orvanta_bench_aec_source")


def sound_server_cpu_seconds(run):
    """CPU time of the sound server's processes (PulseAudio, or PipeWire, pipewire-pulse and WirePlumber)."""
    total = 0.0
    for name in ("pulse", "pipewire", "pipewire-pulse", "wireplumber"):
        try:
            with open(os.path.join(run.services_dir, name + ".pid")) as f:
                total += measured.cpu_seconds(int(f.read()))
        except (OSError, ValueError):
            pass
    return total


class Case:
    """One run of the whole program two-way; what the outbound session received ("outbound"), the
    microphone and the speakers are recorded at 16 kHz over `seconds`."""

    def __init__(self, args, server, speakers, meeting=True, translation=True, user=None, feedback=True):
        # With the sound server's canceller, Orvanta is told "Headphones" and records from and plays to
        # the canceller's devices, the defaults.
        server_cancels = speakers and args.canceller == "server"
        settings = {"output_on_speakers/default": speakers and not server_cancels, "translation_volume": 1.0 if translation else 0.0,
                    "mute_original": not meeting}
        with WholeProgram(args.build_dir, sound_server=server, settings=settings) as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            run.sign_in()
            run.install_virtual_device()
            run.engine("echo", {"echo": True})
            self.loop_ms = None
            if feedback:
                feedback_loop(run, args)
                # PulseAudio's loop reads long for a second or so after the streams start.
                time.sleep(2.0)
                self.loop_ms = loop_delay_ms(run)
            if server_cancels:
                server_canceller(run, server)
            quiet = not meeting and not translation
            wav = (write_wav(os.path.join(run.dir, "quiet.wav"), array.array("h", [0] * RATE * int(args.seconds + 40)),
                             RATE) if quiet else speech_meeting(run.dir, args.seconds + 40))
            player = run.start_meeting(wav)
            run.start_orvanta(listen_to=player.pid, two_way=True)
            measured.wait_connected(run, 2)
            for name, source in (("outbound", VIRTUAL_SINK + ".monitor"), ("microphone", MICROPHONE + ".monitor"),
                                 ("speakers", SPEAKERS + ".monitor")):
                run.start_recorder(name, source, rate=RATE, extra=("--latency-msec=5",))
            if user:
                run.start_meeting(user(run.dir, args.seconds + 20), device=MICROPHONE, name="user")
            time.sleep(0.5)
            pid = run.pid("orvanta")
            cpu0, wall0, server0 = measured.cpu_seconds(pid), time.monotonic(), sound_server_cpu_seconds(run)
            time.sleep(args.seconds)
            wall = time.monotonic() - wall0
            self.cpu = (measured.cpu_seconds(pid) - cpu0) / wall * 100.0
            self.server_cpu = (sound_server_cpu_seconds(run) - server0) / wall * 100.0
            self.cancelling = server_cancels or "Orvanta echo reference" in run.pactl("list", "source-outputs")
            run.stop()
            self.left_behind = "Orvanta echo reference" in run.pactl("list", "source-outputs")
            self.recordings = {name: run.recording(name) for name in ("outbound", "microphone", "speakers")}
            self.states = run.events("echo_cancelling_state") + run.events("echo_cancelling_ended")

    def start(self):
        """Once the canceller had ADAPTATION_S of sound on the speakers (the translation's first turn
        comes some seconds in)."""
        played = self.recordings["speakers"].onsets(0.02)
        return int(((played[0] if played else 0.0) + ADAPTATION_S) * RATE)

    def outbound_power(self):
        return power(self.recordings["outbound"].samples, self.start())

    def echo_return(self):
        """What the outbound session received against what the speakers played over the same time: runs
        whose turns come at other moments compare alike."""
        return self.outbound_power() / max(1e-9, power(self.recordings["speakers"].samples, self.start()))

    def through(self):
        """What the outbound session received against what the microphone recorded, in the same run."""
        return self.outbound_power() / max(1e-9, power(self.recordings["microphone"].samples, self.start()))

    def path_ms(self):
        """Microphone to outbound, per tone burst."""
        microphone, outbound = self.recordings["microphone"].onsets(0.05), self.recordings["outbound"].onsets(0.02)
        return median(measured.pair(microphone, outbound, window=0.5))


def decibels(ratio):
    return 10 * math.log10(ratio) if ratio > 0 else float("inf")


def measure(args, server):
    f = {"cpu": {}, "server_cpu": {}, "cancelling": True, "left_behind": False, "loop_ms": [], "states": {}}

    def case(name, *arguments, **options):
        result = Case(args, server, *arguments, **options)
        f["cpu"][name] = result.cpu
        f["server_cpu"][name] = result.server_cpu
        if arguments[0]:
            f["cancelling"] &= result.cancelling
        f["left_behind"] |= result.left_behind
        if result.loop_ms is not None:
            f["loop_ms"].append(result.loop_ms)
        if result.states:
            f["states"][name] = [(int(s["erle_db"]), int(s["delay_ms"]), int(s["delay_spread_ms"]),
                                  float(s["poor_delays"]), int(s["without_reference"])) for s in result.states]
        return result

    for name, meeting, translation in (("meeting", True, False), ("translation", False, True)):
        off = case(name + " headphones", False, meeting, translation)
        on = case(name + " speakers", True, meeting, translation)
        f[name] = decibels(off.echo_return() / max(1e-12, on.echo_return()))
        # The same from within each run (the microphone's recording against the outbound's), the path's own
        # gain taken from the headphones run: no two runs' turns need to line up.
        f[name + "_within"] = decibels(off.through() / max(1e-12, on.through()))
    talk = case("double talk speakers", True, user=user_speech)
    alone = case("voice headphones", False, meeting=False, translation=False, user=user_speech, feedback=False)
    f["voice"] = decibels(talk.outbound_power() / max(1e-9, alone.outbound_power()))
    f["path_on"] = case("bursts speakers", True, meeting=False, translation=False, user=bursts_in_noise).path_ms()
    f["path_off"] = case("bursts headphones", False, meeting=False, translation=False, user=bursts_in_noise,
                         feedback=False).path_ms()
    return f


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=None)
    parser.add_argument("--servers", default="pulseaudio,pipewire")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--loop-latency-ms", type=int, default=20, help="the feedback's playback buffer")
    parser.add_argument("--loop-delay-ms", type=int, default=25,
                        help="delay sox adds to the feedback, on top of the streams' own")
    parser.add_argument("--gain-db", type=float, default=-6.0)
    parser.add_argument("--reverb", type=float, default=50.0, help="sox reverberance, %%")
    parser.add_argument("--canceller", choices=("app", "server"), default="app",
                        help="on speakers, Orvanta's canceller or the sound server's module-echo-cancel")
    parser.add_argument("--relay", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.relay:
        return relay(args)
    for server in args.servers.split(","):
        f = measure(args, server)
        print("== %s, %s canceller: feedback delay %.0f ms (median over runs), gain %.0f dB, sox reverberance %.0f %%"
              % (server, args.canceller, median(f["loop_ms"]), args.gain_db, args.reverb))
        print("  echo return loss enhancement after %.0f s: meeting %.1f dB, translation %.1f dB; against the "
              "microphone in the same run: meeting %.1f dB, translation %.1f dB"
              % (ADAPTATION_S, f["meeting"], f["translation"], f["meeting_within"], f["translation_within"]))
        print("  user's voice talking over the meeting, against alone on headphones: %+.1f dB" % f["voice"])
        print("  microphone to outbound: %.0f ms with the canceller, %.0f ms without (added %+.0f ms)"
              % (f["path_on"], f["path_off"], f["path_on"] - f["path_off"]))
        print("  Orvanta CPU, % of one core: " + ", ".join("%s %.1f" % item for item in f["cpu"].items()))
        print("  sound server CPU, % of one core: " + ", ".join("%s %.1f" % item for item in f["server_cpu"].items()))
        print("  echo reference stream seen in every speakers run: %s; left after quitting: %s"
              % (f["cancelling"], f["left_behind"]))
        print("  feedback delay per run, ms: " + ", ".join("%.0f" % ms for ms in f["loop_ms"]))
        # The canceller's own view every few seconds: ERLE dB, the echo's delay it estimates (ms, median
        # and spread over a second), the share of unsteady estimates, blocks without the speakers' signal.
        for name, states in f["states"].items():
            print("  canceller in %s: " % name + ", ".join("%d dB %d±%d ms poor %.2f no-ref %d" % state
                                                            for state in states))
        print("JSON " + json.dumps({"server": server, "canceller": args.canceller, **f}))


if __name__ == "__main__":
    main()

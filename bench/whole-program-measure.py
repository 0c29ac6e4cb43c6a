#!/usr/bin/env python3
"""The real programs as a user runs them (tests/whole/whole_program.py: private sound server, Xvfb, the
development backend, a signed-in account), measured side by side in one run.

CPU: a paplay "meeting" (spoken Spanish) at 200 ms and at 10 ms latency, Orvanta listening to it, then
two-way with the virtual device and speech into the test microphone. Printed per case: CPU % of one core
of Orvanta, of its capture host, and of `parec --monitor-stream` on the meeting's own stream (the floor:
the least any reader of that stream costs), Orvanta's resident memory (now and peak), and per busy thread of
each of the three its CPU % and context switches per second (they are wake-up bound: each costs tens of
microseconds on a virtual machine).

Latency (--latency): the engine simulator echoes every uploaded chunk at once, so the engine adds nothing.
Inbound: a player process writes short tone bursts into a separate "meeting" sink and reports when each
one plays; a recorder on the headphones' monitor timestamps the echo's onset. Outbound: the same into the
test microphone, timed on the virtual device's monitor. Player and recorder use libpulse's simple API with
5 ms blocks and correct their clocks by the latencies the server reports.

Usage: bench/whole-program-measure.py [--build-dir DIR ...] [--servers pulseaudio,pipewire]
                                      [--seconds N] [--latency] [--bursts N] [--cpu] [--perf DIR]
                                      [--cases listen-200,listen-10,two-way-200,two-way-10]
Several --build-dir compare builds case by case (e.g. before and after a change). Build RelWithDebInfo:
  cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_BUILD_TESTS=OFF
  cmake --build build-rel --target Orvanta orvanta-audio-host orvanta-devserver
"""
import argparse
import ctypes
import json
import math
import os
import statistics
import struct
import subprocess
import sys
import threading
import time
import urllib.error

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "whole"))
from whole_program import MICROPHONE, MICROPHONE_INPUT, SPEAKERS, VIRTUAL_SINK, WholeProgram, speech_meeting  # noqa: E402

RATE = 48000
BLOCK = RATE // 200  # 5 ms
MEETING_SINK = "orvanta_bench_meeting"
TICKS = os.sysconf("SC_CLK_TCK")


# ---- libpulse simple ----

class SampleSpec(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]


class BufferAttr(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint32) for name in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]


def pulse_simple():
    simple = ctypes.CDLL("libpulse-simple.so.0")
    simple.pa_simple_new.restype = ctypes.c_void_p
    simple.pa_simple_new.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                                     ctypes.c_char_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                                     ctypes.c_void_p]
    simple.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
    simple.pa_simple_read.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
    simple.pa_simple_get_latency.restype = ctypes.c_uint64
    simple.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    simple.pa_simple_free.argtypes = [ctypes.c_void_p]
    return simple


def open_stream(simple, direction, device, name, attr):
    sample_format = SampleSpec(3, RATE, 1)  # PA_SAMPLE_S16LE, mono
    error = ctypes.c_int(0)
    stream = simple.pa_simple_new(None, name.encode(), direction, device.encode(), b"probe",
                                  ctypes.byref(sample_format), None, ctypes.byref(attr), ctypes.byref(error))
    if not stream:
        raise RuntimeError("cannot open a stream on %s (error %d)" % (device, error.value))
    return stream


def play_bursts(device, count, period, burst_ms, offset):
    """The player process: bursts into `device`, one line "onset T" (CLOCK_MONOTONIC) per burst."""
    simple = pulse_simple()
    error = ctypes.c_int(0)
    attr = BufferAttr(0xFFFFFFFF, BLOCK * 2 * 2, 0xFFFFFFFF, BLOCK * 2, 0xFFFFFFFF)
    stream = open_stream(simple, 1, device, "burst-player", attr)
    silence = bytes(BLOCK * 2)
    length = RATE * burst_ms // 1000
    tone = b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * 1000 * i / RATE))) for i in range(length))
    tone += bytes((-len(tone)) % (BLOCK * 2))
    blocks_per_period = int(period * RATE) // BLOCK
    written = 0
    # Half a second of silence first, then the offset within the period.
    lead = int((0.5 + offset) * RATE) // BLOCK
    for _ in range(lead):
        simple.pa_simple_write(stream, silence, len(silence), ctypes.byref(error))
    for _ in range(count):
        simple.pa_simple_write(stream, tone, len(tone), ctypes.byref(error))
        # The burst's first sample plays after everything buffered before it and the sink's own delay.
        latency = simple.pa_simple_get_latency(stream, ctypes.byref(error)) / 1e6
        print("onset %.6f" % (time.monotonic() + latency - len(tone) / 2 / RATE), flush=True)
        written = len(tone) // 2 // BLOCK
        for _ in range(blocks_per_period - written):
            simple.pa_simple_write(stream, silence, len(silence), ctypes.byref(error))
    simple.pa_simple_free(stream)


class Recorder(threading.Thread):
    """Reads `device` in 5 ms blocks; keeps the times at which sound rises above a threshold."""

    def __init__(self, device, threshold=2000, quiet_ms=100):
        super().__init__(daemon=True)
        self.simple = pulse_simple()
        attr = BufferAttr(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, BLOCK * 2)
        self.stream = open_stream(self.simple, 2, device, "burst-recorder", attr)
        self.threshold = threshold
        self.quiet_needed = quiet_ms * RATE // 1000
        self.onsets = []
        self.stop = threading.Event()

    def run(self):
        error = ctypes.c_int(0)
        buffer = ctypes.create_string_buffer(BLOCK * 2)
        quiet = self.quiet_needed
        while not self.stop.is_set():
            if self.simple.pa_simple_read(self.stream, buffer, BLOCK * 2, ctypes.byref(error)) < 0:
                return
            now = time.monotonic()
            latency = self.simple.pa_simple_get_latency(self.stream, ctypes.byref(error)) / 1e6
            samples = struct.unpack("<%dh" % BLOCK, buffer.raw)
            for i, sample in enumerate(samples):
                if abs(sample) > self.threshold:
                    if quiet >= self.quiet_needed:
                        self.onsets.append(now - latency - (BLOCK - 1 - i) / RATE)
                    quiet = 0
                else:
                    quiet += 1


def pair(sent, heard, window=0.9):
    """Delay in ms from each sent onset to the first heard onset after it (within `window` s)."""
    delays = []
    for onset in sent:
        later = [h for h in heard if onset - 0.005 <= h <= onset + window]
        if later:
            delays.append((later[0] - onset) * 1000.0)
    return delays


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(math.ceil(fraction * len(ordered))) - 1)]


# ---- Processes ----

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory_mb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values.get("VmRSS", 0.0), values.get("VmHWM", 0.0)


def thread_counters(pid):
    """Per thread name (threads of one name summed): CPU seconds and context switches (each a wake-up
    or a preemption)."""
    counters = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                stat = f.read().rsplit(")", 1)[1].split()
        except FileNotFoundError:
            continue
        name = fields["Name"].strip()
        switches = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        cpu, count = counters.get(name, (0.0, 0))
        counters[name] = (cpu + (int(stat[11]) + int(stat[12])) / TICKS, count + switches)
    return counters


def threads_line(before, after, wall):
    """The busy threads: % of one core and wake-ups per second."""
    rows = []
    for name, (cpu, switches) in after.items():
        cpu0, switches0 = before.get(name, (0.0, 0))
        rate = (switches - switches0) / wall
        if rate >= 1:
            rows.append(((cpu - cpu0) / wall * 100.0, rate, name))
    return ", ".join("%s %.2f%% %.0f/s" % (name, share, rate) for share, rate, name in sorted(rows, reverse=True))


def capture_host_pid(run):
    for pid in run.children("orvanta"):
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().strip().startswith("orvanta-audio"):
                    return pid
        except FileNotFoundError:
            pass
    return None


def sink_input_of(run, pid):
    """The sink input that `pid` plays into, as pactl numbers it."""
    inputs = json.loads(run.pactl("--format=json", "list", "sink-inputs"))
    for entry in inputs:
        if str(entry.get("properties", {}).get("application.process.id")) == str(pid):
            return entry["index"]
    return None


def wait_connected(run, lanes):
    def connected():
        if run.processes["orvanta"].poll() is not None:
            raise RuntimeError("Orvanta ended: " + run.read("orvanta.log").strip()[-200:])
        return run.log().count("lane_connected") >= lanes

    run.wait_until(connected, 60, lambda: "Orvanta did not connect:\n" + run.log()[-3000:])


# ---- Cases ----

def cpu_case(build_dir, server, latency_ms, two_way, seconds, perf_file=None):
    with WholeProgram(build_dir, sound_server=server) as run:
        run.start_services()
        run.start_display()
        run.start_backend()
        run.sign_in()
        if two_way:
            run.install_virtual_device()
        meeting = speech_meeting(run.dir, seconds + 40)
        player = run.start_meeting(meeting, latency_ms=latency_ms)
        if two_way:
            run.start_meeting(meeting, latency_ms=200, device=MICROPHONE, name="speaker")
        run.start_orvanta(listen_to=player.pid, two_way=two_way)
        wait_connected(run, 2 if two_way else 1)
        run.wait_until(lambda: sink_input_of(run, player.pid) is not None, 10)
        stream = sink_input_of(run, player.pid)
        floor = run.spawn("floor", ["parec", "--monitor-stream=%d" % stream, "--raw", "/dev/null"])
        host = run.wait_until(lambda: capture_host_pid(run), 20)
        time.sleep(5)
        pids = {"orvanta": run.pid("orvanta"), "host": host, "parec": floor.pid}
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        threads = {name: thread_counters(pid) for name, pid in pids.items()}
        started = time.monotonic()
        if perf_file:
            # Call graphs of the three over the measured window (perf report -i FILE --sort pid,sym).
            subprocess.run(["perf", "record", "-q", "-g", "-o", perf_file, "-p",
                            ",".join(str(pid) for pid in pids.values()), "--",
                            "sleep", str(seconds)], check=True, stdout=subprocess.DEVNULL)
        else:
            time.sleep(seconds)
        wall = time.monotonic() - started
        used = {name: (cpu_seconds(pid) - before[name]) / wall * 100.0 for name, pid in pids.items()}
        wakeups = {name: threads_line(threads[name], thread_counters(pid), wall) for name, pid in pids.items()}
        rss, peak = memory_mb(pids["orvanta"])
        run.stop()
        return used, rss, peak, wakeups


def latency_case(build_dir, server, bursts):
    period = 1.0
    with WholeProgram(build_dir, sound_server=server) as run:
        run.start_services()
        run.start_display()
        run.start_backend()
        run.pactl("load-module", "module-null-sink", "sink_name=" + MEETING_SINK)
        run.sign_in()
        run.install_virtual_device()
        run.engine("echo", {"echo": True})
        script = os.path.abspath(__file__)
        meeting = run.spawn("player", [sys.executable, script, "--play-bursts", MEETING_SINK, "--bursts",
                                        str(bursts + 3), "--offset", "0"], pipe=True)
        run.start_orvanta(listen_to=meeting.pid, two_way=True)
        wait_connected(run, 2)
        # The recorders live in this process: libpulse reads the server's address when it connects.
        os.environ["PULSE_SERVER"] = run.env["PULSE_SERVER"]
        inbound = Recorder(SPEAKERS + ".monitor")
        outbound = Recorder(VIRTUAL_SINK + ".monitor")
        # The same measurement on the meeting's own sink: what the player and recorder clocks err by.
        floor = Recorder(MEETING_SINK + ".monitor")
        # The test microphone is a sink's monitor remapped as a source: what that adds before Orvanta
        # reads it is the test set-up's, not Orvanta's.
        microphone_floor = Recorder(MICROPHONE_INPUT)
        recorders = (inbound, outbound, floor, microphone_floor)
        for recorder in recorders:
            recorder.start()
        time.sleep(1)
        # The meeting's bursts go on; the microphone's come half a period later.
        microphone = run.spawn("microphone", [sys.executable, script, "--play-bursts", MICROPHONE, "--bursts",
                                               str(bursts), "--offset", "0.5"], pipe=True)
        microphone_onsets = [float(line.split()[1]) for line in microphone.stdout if line.startswith("onset")]
        time.sleep(1)
        for recorder in recorders:
            recorder.stop.set()
        run.stop()
        meeting_onsets = [float(line.split()[1]) for line in meeting.stdout if line.startswith("onset")]
        return (pair(meeting_onsets, inbound.onsets), pair(microphone_onsets, outbound.onsets),
                pair(meeting_onsets, floor.onsets), pair(microphone_onsets, microphone_floor.onsets), run.log())


def underrun_totals(log):
    """The last "<kind>_underrun" count of each stream, e.g. "monitor 3, virtual_output 1"."""
    totals = {}
    for line in log.splitlines():
        if "_underrun" not in line:
            continue
        try:
            entry = json.loads(line)
        except ValueError:
            continue
        kind = str(entry.get("event", "")).removesuffix("_underrun")
        totals[kind] = max(totals.get(kind, 0), int(entry.get("count", 0)))
    return ", ".join("%s %d" % item for item in sorted(totals.items()))


def label(build):
    """The build folder with its parent, so that two checkouts' build-rel stay apart."""
    return os.path.join(*os.path.normpath(build).split(os.sep)[-2:])


def first_line(error):
    return ((str(error) or type(error).__name__).strip().splitlines() or [""])[-1][:80]


def summary(delays):
    if not delays:
        return "no burst came through"
    return "median %5.1f ms  p95 %5.1f ms  (n=%d)" % (statistics.median(delays), percentile(delays, 0.95),
                                                     len(delays))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", action="append")
    parser.add_argument("--servers", default="pulseaudio,pipewire")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--bursts", type=int, default=25)
    parser.add_argument("--cpu", action="store_true", help="only the CPU cases")
    parser.add_argument("--latency", action="store_true", help="only the latency cases")
    parser.add_argument("--cases", default="listen-200,listen-10,two-way-200,two-way-10",
                        help="which CPU cases to run")
    parser.add_argument("--perf", metavar="DIR", help="record the call graphs per CPU case into DIR")
    parser.add_argument("--play-bursts", metavar="DEVICE", help=argparse.SUPPRESS)
    parser.add_argument("--offset", type=float, default=0.0, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.play_bursts:
        play_bursts(args.play_bursts, args.bursts, 1.0, 10, args.offset)
        return 0

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    builds = [os.path.abspath(b) for b in (args.build_dir or [os.path.join(root, "build-rel")])]
    servers = args.servers.split(",")
    do_cpu = args.cpu or not args.latency
    do_latency = args.latency or not args.cpu
    for server in servers:
        if do_cpu:
            print("== CPU, %s, %.0f s per case (%% of one core; RSS of Orvanta)" % (server, args.seconds))
            print("%-28s %-22s %8s %8s %8s %9s %9s" % ("case", "build", "Orvanta", "host", "parec", "RSS MB",
                                                     "peak MB"))
            for two_way in (False, True):
                for latency_ms in (200, 10):
                    case = "%s, player %d ms" % ("two-way" if two_way else "listen-only", latency_ms)
                    if "%s-%d" % ("two-way" if two_way else "listen", latency_ms) not in args.cases.split(","):
                        continue
                    for build in builds:
                        try:
                            perf_file = None
                            if args.perf:
                                os.makedirs(args.perf, exist_ok=True)
                                perf_file = os.path.join(args.perf, "%s-%s-%d-%s.data" % (
                                    server, "two-way" if two_way else "listen", latency_ms,
                                    os.path.basename(build)))
                            used, rss, peak, wakeups = cpu_case(build, server, latency_ms, two_way,
                                                                args.seconds, perf_file)
                        except (AssertionError, RuntimeError, subprocess.CalledProcessError) as error:
                            # e.g. an older build without --two-way
                            print("%-28s %-22s did not run: %s" % (case, label(build),
                                                                   first_line(error)), flush=True)
                            continue
                        print("%-28s %-22s %7.2f%% %7.2f%% %7.2f%% %9.1f %9.1f" % (
                            case, label(build), used["orvanta"], used["host"], used["parec"], rss,
                            peak), flush=True)
                        for name in ("orvanta", "host", "parec"):
                            print("%-28s %-7s %s" % ("", name, wakeups[name]), flush=True)
        if do_latency:
            print("== Latency added by the client, %s, echo engine, %d bursts" % (server, args.bursts))
            for build in builds:
                try:
                    inbound, outbound, floor, microphone_floor, log = latency_case(build, server, args.bursts)
                except (AssertionError, RuntimeError, subprocess.CalledProcessError, urllib.error.HTTPError) as error:
                    # e.g. an older development backend without the echo switch
                    print("%-22s did not run: %s" % (label(build), first_line(error)),
                          flush=True)
                    continue
                underruns = underrun_totals(log)
                print("%-22s inbound  %s" % (label(build), summary(inbound)))
                print("%-22s outbound %s" % ("", summary(outbound)))
                print("%-22s floor    %s (player to its own sink's monitor)" % ("", summary(floor)))
                print("%-22s mic rig  %s (player to the test microphone's input)" % ("", summary(microphone_floor)))
                print("%-22s gaps the server played (underruns): %s" % ("", underruns or "none"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

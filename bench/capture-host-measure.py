#!/usr/bin/env python3
"""Measures orvanta-audio-host against the running sound server (PULSE_SERVER):
CPU time of the host per minute of capture, side by side with `parec --monitor-stream` recording the same
stream over the same interval (the floor), and the latency from a tone's onset in a player to the first
non-silent PCM on the host's standard output.

The player is this script itself, a libpulse "simple" playback client with a `--latency-ms` buffer (20 ms
unless given; 10 ms is a low-latency meeting program, 200 ms a relaxed one); the onset in the player is the
moment the first tone block is accepted plus the stream latency the server reports then. Null sinks in CI
render in their own blocks, so the figure is an upper bound of the real one.

Usage: bench/capture-host-measure.py HOST [--seconds N] [--onsets N] [--mute] [--latency-ms N]
"""
import json
import argparse, ctypes, math, os, signal, statistics, struct, subprocess, sys, threading, time

RATE = 48000
BLOCK = RATE // 100  # 10 ms


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("--seconds", type=float, default=20.0, help="capture time for the CPU figure")
    parser.add_argument("--onsets", type=int, default=9)
    parser.add_argument("--mute", action="store_true")
    parser.add_argument("--latency-ms", type=int, default=20, help="the player's buffer")
    args = parser.parse_args()

    simple = ctypes.CDLL("libpulse-simple.so.0")

    class SampleSpec(ctypes.Structure):
        _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]

    class BufferAttr(ctypes.Structure):
        _fields_ = [(name, ctypes.c_uint32) for name in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]

    simple.pa_simple_new.restype = ctypes.c_void_p
    simple.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
    simple.pa_simple_get_latency.restype = ctypes.c_uint64
    simple.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    sample_format = SampleSpec(3, RATE, 1)  # PA_SAMPLE_S16LE
    buffer_bytes = RATE * args.latency_ms // 1000 * 2
    attr = BufferAttr(0xFFFFFFFF, buffer_bytes, 0xFFFFFFFF, min(BLOCK * 2, buffer_bytes // 2), 0xFFFFFFFF)
    error = ctypes.c_int(0)
    stream = simple.pa_simple_new(None, b"onset-probe", 1, None, b"probe", ctypes.byref(sample_format), None,
                                  ctypes.byref(attr), ctypes.byref(error))
    if not stream:
        print("cannot open a playback stream (error %d)" % error.value)
        return 1
    silence = bytes(BLOCK * 2)
    state = {"tone": False, "onset": None, "sample": 0}
    stop = threading.Event()

    def feed():
        while not stop.is_set():
            if state["tone"]:
                n0 = state["sample"]
                block = b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * 440 * (n0 + i) / RATE)))
                                 for i in range(BLOCK))
                state["sample"] += BLOCK
            else:
                block = silence
            # Blocks until the server has room, so the stream stays one buffer ahead of playback.
            simple.pa_simple_write(stream, block, len(block), ctypes.byref(error))
            if state["tone"] and state["onset"] is None:
                latency = simple.pa_simple_get_latency(stream, ctypes.byref(error)) / 1e6
                state["onset"] = time.monotonic() + latency

    feeder = threading.Thread(target=feed, daemon=True)
    feeder.start()
    time.sleep(0.5)

    command = [args.host, "--target", "pid:%d" % os.getpid()] + (["--mute-original"] if args.mute else [])
    host = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    loud = {"at": None}

    def read():
        while True:
            data = host.stdout.read1(65536)
            if not data:
                return
            if loud["at"] is None and state["onset"] is not None:
                samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
                if any(abs(s) > 1000 for s in samples):
                    loud["at"] = time.monotonic()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(1.5)

    latencies = []
    for _ in range(args.onsets):
        loud["at"] = None
        state["onset"] = None
        state["tone"] = True
        deadline = time.monotonic() + 2.0
        while loud["at"] is None and time.monotonic() < deadline:
            time.sleep(0.002)
        if loud["at"] is not None and state["onset"] is not None:
            latencies.append((loud["at"] - state["onset"]) * 1000.0)
        time.sleep(0.3)
        state["tone"] = False
        time.sleep(0.7)

    # CPU: the tone plays for the whole measured interval.
    state["tone"] = True
    ticks = os.sysconf("SC_CLK_TCK")

    def cpu_seconds(pid):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks

    # The floor: parec recording this player's stream by its own per-stream monitor, as the host does.
    floor = None
    inputs = json.loads(subprocess.run(["pactl", "-f", "json", "list", "sink-inputs"], capture_output=True,
                                       text=True).stdout or "[]")
    mine = [i["index"] for i in inputs if i["properties"].get("application.process.id") == str(os.getpid())]
    if mine:
        floor = subprocess.Popen(["parec", "--monitor-stream=%d" % mine[0], "--rate=24000", "--channels=1",
                                  "--format=s16le"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)

    start_cpu, start_wall = cpu_seconds(host.pid), time.monotonic()
    start_floor = cpu_seconds(floor.pid) if floor else 0.0
    time.sleep(args.seconds)
    used, wall = cpu_seconds(host.pid) - start_cpu, time.monotonic() - start_wall
    floor_used = cpu_seconds(floor.pid) - start_floor if floor else None

    host.send_signal(signal.SIGTERM)
    host.wait(5)
    if floor:
        floor.terminate()
        floor.wait(5)
    stop.set()

    print("onset latency ms: median %.1f  min %.1f  max %.1f  (n=%d)" % (
        statistics.median(latencies), min(latencies), max(latencies), len(latencies)) if latencies
          else "onset latency: no onset detected")
    print("host CPU: %.2f s per minute of capture = %.2f%% of one core (over %.0f s, player buffer %d ms)" % (
        used / wall * 60.0, used / wall * 100.0, wall, args.latency_ms))
    if floor_used is not None:
        print("parec --monitor-stream on the same stream: %.2f%% of one core; host / parec = %.2f" % (
            floor_used / wall * 100.0, used / max(floor_used, 1e-9)))


if __name__ == "__main__":
    sys.exit(main())

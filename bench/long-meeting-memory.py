#!/usr/bin/env python3
"""Orvanta's resident memory over a long meeting: the whole program as a user runs it
(tests/whole/whole_program.py: private sound server, Xvfb, the development backend, a signed-in account)
listening to a "meeting" that says something short every PERIOD seconds, so that the engine simulator
answers a turn each time. Engine sessions live --session-lifetime seconds, so the translator renews them
(about once a minute at 150 s).

Printed: every minute and every 100 turns, Orvanta's RSS with the turns, renewals (swaps) and failures so
far; at the end the RSS after 1,000 turns, the growth per turn before and after the transcript's cap, and
the growth across the renewals after the cap.

Usage: bench/long-meeting-memory.py [--build-dir DIR ...] [--minutes N] [--period S]
                                    [--session-lifetime S] [--heaptrack FILE]
Several --build-dir run one after the other (e.g. before and after a change). Build Release:
  cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF
  cmake --build build-rel --target Orvanta orvanta-audio-host orvanta-devserver
"""
import argparse
import math
import os
import re
import signal
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "whole"))
from whole_program import CODE, WholeProgram  # noqa: E402

RATE = 16000
# What the simulator takes for one short utterance: loud for BURST, then quiet long enough to end it.
BURST = 0.45
CAP = 1000


class ShortLivedSessions(WholeProgram):
    """The fixture with engine sessions that expire after `lifetime` seconds."""

    def __init__(self, build_dir, lifetime, **options):
        super().__init__(build_dir, **options)
        self.lifetime = lifetime

    def start_backend(self):
        self.spawn("devserver", [os.path.join(self.bin, "orvanta-devserver"), "--listen", "127.0.0.1:0",
                                  "--fixed-code", CODE, "--balance", str(self.balance),
                                  "--session-lifetime", str(self.lifetime)])
        self.backend = self.wait_for_file("devserver.log", r"^listening on (http:\S+)", 30).group(1)


def start_speaker(run, period):
    """pacat fed with one short utterance every `period` s for as long as it runs; returns the process."""
    player = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
                               "--latency-msec=200"], env=run.env, stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run.processes["player"] = player
    loud = int(BURST * RATE)
    # A vowel-like tone with a wobble, well above the simulator's speech threshold.
    block = b"".join(struct.pack("<h", int(9000 * math.sin(2 * math.pi * 220 * i / RATE) *
                                           (0.7 + 0.3 * math.sin(2 * math.pi * 5 * i / RATE))))
                     for i in range(loud))
    block += bytes(2 * (int(period * RATE) - loud))

    def feed():
        try:
            while player.poll() is None:
                player.stdin.write(block)
                player.stdin.flush()
        except (BrokenPipeError, ValueError, OSError):
            pass

    threading.Thread(target=feed, daemon=True).start()
    return player


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def measure(build_dir, minutes, period, lifetime, heaptrack=None):
    with ShortLivedSessions(build_dir, lifetime) as run:
        run.start_services()
        run.start_display()
        run.start_backend()
        run.sign_in()
        player = start_speaker(run, period)
        if heaptrack:
            # Orvanta as the fixture starts it, under heaptrack; the RSS is Orvanta's own.
            command = ["heaptrack", "-o", heaptrack, os.path.join(run.bin, "Orvanta"), "--backend-url",
                       run.backend, "--start-listening", "pid:%d" % player.pid]
            run.spawn("orvanta", command)
            pid = run.wait_until(lambda: orvanta_child(run.pid("orvanta")), 30)
        else:
            run.start_orvanta(listen_to=player.pid)
            pid = run.pid("orvanta")
        run.wait_for_log(r"lane_connected", 60)
        started = time.monotonic()
        samples = []  # (seconds, turns, rss, swaps)
        next_minute = 0
        next_hundred = 100
        print("%7s %6s %8s %6s %8s" % ("minute", "turns", "RSS MB", "swaps", "failures"), flush=True)
        while True:
            elapsed = time.monotonic() - started
            if run.processes["orvanta"].poll() is not None:
                print("Orvanta ended:", run.read("orvanta.log")[-500:], flush=True)
                break
            log = run.log()
            turns = run.turns()
            rss = rss_mb(pid)
            swaps = log.count('"lane_swapped"')
            failures = len(re.findall(r'"event":"[a-z_]*fail[a-z_]*"', log))
            samples.append((elapsed, turns, rss, swaps))
            if elapsed >= next_minute * 60:
                print("%7d %6d %8.1f %6d %8d" % (next_minute, turns, rss, swaps, failures), flush=True)
                next_minute += 1
            while turns >= next_hundred:
                print("%7s %6d %8.1f %6d %8d   (turn %d)" % ("", turns, rss, swaps, failures, next_hundred),
                      flush=True)
                next_hundred += 100
            if elapsed >= minutes * 60:
                break
            time.sleep(2)
        if heaptrack:
            os.kill(pid, signal.SIGTERM)
        run.stop()
        return samples


def orvanta_child(wrapper):
    """The Orvanta process heaptrack started (its child), once it runs."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % entry) as f:
                name = f.read().strip()
        except (FileNotFoundError, ProcessLookupError):
            continue
        if name == "Orvanta" and _descends(int(entry), wrapper):
            return int(entry)
    return None


def _descends(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (FileNotFoundError, ProcessLookupError):
            return False
    return False


def at_turns(samples, turns):
    """The first sample with at least `turns` turns."""
    return next((s for s in samples if s[1] >= turns), None)


def report(label, samples):
    if not samples:
        print("%s: no samples" % label)
        return
    last = samples[-1]
    print("== %s: %d turns in %.1f min, %d swaps, RSS %.1f MB at the end" % (
        label, last[1], last[0] / 60, last[3], last[2]))
    start = at_turns(samples, 50) or samples[0]
    capped = at_turns(samples, CAP)
    if capped:
        print("   RSS after %d turns: %.1f MB; %.1f KB per turn from turn %d to %d" % (
            CAP, capped[2], (capped[2] - start[2]) * 1024 / max(1, capped[1] - start[1]), start[1], capped[1]))
        if last[1] > capped[1]:
            print("   after the cap: %+.1f MB over %d more turns and %d renewals (%.2f KB per turn)" % (
                last[2] - capped[2], last[1] - capped[1], last[3] - capped[3],
                (last[2] - capped[2]) * 1024 / (last[1] - capped[1])))
    elif last[1] > start[1]:
        print("   %.1f KB per turn from turn %d to %d" % (
            (last[2] - start[2]) * 1024 / (last[1] - start[1]), start[1], last[1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", action="append")
    parser.add_argument("--minutes", type=float, default=20)
    parser.add_argument("--period", type=float, default=1.0, help="seconds between utterances")
    parser.add_argument("--session-lifetime", type=int, default=150,
                        help="engine session lifetime in s (150: a renewal a minute)")
    parser.add_argument("--heaptrack", metavar="FILE", help="run Orvanta under heaptrack, output to FILE")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    builds = [os.path.abspath(b) for b in (args.build_dir or [os.path.join(root, "build-rel")])]
    results = []
    for build in builds:
        print("== %s: a turn every %.1f s for %.0f min, sessions of %d s" % (
            build, args.period, args.minutes, args.session_lifetime), flush=True)
        results.append((build, measure(build, args.minutes, args.period, args.session_lifetime, args.heaptrack)))
    for build, samples in results:
        report(build, samples)
    return 0


if __name__ == "__main__":
    sys.exit(main())

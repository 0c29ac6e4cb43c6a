"""The whole program as a user runs it, for tests and benchmarks: private services (D-Bus with the Secret
Service, PulseAudio or PipeWire with null sinks), Xvfb, orvanta-devserver on loopback with an account
signed in, a paplay "meeting", a recorder on the headphones, and the real Orvanta listening to the
meeting. The backend is the devserver, or (backend="server") orvanta-server on SQLite whose engines are
minted from the fake provider, signed in with the code the server logs. Faults go in through the
development backend's control API or the processes themselves; the results come out of the event log,
the headphones' recording, the meeting records and the backend's record of requests.

    with WholeProgram(build_dir) as run:
        run.start()                       # everything, listening to the meeting
        run.wait_for_log(r"session started", 30)
        run.engine("drop")                # a fault
        ...
        run.stop()                        # Orvanta quits as on SIGTERM; the recordings are complete
        run.turns(), run.charged_seconds(), run.headphones().peak()

The pieces start one by one too (start_services, start_backend, sign_in, start_meeting, start_recorder,
start_orvanta) for tests that need something in between; Accessibility finds and clicks the window's
controls by their accessible names. Standard library only.
"""
import array
import json
import math
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request
import wave

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADPHONES_RATE = 24000
SPEAKERS = "orvanta_test_speakers"
MICROPHONE = "orvanta_test_mic"
MICROPHONE_INPUT = "orvanta_test_mic_in"  # its monitor, remapped: the default input
VIRTUAL_SINK = "OrvantaVirtualAudioDevice_UID_v1"
CODE = "123456"
EMAIL = "whole@orvanta.test"


def build_dir_from_environment():
    """The build whose programs run: ORVANTA_BUILD_DIR, else build-test in the checkout."""
    return os.environ.get("ORVANTA_BUILD_DIR") or os.path.join(SOURCE_DIR, "build-test")


class Recording:
    """Mono 16-bit PCM read back from a recorder, with the time its first sample was captured."""

    def __init__(self, samples, rate, started):
        self.samples = samples
        self.rate = rate
        self.started = started

    def peak(self):
        """Largest magnitude, 0..1."""
        return max((abs(s) for s in self.samples), default=0) / 32768.0

    def seconds(self):
        return len(self.samples) / self.rate

    def onsets(self, threshold=0.1, quiet_ms=150, window_ms=2):
        """Times (s from the first sample) where the sound rises above `threshold` after at least
        `quiet_ms` below it, in windows of `window_ms`."""
        window = max(1, self.rate * window_ms // 1000)
        limit = threshold * 32768
        quiet_needed = quiet_ms // window_ms
        quiet = quiet_needed
        found = []
        for start in range(0, len(self.samples) - window + 1, window):
            loud = max(abs(s) for s in self.samples[start:start + window]) > limit
            if loud and quiet >= quiet_needed:
                # The first loud sample inside the window.
                first = next(i for i in range(start, start + window) if abs(self.samples[i]) > limit)
                found.append(first / self.rate)
            quiet = 0 if loud else quiet + 1
        return found


class WholeProgram:
    def __init__(self, build_dir=None, sound_server=None, out_dir=None, keep=False, settings=None,
                 balance=5000, orvanta_env=None, backend="devserver"):
        """`sound_server`: "pulseaudio" or "pipewire" (default: ORVANTA_SOUND_SERVER, else pulseaudio).
        `out_dir`: where logs and recordings stay (default: a temporary folder, removed by close() unless
        `keep` or ORVANTA_WHOLE_KEEP=1). `settings`: preferences merged over the signed-in defaults.
        `orvanta_env`: extra environment for Orvanta alone. `backend`: "devserver" (with its control API),
        "server", or "own_key" (no backend: Orvanta mints from the fake provider's keys, typed in its
        window)."""
        self.build_dir = os.path.abspath(build_dir or build_dir_from_environment())
        self.bin = os.path.join(self.build_dir, "bin")
        self.sound_server = sound_server or os.environ.get("ORVANTA_SOUND_SERVER") or "pulseaudio"
        self.keep = keep or out_dir is not None or os.environ.get("ORVANTA_WHOLE_KEEP") == "1"
        self.dir = os.path.abspath(out_dir) if out_dir else tempfile.mkdtemp(prefix="orvanta-whole-")
        os.makedirs(self.dir, exist_ok=True)
        # Sockets live there: a short path of its own, whatever `out_dir` is.
        self.services_dir = tempfile.mkdtemp(prefix="orvanta-svc-")
        self.settings = {"orvanta.session.email": EMAIL, "engine": "qwen", "lang_mine": "en",
                         "lang_theirs": "es", "save_records": True, "overlay": True, "ui_lang": "en"}
        self.settings.update(settings or {})
        self.balance = balance
        self.backend_kind = backend
        self.orvanta_env = dict(orvanta_env or {})
        self.env = None
        self.backend = None
        self.processes = {}
        self.recordings = {}
        self._services_started = False

    # ---- Lifetime ----

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self, meeting=None, latency_ms=None, two_way=False):
        """Everything, in order; Orvanta listens to the meeting (or runs two-way with the virtual
        device). `meeting`: a WAV to play (default: spoken Spanish with pauses, 60 s)."""
        self.start_services()
        self.start_display()
        self.start_backend()
        self.sign_in()
        if two_way:
            self.install_virtual_device()
        player = self.start_meeting(meeting or speech_meeting(self.dir, 60), latency_ms=latency_ms)
        self.start_recorder("headphones", SPEAKERS + ".monitor")
        self.start_orvanta(listen_to=player.pid, two_way=two_way)

    def stop(self):
        """Quits Orvanta as the desktop does (SIGTERM), then ends the meeting and the recorders; returns
        Orvanta's exit status."""
        status = self.stop_orvanta()
        for name in list(self.recordings):
            self._stop("recorder:" + name, signal.SIGINT)
        self._stop("player", signal.SIGTERM)
        return status

    def close(self):
        """Ends every process this fixture started and the services; removes the folders (this one and the
        services', which holds the home with the event log and records) unless kept."""
        for name in reversed(list(self.processes)):
            self._stop(name, signal.SIGTERM)
        if self._services_started:
            subprocess.run([os.path.join(SOURCE_DIR, "scripts", "test-services"), "stop", self.services_dir],
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self._services_started = False
        if not self.keep:
            shutil.rmtree(self.services_dir, ignore_errors=True)
            shutil.rmtree(self.dir, ignore_errors=True)

    # ---- Pieces ----

    def start_services(self):
        command = [os.path.join(SOURCE_DIR, "scripts", "test-services"), "start", self.services_dir]
        if self.sound_server == "pipewire":
            command.append("--pipewire")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("PULSE_", "PIPEWIRE_"))}
        self._services_started = True
        exports = subprocess.run(command, check=True, env=env, stdout=subprocess.PIPE, text=True).stdout
        for name, value in re.findall(r"(\w+)='([^']*)'", exports):
            env[name] = value
        env["XDG_STATE_HOME"] = os.path.join(env["HOME"], ".local", "state")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env

    def start_display(self, size="1600x1000"):
        """Xvfb on a free display of `size` (WIDTHxHEIGHT); Orvanta's windows really show."""
        read_end, write_end = os.pipe()
        self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-nolisten",
                             "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start: " + self.read("xvfb.log"))
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.env["QT_QPA_PLATFORM"] = "xcb"

    def start_backend(self):
        if self.backend_kind == "server":
            return self.start_own_server()
        if self.backend_kind == "own_key":
            return self.start_fake_provider()
        self.spawn("devserver", [os.path.join(self.bin, "orvanta-devserver"), "--listen", "127.0.0.1:0",
                                  "--control",
                                  "--fixed-code", CODE, "--balance", str(self.balance)])
        self.backend = self.wait_for_file("devserver.log", r"^listening on (http:\S+)", 30).group(1)

    def start_own_server(self):
        """The fake provider, then orvanta-server with both lanes minted from it and the account holding
        the fixture's balance."""
        provider = self.start_fake_provider()
        keys = self.provider_keys
        folder = os.path.join(self.dir, "server")
        os.makedirs(folder, exist_ok=True)
        self.server_config = os.path.join(folder, "config.json")
        with open(self.server_config, "w") as f:
            json.dump(own_server_config(provider), f)
        self.server_env = dict(self.env, TEST_GEMINI_KEY=keys["gemini"], TEST_QWEN_KEY=keys["qwen"])
        self.server_admin("account", "add", EMAIL, "--balance", str(self.balance))
        self.spawn("server", [os.path.join(self.bin, "orvanta-server"), "--config", self.server_config],
                   env=self.server_env)
        self.backend = self.wait_for_file("server.log", r"^listening on (http:\S+)", 30).group(1)

    def start_fake_provider(self):
        """The fake engine provider; its address is returned and kept in self.provider, its keys in
        self.provider_keys ({"gemini": …, "qwen": …})."""
        # A translated turn about every 2 s of audio, as a speaker makes them.
        self.spawn("provider", [os.path.join(self.bin, "orvanta-fake-provider"), "--answer-every", "200"])
        self.provider = self.wait_for_file("provider.log", r"^listening on (http:\S+)", 30).group(1)
        self.provider_keys = dict(re.findall(r"^(gemini|qwen) key (\S+)$", self.read("provider.log"),
                                             re.MULTILINE))
        return self.provider

    def server_admin(self, *arguments):
        """orvanta-server's admin command line on the fixture's server; returns its output."""
        return subprocess.run([os.path.join(self.bin, "orvanta-server"), "--config", self.server_config,
                               *arguments], env=self.server_env, check=True, stdout=subprocess.PIPE,
                              text=True).stdout

    def sign_in(self):
        """Signed in as the application itself would be: the token in the Secret Service, the address
        and the preferences in the settings file."""
        if self.backend_kind == "own_key":
            return self.write_settings(dict(self.settings, **{"orvanta.access.way": "own_key"}))
        if self.backend_kind == "server":
            token = self.sign_in_by_code()
        else:
            token = self.control("account", {"email": EMAIL, "balance": self.balance, "issue_token": True})
            token = token["access_token"]
        subprocess.run(["secret-tool", "store", "--label=Orvanta (access_token)", "service",
                        "orvanta.desktop.session", "account", "access_token"], input=token.encode(),
                       env=self.env, check=True)
        self.write_settings(self.settings)

    def write_settings(self, settings):
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "Orvanta")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Orvanta.json"), "w") as f:
            json.dump(settings, f)

    def sign_in_by_code(self):
        """A user's sign-in on orvanta-server: the code asked for, read from the server's log, and logged
        in with; returns the access token."""
        self.api("api/auth_send_code", {"email": EMAIL, "lang": "en"})
        code = self.wait_for_file("server.log", r"sign-in code for %s: (\d+)" % re.escape(EMAIL), 30).group(1)
        return self.api("api/auth_login", {"email": EMAIL, "code": code})["access_token"]

    def install_virtual_device(self):
        subprocess.run([os.path.join(SOURCE_DIR, "scripts", "virtual-device"), "install"], env=self.env,
                       check=True, stdout=subprocess.DEVNULL)

    def start_meeting(self, wav, latency_ms=None, device=None, name="player"):
        """The meeting program: paplay of `wav` (to the default output unless `device`)."""
        command = ["paplay"]
        if latency_ms is not None:
            command.append("--latency-msec=%d" % latency_ms)
        if device:
            command.append("--device=" + device)
        return self.spawn(name, command + [wav])

    def start_recorder(self, name, source, rate=HEADPHONES_RATE, extra=()):
        """Raw mono 16-bit PCM from `source` into NAME.raw; read it with recording(NAME)."""
        path = os.path.join(self.dir, name + ".raw")
        process = self.spawn("recorder:" + name, ["parec", "-d", source, "--raw", "--format=s16le",
                                                   "--rate=%d" % rate, "--channels=1", *extra, path])
        self.recordings[name] = (path, rate, time.monotonic())
        return process

    def start_orvanta(self, listen_to=None, two_way=False, backend_url=True):
        """Orvanta with its windows; with `listen_to` (a pid) it starts translating that program at once.
        Without `backend_url` it uses the server address saved in its settings (typed in its window)."""
        command = [os.path.join(self.bin, "Orvanta")]
        if self.backend_kind != "own_key" and backend_url:
            command += ["--backend-url", self.backend]
        if listen_to is not None:
            command += ["--start-listening", "pid:%d" % listen_to]
            if two_way:
                command.append("--two-way")
        env = dict(self.env)
        if self.backend_kind == "own_key":
            env["ORVANTA_PROVIDER_URL"] = self.provider
        env.update(self.orvanta_env)
        return self.spawn("orvanta", command, env=env)

    def stop_orvanta(self, timeout=30):
        """SIGTERM, as the desktop's logout does; returns the exit status."""
        return self._stop("orvanta", signal.SIGTERM, timeout)

    # ---- Faults ----

    def control(self, path, body=None):
        """The development backend's test control: POST /control/PATH; returns the answer's data."""
        return self.api("control/" + path, body)

    def api(self, path, body=None):
        """POST /PATH on the backend; returns the answer's data."""
        request = urllib.request.Request(self.backend + "/" + path, data=json.dumps(body or {}).encode(),
                                         headers={"Content-Type": "application/json"}, method="POST")
        with urllib.request.urlopen(request, timeout=10) as answer:
            data = json.load(answer)
        return data.get("data", data) if isinstance(data, dict) else data

    def engine(self, action, body=None):
        """An engine simulator switch: drop, error, refuse, stall, echo."""
        return self.control("engine/" + action, body)

    def fault(self, **fault):
        """The next API requests fail: path, times, status, body or json, delay_ms, reset."""
        return self.control("fault", fault)

    def kill_sound_server(self):
        """Kills (SIGKILL) the process the sound clients talk to: the PulseAudio daemon, or pipewire-pulse."""
        self._sound_services("sound-kill")

    def start_sound_server(self):
        """Starts it again, with the test devices and defaults, as a restarted user's server comes back."""
        self._sound_services("sound-start")

    def pactl(self, *arguments):
        return subprocess.run(["pactl", *arguments], env=self.env, check=True, stdout=subprocess.PIPE,
                              text=True).stdout

    # ---- Results ----

    def read(self, name):
        """A file in the fixture's folder (process output is NAME.log), or "" when missing."""
        try:
            with open(os.path.join(self.dir, name), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def log(self):
        """Orvanta's event log."""
        try:
            with open(os.path.join(self.env["XDG_STATE_HOME"], "Orvanta", "agent.log"), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def events(self, name):
        """The event log's entries called `name`, in order."""
        found = []
        for line in self.log().splitlines():
            try:
                entry = json.loads(line)
            except ValueError:
                continue
            if isinstance(entry, dict) and entry.get("event") == name:
                found.append(entry)
        return found

    def wait_for_log(self, pattern, timeout):
        """The first match of `pattern` in the event log, waiting up to `timeout` s; raises when absent."""
        return self.wait_until(lambda: re.search(pattern, self.log(), re.MULTILINE), timeout,
                          lambda: "no %r in the event log:\n%s" % (pattern, self.log()[-4000:]))

    def wait_for_file(self, name, pattern, timeout):
        return self.wait_until(lambda: re.search(pattern, self.read(name), re.MULTILINE), timeout,
                          lambda: "no %r in %s:\n%s" % (pattern, name, self.read(name)[-4000:]))

    def recording(self, name="headphones"):
        path, rate, started = self.recordings[name]
        samples = array.array("h")
        with open(path, "rb") as f:
            data = f.read()
        samples.frombytes(data[:len(data) // 2 * 2])
        return Recording(samples, rate, started)

    def headphones(self):
        return self.recording("headphones")

    def preferences(self):
        """The settings file as Orvanta left it."""
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "Orvanta", "Orvanta.json")) as f:
            return json.load(f)

    def records(self):
        """Texts of the meeting records saved so far."""
        folder = os.path.join(self.env["HOME"], "Documents", "Orvanta")
        texts = []
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if name.endswith(".txt"):
                with open(os.path.join(folder, name), errors="replace") as f:
                    texts.append(f.read())
        return texts

    def turns(self):
        """Turns in the meeting records ("[hh:mm:ss] ..." lines)."""
        return sum(len(re.findall(r"^\[\d\d:\d\d:\d\d\] ", text, re.MULTILINE)) for text in self.records())

    def heartbeats(self):
        """The seconds of each heartbeat the backend received, in order (0 for one without them)."""
        found = []
        for request in self.control("received").get("requests", []):
            if not re.search(r"session/heartbeat(/receipt)?$", request.get("path", "")):
                continue
            body = request.get("body")
            if isinstance(body, str):
                try:
                    body = json.loads(body)
                except ValueError:
                    body = {}
            seconds = body.get("seconds") if isinstance(body, dict) else None
            found.append(int(seconds) if isinstance(seconds, (int, float)) else 0)
        return found

    def charged_seconds(self):
        """Seconds the backend received in heartbeats."""
        return sum(self.heartbeats())

    def balance_now(self):
        if self.backend_kind == "server":
            return int(re.search(r"balance=(\d+)", self.server_admin("account", "show", EMAIL)).group(1))
        return self.control("account", {"email": EMAIL})["velk_points"]

    def pid(self, name):
        return self.processes[name].pid

    def children(self, name):
        """Pids of the direct children of a started process (e.g. Orvanta's capture host)."""
        parent = self.pid(name)
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except (FileNotFoundError, ProcessLookupError, IndexError):
                continue
            if int(fields[1]) == parent:
                found.append(int(entry))
        return found

    # ---- Internals ----

    def spawn(self, name, command, env=None, pipe=False, **options):
        """Starts a process in the fixture's environment, ended by close(); its output goes to NAME.log, or
        with `pipe` to its `stdout` (text)."""
        output = open(os.path.join(self.dir, name.replace(":", "-") + ".log"), "wb")
        process = subprocess.Popen(command, env=env or self.env, stdout=subprocess.PIPE if pipe else output,
                                   stderr=output if pipe else subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   text=pipe, **options)
        output.close()
        self.processes[name] = process
        return process

    def _sound_services(self, command):
        subprocess.run([os.path.join(SOURCE_DIR, "scripts", "test-services"), command, self.services_dir],
                       env=self.env, check=True, stdout=subprocess.DEVNULL)

    def _stop(self, name, sig, timeout=10):
        process = self.processes.pop(name, None)
        if process is None:
            return None
        if process.poll() is None:
            process.send_signal(sig)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        return process.returncode

    @staticmethod
    def wait_until(probe, timeout, describe=lambda: "timed out"):
        """Polls `probe` until it returns something true (returned), or raises after `timeout` s."""
        deadline = time.monotonic() + timeout
        while True:
            found = probe()
            if found:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(describe())
            time.sleep(0.1)

    def start_window_manager(self):
        """A real desktop on the display: openbox, with a tray bar along the top that reserves its strip."""
        self.spawn("openbox", ["openbox", "--sm-disable"])
        self.spawn("trayer", ["trayer", "--edge", "top", "--height", "24", "--SetDockType", "true",
                              "--SetPartialStrut", "true", "--transparent", "false"])
        self.wait_until(lambda: subprocess.run(["xprop", "-root", "_NET_WORKAREA"], env=self.env,
                                               stdout=subprocess.PIPE, text=True).stdout.count(", 24,") > 0,
                        20, lambda: "the tray bar reserved no strip")

    def start_backend_kept(self):
        """The development backend with its accounts kept in a file, at the addresses it had before (its
        API's and its engine endpoints') if it ran already: stopped (stop_backend) and started again, it
        knows the signed-in account."""
        port = self.backend.rsplit(":", 1)[1] if self.backend else "0"
        engine_port = "0"
        if os.path.exists(os.path.join(self.dir, "devserver.log")):
            engine = re.search(r"^engine endpoints on ws://\S+:(\d+)", self.read("devserver.log"), re.M)
            engine_port = engine.group(1) if engine else "0"
            os.rename(os.path.join(self.dir, "devserver.log"), os.path.join(self.dir, "devserver-before.log"))
        self.spawn("devserver", [os.path.join(self.bin, "orvanta-devserver"), "--listen", "127.0.0.1:" + port,
                                  "--engine-port", engine_port,
                                  "--control", "--state", os.path.join(self.dir, "devserver-state.json"),
                                  "--fixed-code", CODE, "--balance", str(self.balance)])
        self.backend = self.wait_for_file("devserver.log", r"^listening on (http:\S+)", 30).group(1)

    def stop_backend(self):
        self._stop("devserver", signal.SIGTERM)


class Accessibility:
    """The windows' controls as a screen reader sees them: AT-SPI over D-Bus (through gdbus), found by
    accessible name and clicked with the mouse (xdotool). Made before Orvanta starts: it turns the desktop's
    accessibility on, as a screen reader does, so Qt publishes its widgets."""

    ROOT = "/org/a11y/atspi/accessible/root"
    SHOWING = 25  # ATSPI_STATE_SHOWING

    def __init__(self, run):
        self.run = run
        bus = ["--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus"]
        self._call(bus + ["--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                          "<true>"])
        self.address = self._string(self._call(bus + ["--method", "org.a11y.Bus.GetAddress"]))

    def find(self, name, role=None, timeout=20):
        """The (bus, path) of the first showing control whose accessible name matches the regular expression
        `name` in full (and whose role name is `role`), waiting up to `timeout` s."""
        def look():
            for bus, path in self._children("org.a11y.atspi.Registry", self.ROOT):
                if self._name(bus, path) == "Orvanta":
                    found = self._search(bus, path, re.compile(name), role)
                    if found:
                        return found
            return None
        return self.run.wait_until(look, timeout, lambda: "no showing control named %r" % name)

    def text(self, name, timeout=20):
        """The accessible name of the first showing control matching `name`."""
        return self._name(*self.find(name, timeout=timeout))

    def click(self, name, role="push button", timeout=20):
        x, y, width, height = self.extents(name, role, timeout)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1"],
                       env=self.run.env, check=True)

    def extents(self, name, role=None, timeout=20):
        """(x, y, width, height) on the screen of the first showing control matching `name`."""
        bus, path = self.find(name, role, timeout)
        return tuple(int(n) for n in re.findall(r"-?\d+", self._on(
            bus, path, "org.a11y.atspi.Component.GetExtents", "0")))

    def _search(self, bus, path, pattern, role, children=None):
        if children is None:
            children = self._children(bus, path)
        # Each child's name, state and children at once (every call is a gdbus process of its own); what is
        # not showing is not searched.
        count = len(children)
        answers = self._parallel(
            [self._arguments(*child, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name")
             for child in children] +
            [self._arguments(*child, "org.a11y.atspi.Accessible.GetState") for child in children] +
            [self._arguments(*child, "org.a11y.atspi.Accessible.GetChildren") for child in children])
        for index, child in enumerate(children):
            if not self._showing(answers[count + index]):
                continue
            if pattern.fullmatch(self._string(answers[index])) and (role is None or self._string(
                    self._on(*child, "org.a11y.atspi.Accessible.GetRoleName")) == role):
                return child
            found = self._search(*child, pattern, role, self._references(answers[2 * count + index]))
            if found:
                return found
        return None

    def _children(self, bus, path):
        return self._references(self._on(bus, path, "org.a11y.atspi.Accessible.GetChildren"))

    @staticmethod
    def _references(answer):
        # GVariant's text names the type of an array's first element only.
        return re.findall(r"\('([^']*)', (?:objectpath )?'([^']*)'\)", answer)

    def _name(self, bus, path):
        return self._string(self._on(bus, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible",
                                     "Name"))

    @classmethod
    def _showing(cls, state):
        words = re.findall(r"\b\d+\b", state)
        return bool(words) and bool(int(words[0]) >> cls.SHOWING & 1)

    def _on(self, bus, path, method, *arguments):
        return self._call(self._arguments(bus, path, method, *arguments))

    def _arguments(self, bus, path, method, *arguments):
        return ["--address", self.address, "--dest", bus, "--object-path", path, "--method", method, *arguments]

    def _call(self, arguments):
        return self._parallel([arguments])[0]

    def _parallel(self, calls):
        """The answers of gdbus calls run side by side."""
        processes = [subprocess.Popen(["gdbus", "call", *arguments], env=self.run.env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True) for arguments in calls]
        return [process.communicate()[0] for process in processes]

    @staticmethod
    def _string(answer):
        """The one string in a gdbus answer ("" when none), in either of GVariant's quotes."""
        match = re.search(r"""(['"])((?:\\.|(?!\1).)*)\1""", answer)
        return re.sub(r"\\(.)", r"\1", match.group(2)) if match else ""


def own_server_config(provider):
    """orvanta-server's configuration: SQLite beside it, sign-in codes in its log, both lanes on `provider`
    with the keys from TEST_GEMINI_KEY and TEST_QWEN_KEY."""
    engines = provider.replace("http://", "ws://")
    languages = ["en", "es", "de", "ja", "zh"]
    return {
        "listen": "127.0.0.1:0",
        "database": "sqlite:server.sqlite",
        "sign_in": {"codes": "log"},
        "catalogue": {
            "unit_seconds": 3,
            "min_velk_points": 60,
            "lanes": {
                "gemini": {"tenths_per_unit": 20, "normal_tenths_per_unit": 20, "languages": languages,
                           "model": "gemini-live-test", "api_key_env": "TEST_GEMINI_KEY",
                           "api_base": provider + "/v1alpha",
                           "realtime_url": engines + "/ws/google.ai.generativelanguage.v1alpha.GenerativeService."
                                                     "BidiGenerateContentConstrained"},
                "qwen": {"tenths_per_unit": 10, "normal_tenths_per_unit": 10, "languages": languages,
                         "model": "qwen3-livetranslate-flash-realtime", "api_key_env": "TEST_QWEN_KEY",
                         "api_base": provider, "realtime_url": engines + "/api-ws/v1/realtime"},
            },
        },
    }


# ---- Meetings ----

SENTENCES = ["Buenos días a todos, empecemos la reunión.", "El proyecto avanza según el plan.",
             "Necesitamos revisar el presupuesto antes del viernes.",
             "¿Alguien tiene preguntas sobre el calendario?"]


def speech_meeting(folder, seconds, gap=2.5, name="meeting.wav"):
    """Spoken Spanish sentences with pauses (espeak-ng), repeated to about `seconds`; returns the path of the
    WAV written as `name`."""
    rate = None
    loop = array.array("h")
    for i, sentence in enumerate(SENTENCES):
        path = os.path.join(folder, "sentence%d.wav" % i)
        subprocess.run(["espeak-ng", "-v", "es", "-s", "150", "-w", path, sentence], check=True)
        with wave.open(path) as w:
            rate = w.getframerate()
            loop.frombytes(w.readframes(w.getnframes()))
        loop.extend([0] * int(gap * rate))
    samples = array.array("h")
    while len(samples) < seconds * rate:
        samples.extend(loop)
    return write_wav(os.path.join(folder, name), samples, rate)


def tone_bursts(folder, count, rate=48000, lead=2.0, period=1.0, burst_ms=60, frequency=1000, level=0.5):
    """`count` tone bursts, one every `period` s after `lead` s of silence; returns the WAV's path."""
    samples = array.array("h", [0] * int((lead + count * period + 1.0) * rate))
    length = rate * burst_ms // 1000
    for n in range(count):
        start = int((lead + n * period) * rate)
        for i in range(length):
            samples[start + i] = int(level * 32767 * math.sin(2 * math.pi * frequency * i / rate))
    return write_wav(os.path.join(folder, "bursts.wav"), samples, rate)


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())
    return path

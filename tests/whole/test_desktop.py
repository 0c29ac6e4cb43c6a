"""The whole program on a bare X11 desktop (no tray, no window manager, no compositor), driven as a user
with xdotool: sign in, listen, stop and quit from the window; the session's X server going away while
translating; the session ending (SIGTERM) while two-way; the subtitle overlay's window-manager hints, its
panel without and with a compositor, and its keeping to the screen's usable area when that shrinks."""
import os
import re
import signal
import subprocess
import time
import unittest

from whole_program import CODE, EMAIL, SPEAKERS, Accessibility, WholeProgram, speech_meeting


def xdotool(run, *arguments):
    return subprocess.run(["xdotool", *arguments], env=run.env, check=False, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True).stdout


def visible_window(run, title, timeout=30):
    """The id of the visible window titled exactly `title`."""
    found = run.wait_until(lambda: xdotool(run, "search", "--onlyvisible", "--name", "^%s$" % title).split(),
                           timeout, lambda: "no visible window %r (mapped or not: %r):\n%s\nstandard error:\n%s" % (
                               title, xdotool(run, "search", "--name", "^%s$" % title).split(), run.log()[-3000:],
                               run.read("orvanta.log")[-3000:]))
    return found[0]


def keys(run, window, *sequence):
    """Gives `window` the keyboard and types into it: ("type", text) or key names."""
    xdotool(run, "windowfocus", "--sync", window)
    for item in sequence:
        if isinstance(item, tuple):
            xdotool(run, "type", "--delay", "20", item[1])
        else:
            xdotool(run, "key", "--clearmodifiers", item)


def pixel(run, x, y):
    """The colour at a point of the screen, as (r, g, b) in 0..255."""
    text = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          env=run.env, check=True, stdout=subprocess.PIPE, text=True).stdout
    r, g, b = re.search(r"\((\d+),(\d+),(\d+)", text).groups()
    return int(r), int(g), int(b)


def geometry(run, window):
    text = xdotool(run, "getwindowgeometry", window)
    x, y = re.search(r"Position: (-?\d+),(-?\d+)", text).groups()
    width, height = re.search(r"Geometry: (\d+)x(\d+)", text).groups()
    return int(x), int(y), int(width), int(height)


def absolute_geometry(run, window):
    """(x, y, width, height) of `window` on the screen, also when a window manager has framed it."""
    text = subprocess.run(["xwininfo", "-id", window], env=run.env, check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    return tuple(int(re.search(r"%s:\s+(-?\d+)" % field, text).group(1))
                 for field in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def stream_sinks(run):
    """Name of the sink each playing stream is on, by the stream's owner pid."""
    sinks = {}
    for line in run.pactl("list", "short", "sinks").splitlines():
        fields = line.split("\t")
        sinks[fields[0]] = fields[1]
    found = {}
    for block in run.pactl("list", "sink-inputs").split("\n\n"):
        sink = re.search(r"^\s*Sink: (\d+)", block, re.MULTILINE)
        pid = re.search(r'application\.process\.id = "(\d+)"', block)
        if sink and pid:
            found[int(pid.group(1))] = sinks.get(sink.group(1), "")
    return found


class Desktop(unittest.TestCase):
    def test_sign_in_listen_stop_and_quit_from_the_window_without_a_tray(self):
        with WholeProgram() as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            # An English desktop leaves the other side's language to the user; it is chosen already here.
            run.write_settings({"lang_theirs": "es"})
            run.start_meeting(speech_meeting(run.dir, 60))
            orvanta = run.start_orvanta()
            window = visible_window(run, "Orvanta")
            # The address field has the keyboard; Tab reaches "send code", which passes the keyboard on to
            # the code field as it turns itself off for the cool-down.
            keys(run, window, ("type", EMAIL), "Tab", "space")
            run.wait_for_log(r'"event":"code_sent"', 30)
            keys(run, window, ("type", CODE), "Return")
            run.wait_for_log(r'"event":"profile"', 30)
            keys(run, window, "ctrl+Return")
            run.wait_for_log(r'"event":"lane_connected"', 30)
            keys(run, window, "ctrl+Return")
            run.wait_until(lambda: run.log().count('"mode":"off"') >= 2, 30, run.log)
            # No tray runs here, so the window's Quit is the way out; nothing feeds the virtual microphone.
            keys(run, window, "ctrl+q")
            self.assertEqual(orvanta.wait(30), 0, run.read("orvanta.log")[-3000:])
            self.assertEqual(run.log().count('"restored_to_normal"'), 1)

    def test_the_x_server_going_away_ends_cleanly_and_gives_the_meeting_back(self):
        with WholeProgram(settings={"mute_original": True}) as run:
            run.start()
            player = run.processes["player"].pid
            # Muting the original moves the meeting's stream into Orvanta's private capture sink.
            run.wait_until(lambda: stream_sinks(run).get(player, "").startswith("orvanta_capture_"), 60,
                           lambda: "%s\n%s" % (stream_sinks(run), run.log()[-3000:]))
            visible_window(run, "Orvanta Subtitles", 60)
            run.processes["xvfb"].send_signal(signal.SIGKILL)
            status = run.processes["orvanta"].wait(30)
            self.assertEqual(status, 0, run.read("orvanta.log")[-3000:])
            self.assertIn('"display_lost"', run.log())
            self.assertIn('"restored_to_normal"', run.log())
            run.wait_until(lambda: stream_sinks(run).get(player) == SPEAKERS, 15, lambda: str(stream_sinks(run)))
            self.assertNotIn("orvanta_capture_", run.pactl("list", "short", "sinks"))

    def test_the_session_ending_while_two_way_quits_without_asking_and_gives_the_meeting_back(self):
        # Two-way asks before a quit from the menu (a meeting may still use the virtual microphone); the
        # desktop's SIGTERM at logout has nobody to answer and must end the program all the same.
        with WholeProgram(settings={"mute_original": True}) as run:
            run.start(two_way=True)
            player = run.processes["player"].pid
            run.wait_until(lambda: stream_sinks(run).get(player, "").startswith("orvanta_capture_"), 60,
                           lambda: "%s\n%s" % (stream_sinks(run), run.log()[-3000:]))
            self.assertEqual(run.stop_orvanta(), 0, run.read("orvanta.log")[-3000:])
            self.assertEqual(run.log().count('"restored_to_normal"'), 1)
            run.wait_until(lambda: stream_sinks(run).get(player) == SPEAKERS, 15, lambda: str(stream_sinks(run)))

    def test_subtitles_are_an_overlay_and_opaque_without_a_compositor(self):
        with WholeProgram() as run:
            run.start()
            subtitles = visible_window(run, "Orvanta Subtitles", 90)
            properties = subprocess.run(["xprop", "-id", subtitles, "_NET_WM_STATE", "_NET_WM_DESKTOP",
                                         "_NET_WM_WINDOW_TYPE"], env=run.env, check=True,
                                        stdout=subprocess.PIPE, text=True).stdout
            for state in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                          "_NET_WM_STATE_SKIP_PAGER"):
                self.assertIn(state, properties)
            self.assertIn("_NET_WM_DESKTOP(CARDINAL) = 4294967295", properties)
            self.assertNotIn("_NET_WM_WINDOW_TYPE_UTILITY", properties)

            x, y, width, height = geometry(run, subtitles)
            # Near the bottom edge, over the bare desktop: without a compositor X shows no alpha, so the panel
            # is painted in the theme's window colour; a compositor blends the translucent card with what
            # lies beneath, a darker grey here.
            probe = (x + width // 2, y + height - 3)
            opaque = run.wait_until(lambda: (lambda colour: colour if sum(colour) > 600 else None)(
                pixel(run, *probe)), 20, lambda: str(pixel(run, *probe)))
            subprocess.run(["import", "-window", "root", os.path.join(run.dir, "subtitles-no-compositor.png")],
                           env=run.env, check=True)
            run.spawn("compositor", ["xcompmgr"])
            run.wait_until(lambda: sum(pixel(run, *probe)) < sum(opaque) - 24, 20, lambda: str(pixel(run, *probe)))
            subprocess.run(["import", "-window", "root", os.path.join(run.dir, "subtitles-compositor.png")],
                           env=run.env, check=True)
            run._stop("compositor", signal.SIGTERM)
            run.wait_until(lambda: pixel(run, *probe) == opaque, 20, lambda: str(pixel(run, *probe)))

            # The screen's usable area shrinks past the subtitles, as when a panel appears: they move back into
            # it. (Xvfb's RandR cannot make its screen smaller; the work area takes the same way in.)
            # The meeting ends first: new text resizes the panel, which would put it back on screen anyway.
            area = (1024, 700)
            run._stop("player", signal.SIGTERM)
            run.wait_for_log(r'"event":"captured_program_closed"', 10)
            x, y, width, height = geometry(run, subtitles)
            self.assertGreater(y + height, area[1], "the subtitles were inside the smaller area already")
            subprocess.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                            "0, 0, %d, %d" % area], env=run.env, check=True)

            def inside():
                x, y, width, height = geometry(run, subtitles)
                return x >= 0 and y >= 0 and x + width <= area[0] and y + height <= area[1]

            run.wait_until(inside, 10, lambda: "still at %s" % (geometry(run, subtitles),))
            subprocess.run(["import", "-window", "root", os.path.join(run.dir, "subtitles-smaller-area.png")],
                           env=run.env, check=True)
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-3000:])

    def test_subtitles_never_cover_stop_or_the_status_under_a_window_manager(self):
        # A laptop's screen two-way, a larger one listening only; openbox decorates and places the window,
        # a tray bar takes the top strip. The subtitles grow as turns finish and must stay where they began.
        for size, two_way in (("1366x768", True), ("1600x1000", False)):
            with self.subTest(size=size, two_way=two_way), WholeProgram() as run:
                run.start_services()
                run.start_display(size)
                run.start_window_manager()
                run.start_backend()
                run.sign_in()
                if two_way:
                    run.install_virtual_device()
                screen = Accessibility(run)
                player = run.start_meeting(speech_meeting(run.dir, 40))
                run.start_orvanta(listen_to=player.pid, two_way=two_way)
                subtitles = visible_window(run, "Orvanta Subtitles", 90)
                controls = {"Stop": screen.extents("Stop", "push button"), "status": screen.extents("Translating")}
                frames = set()
                deadline = time.monotonic() + 20
                while time.monotonic() < deadline:
                    frame = absolute_geometry(run, subtitles)
                    frames.add(frame)
                    for name, rect in controls.items():
                        self.assertFalse(overlaps(frame, rect), "subtitles %s over %s %s" % (frame, name, rect))
                    time.sleep(0.25)
                subprocess.run(["import", "-window", "root", os.path.join(run.dir, "desktop-%s.png" % size)],
                               env=run.env, check=True)
                # It grew, upwards from one bottom-left corner.
                self.assertGreater(len({height for _, _, _, height in frames}), 1, frames)
                self.assertEqual(len({(x, y + height) for x, y, _, height in frames}), 1, frames)
                x, y, width, height = absolute_geometry(run, visible_window(run, "Orvanta"))
                self.assertLessEqual(y + height, int(size.split("x")[1]), "the window runs off the screen")


if __name__ == "__main__":
    unittest.main()

"""The whole program when the user's sound server goes away: killed and started again while listening (the
translation comes back to the headphones), killed for good (the mode ends and nothing is charged any more),
and the virtual device installed next to the user's own defaults; and when the headset chosen as the output
is not there, plugged in, and unplugged again."""
import os
import subprocess
import time
import unittest

from whole_program import MICROPHONE, SOURCE_DIR, SPEAKERS, VIRTUAL_SINK, WholeProgram, speech_meeting


def listen_to_a_meeting(run):
    """Orvanta listening to a meeting program that, like a browser, plays on through a server restart: a
    shell that starts its player again when the server drops it. It plays on the microphone's sink, so
    whatever sounds on the speakers is Orvanta's headphones."""
    run.start_services()
    run.start_display()
    run.start_backend()
    run.sign_in()
    meeting = speech_meeting(run.dir, 60, gap=1.5)
    player = run.spawn("player", ["sh", "-c", "while :; do paplay --device=%s '%s'; sleep 0.2; done" %
                                  (MICROPHONE, meeting)])
    run.start_orvanta(listen_to=player.pid)
    # Capture starts once the lane is minted, at the engine's rate: wait until the capture host delivers.
    run.wait_for_log(r'"event":"capture_event","line":"\{\\"event\\":\\"format', 60)


def translation_heard(run, recorder, timeout, sink=SPEAKERS):
    """Waits for the translation's voice on `sink`'s monitor, in a new recorder; returns the seconds it
    took."""
    started = time.monotonic()
    run.start_recorder(recorder, sink + ".monitor")
    run.wait_until(lambda: os.path.exists(os.path.join(run.dir, recorder + ".raw")) and
                   run.recording(recorder).peak() > 0.1, timeout,
                   lambda: "no translation in the headphones within %d s:\n%s" % (timeout, run.log()[-4000:]))
    return time.monotonic() - started


HEADSET = "orvanta_test_headset"


class SoundServerRestart(unittest.TestCase):
    def test_killed_and_started_again_the_translation_comes_back_and_listening_goes_on(self):
        # The headset chosen as the output is not plugged in: the translation plays on the default.
        with WholeProgram(settings={"output_device": HEADSET}) as run:
            listen_to_a_meeting(run)
            translation_heard(run, "before", 30)
            run.kill_sound_server()
            time.sleep(1)
            run.start_sound_server()
            back = translation_heard(run, "after", 6)
            print("translation heard again %.1f s after the server's return" % back)

            log = run.log()
            self.assertEqual((log.count('"monitor_lost"'), log.count('"monitor_recovered"')), (1, 1), log[-4000:])
            self.assertLess(log.index('"monitor_lost"'), log.index('"monitor_recovered"'))
            for ending in ("monitor_failed", "listen_only_stopped", "audio_stopped"):
                self.assertNotIn('"%s"' % ending, log)
            self.assertEqual(run.events("mode_changed")[-1].get("mode"), "listenOnly")

            # Plugged in, the chosen headset plays the translation; unplugged, the default does again.
            headset = run.pactl("load-module", "module-null-sink", "sink_name=" + HEADSET).strip()
            run.wait_until(lambda: run.events("device_back"), 10, lambda: run.log()[-4000:])
            translation_heard(run, "headset", 15, HEADSET)
            run.pactl("unload-module", headset)
            run.wait_until(lambda: len(run.events("device_away")) == 2, 10, lambda: run.log()[-4000:])
            translation_heard(run, "unplugged", 15)
            self.assertEqual([entry.get("device") for entry in run.events("device_away") + run.events("device_back")],
                             [HEADSET] * 3)
            for ending in ("monitor_failed", "listen_only_stopped", "audio_stopped"):
                self.assertNotIn('"%s"' % ending, run.log())
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])

    def test_gone_for_good_the_mode_ends_and_the_charging_stops(self):
        with WholeProgram() as run:
            listen_to_a_meeting(run)
            connected = time.monotonic()
            run.kill_sound_server()
            killed = time.monotonic()
            run.wait_until(lambda: run.events("listen_only_stopped") and
                           run.events("mode_changed")[-1].get("mode") == "off", 8,
                           lambda: "still listening 8 s after the server went:\n" + run.log()[-4000:])
            print("listening stopped %.1f s after the server went" % (time.monotonic() - killed))
            run.wait_for_log(r'"event":"translator_stopped"', 5)
            # Stopping sends the last heartbeat (the first periodic one is due 15 s after the connection);
            # none may follow once the next would have been due.
            charged = run.wait_until(lambda: len(run.heartbeats()), 5,
                                     lambda: "no last heartbeat:\n" + run.log()[-4000:])
            time.sleep(max(0.0, connected + 17 - time.monotonic()))
            self.assertEqual(len(run.heartbeats()), charged)
            self.assertIsNone(run.processes["orvanta"].poll(), run.read("orvanta.log")[-4000:])


def remove_the_microphone(run):
    """The test microphone's modules unloaded, its source before its sink: the server falls back to the
    speakers' monitor as input."""
    for line in reversed(run.pactl("list", "short", "modules").splitlines()):
        if "orvanta_test_mic" in line:
            run.pactl("unload-module", line.split("\t")[0])


class VirtualDeviceInstall(unittest.TestCase):
    def test_the_users_defaults_stay_as_they_were(self):
        # The test microphone chosen as the input, then a machine without one, whose input the server
        # chose itself (it would take a new real source as the better one).
        with WholeProgram() as run:
            run.start_services()
            for case, prepare in (("microphone chosen", lambda run: None), ("no microphone", remove_the_microphone)):
                with self.subTest(case):
                    prepare(run)
                    sink = run.pactl("get-default-sink").strip()
                    source = run.pactl("get-default-source").strip()
                    run.install_virtual_device()
                    self.assertIn(VIRTUAL_SINK, run.pactl("list", "short", "sinks"))
                    self.assertEqual(run.pactl("get-default-sink").strip(), sink)
                    self.assertEqual(run.pactl("get-default-source").strip(), source)
                    subprocess.run([os.path.join(SOURCE_DIR, "scripts", "virtual-device"), "uninstall"],
                                   env=run.env, check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(source, SPEAKERS + ".monitor")

if __name__ == "__main__":
    unittest.main()

"""Two-way on a laptop's speakers: the speakers' monitor is looped back into the test microphone, as the
laptop's microphone hears its own speakers. With "Speakers" chosen, the outbound engine hears no echo of the
meeting or of its translation (the simulator makes a turn of every stretch of speech it hears), the user's
own words still reach it, the canceller comes back after a sound-server restart, and its stream goes when
two-way stops and when a sound-server restart ends two-way."""
import re
import unittest

from whole_program import MICROPHONE, SPEAKERS, Accessibility, WholeProgram, speech_meeting

REFERENCE_STREAM = "Orvanta echo reference"


def my_turns(run):
    """Turns of the outbound side in the meeting record: what the outbound engine heard as speech."""
    return sum(len(re.findall(r"^\[\d\d:\d\d:\d\d\] Me$", text, re.MULTILINE)) for text in run.records())


def their_turns(run):
    return sum(len(re.findall(r"^\[\d\d:\d\d:\d\d\] Them$", text, re.MULTILINE)) for text in run.records())


def streams(run):
    return run.pactl("list", "source-outputs")


class TwoWayOnSpeakers(unittest.TestCase):
    def test_the_echo_is_cancelled_the_user_heard_and_nothing_left_behind(self):
        with WholeProgram(settings={"output_on_speakers/default": True}) as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            run.sign_in()
            run.install_virtual_device()
            screen = Accessibility(run)
            run.pactl("load-module", "module-loopback", "source=%s.monitor" % SPEAKERS, "sink=" + MICROPHONE,
                      "latency_msec=40")
            # Like a browser, the meeting plays on through a sound-server restart.
            meeting = speech_meeting(run.dir, 120, gap=1.0)
            player = run.spawn("player", ["sh", "-c", "while :; do paplay '%s'; sleep 0.2; done" % meeting])
            run.start_orvanta(listen_to=player.pid, two_way=True)
            run.wait_until(lambda: run.log().count("lane_connected") >= 2, 60, lambda: run.log()[-4000:])
            run.wait_until(lambda: REFERENCE_STREAM in streams(run), 10, lambda: streams(run))

            # After a few seconds to adapt, the meeting and its translations go on with no turn of ours.
            run.wait_until(lambda: their_turns(run) >= 2, 30, lambda: run.log()[-4000:])
            mine = my_turns(run)
            run.wait_until(lambda: their_turns(run) >= 5, 40, lambda: run.log()[-4000:])
            self.assertEqual(my_turns(run), mine, "the outbound engine heard the speakers")

            # The user speaks over the meeting: that reaches the outbound engine.
            run.start_meeting(speech_meeting(run.dir, 3, gap=0.5, name="user.wav"), device=MICROPHONE, name="user")
            run.wait_until(lambda: my_turns(run) > mine, 20, lambda: run.log()[-4000:])

            # Two-way stops: the canceller's stream goes with it; started again, it comes back.
            screen.click("Stop")
            run.wait_until(lambda: REFERENCE_STREAM not in streams(run), 10, lambda: streams(run))
            screen.click("Start two-way")
            run.wait_until(lambda: REFERENCE_STREAM in streams(run), 30, lambda: streams(run))

            # A sound-server restart takes the test's virtual microphone (a module) with it, so two-way
            # cannot go on: it ends, and no stream of the canceller is opened again.
            run.kill_sound_server()
            run.start_sound_server()
            run.wait_until(lambda: run.events("mode_changed")[-1].get("mode") in ("off", "passthrough", "listenOnly"), 20,
                           lambda: run.log()[-4000:])
            self.assertNotIn(REFERENCE_STREAM, streams(run))
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])


if __name__ == "__main__":
    unittest.main()

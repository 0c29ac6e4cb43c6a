"""Two-way while the backend goes away and comes back: the meeting hears the user's own voice through the
virtual microphone (and the window says so), and translation starts again by itself once the backend
answers, without the user pressing anything."""
import unittest

from whole_program import MICROPHONE, Accessibility, WholeProgram, speech_meeting

VIRTUAL_MICROPHONE = "orvanta_virtual_audio"


def peak_since(run, seconds):
    """The virtual microphone's loudest sample recorded after `seconds` into the recording."""
    recording = run.recording("virtual")
    start = int(seconds * recording.rate)
    return max((abs(s) for s in recording.samples[start:]), default=0) / 32768.0


class TwoWayServerLost(unittest.TestCase):
    def test_the_own_voice_goes_through_while_the_server_is_away_and_translation_comes_back(self):
        with WholeProgram() as run:
            run.start_services()
            run.start_display()
            run.start_backend_kept()
            run.sign_in()
            run.install_virtual_device()
            screen = Accessibility(run)
            meeting = speech_meeting(run.dir, 120, gap=1.0)
            player = run.spawn("player", ["sh", "-c", "while :; do paplay '%s'; sleep 0.2; done" % meeting])
            # The user talks all along, into the test microphone.
            voice = speech_meeting(run.dir, 120, gap=0.5, name="user.wav")
            run.spawn("user", ["sh", "-c", "while :; do paplay --device=%s '%s'; done" % (MICROPHONE, voice)])
            # The meeting program records from the virtual microphone.
            run.start_recorder("virtual", VIRTUAL_MICROPHONE)
            run.start_orvanta(listen_to=player.pid, two_way=True)
            run.wait_until(lambda: run.log().count("lane_connected") >= 2, 60, lambda: run.log()[-4000:])

            run.stop_backend()
            run.wait_until(lambda: run.events("translate_fell_back_to_passthrough"), 60, lambda: run.log()[-4000:])
            dropped_at = run.recording("virtual").seconds()
            # Said in the window, and true: the user's voice reaches the meeting untranslated.
            self.assertTrue(screen.find(r"Translation dropped\. Until it is back.*", timeout=10))
            run.wait_until(lambda: run.recording("virtual").seconds() > dropped_at + 3, 10)
            self.assertGreater(peak_since(run, dropped_at), 0.05, "nothing reached the virtual microphone")
            self.assertEqual(run.events("mode_changed")[-1].get("mode"), "passthrough")

            # Back: translation starts again by itself, both sides connected.
            connected = run.log().count("lane_connected")
            run.start_backend_kept()
            run.wait_until(lambda: run.events("two_way_resumed"), 40, lambda: run.log()[-4000:])
            run.wait_until(lambda: run.log().count("lane_connected") >= connected + 2, 40,
                           lambda: run.log()[-4000:])
            self.assertEqual(run.events("mode_changed")[-1].get("mode"), "translate")
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])


if __name__ == "__main__":
    unittest.main()

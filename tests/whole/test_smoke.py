"""The whole program, listen-only, on a spoken meeting: the user gets turns, sound and a bill."""
import unittest

from whole_program import WholeProgram, speech_meeting


class ListenOnly(unittest.TestCase):
    def test_meeting_is_translated_recorded_and_charged(self):
        with WholeProgram() as run:
            run.start(meeting=speech_meeting(run.dir, 40))
            # The first heartbeat goes out 15 s after the lanes connect; by then two sentences were spoken.
            run.wait_until(lambda: run.charged_seconds() > 0, 60, run.log)
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])
            self.assertGreater(run.turns(), 0, run.log()[-4000:])
            self.assertGreater(run.charged_seconds(), 0)
            self.assertGreater(run.headphones().peak(), 0.05)
            # The window saves its frame as the application ends; only the flush at exit can keep it.
            self.assertIn("OrvantaMain2", run.preferences())


if __name__ == "__main__":
    unittest.main()

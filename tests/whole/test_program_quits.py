"""The whole program when the meeting program quits while it is listened to: the translation pauses at once
and nothing is charged while it is away; the same program playing again is picked up and translated. (Not
coming back within the minute is covered in virtual time by the capture suite.)"""
import os
import signal
import time
import unittest

from whole_program import MICROPHONE, SPEAKERS, WholeProgram, speech_meeting


class ProgramQuits(unittest.TestCase):
    def test_quits_pauses_without_charge_and_is_picked_up_when_it_plays_again(self):
        with WholeProgram() as run:
            # The meeting plays on the microphone's sink, so whatever sounds on the speakers is the translation.
            run.start_services()
            run.start_display()
            run.start_backend()
            run.sign_in()
            meeting = speech_meeting(run.dir, 60)
            player = run.start_meeting(meeting, device=MICROPHONE)
            run.start_recorder("headphones", SPEAKERS + ".monitor")
            run.start_orvanta(listen_to=player.pid)
            run.wait_for_log(r'"event":"capture_event","line":"\{\\"event\\":\\"format', 60)
            run.wait_for_log(r'"event":"lane_connected"', 30)
            started = time.monotonic()
            # Translated and so charged for a while before the program quits.
            run.wait_until(lambda: run.headphones().peak() > 0.1, 30,
                           lambda: "no translation before the program quit:\n" + run.log()[-4000:])

            run._stop("player", signal.SIGTERM)  # the meeting program quits
            run.wait_for_log(r'"event":"translator_paused"', 5)
            paused = time.monotonic()
            closed = run.events("captured_program_closed")
            self.assertEqual([entry.get("label") for entry in closed], ["paplay"], run.log()[-4000:])
            # The pause charged what was served until then; no beat follows while the program is away.
            charged_at_pause = run.wait_until(lambda: run.heartbeats(), 10, lambda: "no beat at the pause")
            time.sleep(4)
            self.assertEqual(run.heartbeats(), charged_at_pause)

            player = run.start_meeting(meeting, device=MICROPHONE, name="player2")
            returned = run.wait_for_log(r'"event":"captured_program_returned".*', 10).group(0)
            self.assertIn('"target":"pid:%d"' % player.pid, returned)
            away = time.monotonic() - paused
            run.wait_for_log(r'"event":"translator_resumed"', 5)
            run.start_recorder("after", SPEAKERS + ".monitor")
            run.wait_until(lambda: os.path.exists(os.path.join(run.dir, "after.raw")) and
                           run.recording("after").peak() > 0.1, 30,
                           lambda: "no translation after the program came back:\n" + run.log()[-4000:])
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])
            listened = time.monotonic() - started
            # One lane, charged whole seconds of serving only: never the time the program was away.
            self.assertLessEqual(sum(run.heartbeats()), listened - away + 1, (run.heartbeats(), listened, away))
            self.assertNotIn('"listen_only_stopped"', run.log())


if __name__ == "__main__":
    unittest.main()

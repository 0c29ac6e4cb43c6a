"""The whole program against a self-hosted orvanta-server whose engines are minted from a fake provider: the
user signs in with the code the server logs, listens to a spoken meeting, gets turns, and the server charges."""
import time
import unittest

from whole_program import WholeProgram, speech_meeting

BALANCE = 500


class OwnServer(unittest.TestCase):
    def test_listen_only_run_is_translated_and_charged_on_the_server(self):
        with WholeProgram(backend="server", balance=BALANCE) as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            run.sign_in()
            player = run.start_meeting(speech_meeting(run.dir, 40))
            run.start_recorder("headphones", "orvanta_test_speakers.monitor")
            run.start_orvanta(listen_to=player.pid)
            # Live: the minted session accepted its setup and the meeting's audio flows to the engine.
            run.wait_for_log(r'"event":"audio_sent"', 30)
            # The first heartbeat goes out 15 s after the lane connects; the balance is read on the server.
            deadline = time.monotonic() + 40
            while run.balance_now() == BALANCE and time.monotonic() < deadline:
                time.sleep(1)
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])
            self.assertGreater(run.turns(), 0, run.log()[-4000:])
            balance = run.balance_now()
            self.assertLess(balance, BALANCE, run.log()[-4000:])
            self.assertGreaterEqual(balance, 0)


if __name__ == "__main__":
    unittest.main()

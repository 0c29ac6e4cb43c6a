"""The whole program against a self-hosted orvanta-server whose engines are minted from a fake provider: the
user chooses the server way in the first panel and types the server's address there (a plain-http address
elsewhere than this computer is refused with its message), signs in with the code the server sends (its
log), listens to a spoken meeting, gets turns, and the server charges."""
import re
import time
import unittest

from test_desktop import keys, visible_window
from whole_program import EMAIL, Accessibility, WholeProgram, speech_meeting

BALANCE = 500


class OwnServer(unittest.TestCase):
    def test_the_address_typed_in_the_window_signs_in_translates_and_is_charged_on_the_server(self):
        with WholeProgram(backend="server", balance=BALANCE) as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            # A first start: the preferences only, no account, no address, no --backend-url.
            run.write_settings({k: v for k, v in run.settings.items() if k != "orvanta.session.email"})
            screen = Accessibility(run)
            run.start_meeting(speech_meeting(run.dir, 40))
            run.start_orvanta(backend_url=False)
            window = visible_window(run, "Orvanta")
            # The Gemini key field has the keyboard; Shift+Tab reaches the server way, Space chooses it, Tab
            # reaches its address field.
            keys(run, window, "shift+Tab", "space", "Tab", ("type", "http://orvanta.example.org"), "Tab")
            screen.find(r"Use an https:// address \(plain http:// only for this computer\)\.")
            self.assertNotIn("orvanta.access.serverUrl", run.preferences())
            # The server's own address (loopback) is taken; Tab passes on to the e-mail field.
            keys(run, window, "shift+Tab", "ctrl+a", ("type", run.backend), "Tab", ("type", EMAIL), "Tab",
                 "space")
            code = run.wait_for_file("server.log", r"sign-in code for %s: (\d+)" % re.escape(EMAIL), 30).group(1)
            keys(run, window, ("type", code), "Return")
            run.wait_for_log(r'"event":"profile"', 30)
            self.assertEqual(run.preferences()["orvanta.access.serverUrl"], run.backend)
            self.assertEqual(run.preferences()["orvanta.access.way"], "server")

            keys(run, window, "ctrl+Return")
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

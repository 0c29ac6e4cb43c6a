"""The whole program with the user's own engine key and no backend to run: the key typed into the first
panel (tested with the provider, kept in the Secret Service), a spoken meeting translated through engines
minted from it by the backend core inside Orvanta, the time translated counted and remembered across a
restart, the monthly limit stopping translation with its message, and the key in no file of the user's
folders."""
import datetime
import json
import os
import re
import subprocess
import time
import unittest

from test_desktop import keys, visible_window
from whole_program import WholeProgram, speech_meeting


def usage_file(run):
    return os.path.join(run.env["XDG_DATA_HOME"], "Orvanta", "own-key-usage.json")


def seconds_counted(run):
    try:
        with open(usage_file(run)) as f:
            return sum(json.load(f).get("seconds_by_day", {}).values())
    except (FileNotFoundError, ValueError):
        return 0


def files_holding(run, secret):
    """Files under the user's folders whose bytes contain `secret`."""
    found = []
    for variable in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
        for folder, _, names in os.walk(run.env[variable]):
            for name in names:
                path = os.path.join(folder, name)
                try:
                    with open(path, "rb") as f:
                        if secret.encode() in f.read():
                            found.append(path)
                except OSError:
                    pass
    return found


class OwnKey(unittest.TestCase):
    def test_a_key_typed_in_the_window_translates_counts_is_remembered_and_limited(self):
        with WholeProgram(backend="own_key") as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            run.sign_in()
            key = run.provider_keys["qwen"]
            run.start_meeting(speech_meeting(run.dir, 60))
            run.start_orvanta()
            window = visible_window(run, "Orvanta")
            # The Gemini field has the keyboard; Tab reaches the DashScope field; Return tests and saves.
            keys(run, window, "Tab", ("type", key), "Return")
            run.wait_for_log(r'"event":"own_key_started"', 30)
            self.assertIn("label = Orvanta (dashscope_api_key)", subprocess.run(
                ["secret-tool", "search", "service", "orvanta.desktop.session", "account", "dashscope_api_key"],
                env=run.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout)
            keys(run, window, "ctrl+Return")
            run.wait_for_log(r'"event":"audio_sent"', 30)
            # The first heartbeat goes out 15 s after the lane connects; the top bar's usage follows it.
            run.wait_until(lambda: seconds_counted(run) > 0, 40, lambda: run.log()[-3000:])
            run.wait_for_log(r'"event":"usage".*"seconds_today":"[1-9]', 20)
            self.assertEqual(run.stop_orvanta(), 0, run.read("orvanta.log")[-3000:])
            self.assertGreater(run.turns(), 0, run.log()[-3000:])
            counted = seconds_counted(run)

            # A restart signs in with the stored key, no typing, and shows what was counted.
            run.start_orvanta()
            shown = r'"event":"usage".*"seconds_month":"%d"' % counted
            run.wait_until(lambda: re.search(shown, run.log().split('"event":"own_key_started"')[-1]) and
                           run.log().count('"event":"own_key_started"') == 2, 30, lambda: run.log()[-3000:])
            self.assertEqual(run.stop_orvanta(), 0)

            # At the month's limit a start is refused with the limit's message.
            with open(usage_file(run)) as f:
                stored = json.load(f)
            today = datetime.date.today().isoformat()
            stored["seconds_by_day"][today] = stored["seconds_by_day"].get(today, 0) + 60
            stored["monthly_limit_minutes"] = 1
            with open(usage_file(run), "w") as f:
                json.dump(stored, f)
            player = run.start_meeting(speech_meeting(run.dir, 20), name="player2")
            run.start_orvanta(listen_to=player.pid)
            run.wait_for_log(r"translation limit is reached", 30)
            self.assertEqual(run.stop_orvanta(), 0)

            self.assertEqual(files_holding(run, key), [])


if __name__ == "__main__":
    unittest.main()

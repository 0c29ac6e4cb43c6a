"""The whole program with the user's own engine key and no backend to run: the key and a monthly limit typed
into the first panel (the key tested with the provider, kept in the Secret Service), a spoken meeting
translated through engines minted from it by the backend core inside Orvanta until the limit stops it with
its message, the time translated counted, shown and remembered across a restart, the limit raised in the
signed-in window, the key forgotten from the window, and the key in no file of the user's folders."""
import json
import os
import subprocess
import unittest

from test_desktop import absolute_geometry, keys, visible_window, xdotool
from whole_program import Accessibility, WholeProgram, speech_meeting

KEY_ITEMS = ("gemini_api_key", "dashscope_api_key", "openai_api_key")


def usage_file(run):
    return os.path.join(run.env["XDG_DATA_HOME"], "Orvanta", "own-key-usage.json")


def stored_usage(run):
    try:
        with open(usage_file(run)) as f:
            return json.load(f)
    except (FileNotFoundError, ValueError):
        return {}


def seconds_counted(run):
    return sum(stored_usage(run).get("seconds_by_day", {}).values())


def keyring_items(run, account):
    return subprocess.run(["secret-tool", "search", "--all", "service", "orvanta.desktop.session", "account",
                           account], env=run.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout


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
    def test_a_key_typed_in_the_window_translates_up_to_its_limit_is_remembered_and_forgotten(self):
        with WholeProgram(backend="own_key") as run:
            run.start_services()
            run.start_display()
            run.start_backend()
            run.sign_in()
            # Two-way: both directions count, so the limit's minute is used in half the time.
            run.install_virtual_device()
            screen = Accessibility(run)
            key = run.provider_keys["qwen"]
            run.start_meeting(speech_meeting(run.dir, 120))
            run.start_orvanta()
            window = visible_window(run, "Orvanta")
            # The Gemini field has the keyboard; Tab reaches the DashScope field, then the region, the OpenAI
            # field and the monthly limit (one minute); back in the key field, Return tests and saves.
            keys(run, window, "Tab", ("type", key), "Tab", "Tab", "Tab", "ctrl+a", ("type", "1"), "shift+Tab",
                 "shift+Tab", "shift+Tab", "Return")
            run.wait_for_log(r'"event":"own_key_started"', 30)
            self.assertIn("Orvanta (dashscope_api_key)", keyring_items(run, "dashscope_api_key"))
            self.assertEqual(stored_usage(run).get("monthly_limit_minutes"), 1, stored_usage(run))

            screen.click("Two-way", "check box")
            keys(run, window, "ctrl+Return")
            run.wait_for_log(r'"event":"audio_sent"', 30)
            # Heartbeats go out every 15 s with both lanes' time; the one after the month's minute is used is
            # refused and translation stops with the limit's message in the window.
            run.wait_for_log(r'"event":"usage".*"seconds_today":"[1-9]', 40)
            run.wait_for_log(r'"event":"usage_limit_reached"', 120)
            screen.find(r"This month.s translation limit is reached.*")
            self.assertEqual(run.stop_orvanta(), 0, run.read("orvanta.log")[-3000:])
            self.assertGreater(run.turns(), 0, run.log()[-3000:])
            counted = seconds_counted(run)
            self.assertGreaterEqual(counted, 60)

            # A restart signs in with the stored key, no typing, shows what was counted against the limit,
            # and refuses to start.
            run.start_orvanta()
            window = visible_window(run, "Orvanta")
            run.wait_until(lambda: run.log().count('"event":"own_key_started"') == 2, 30, run.log)
            clock = "%d:%02d" % divmod(counted, 60)
            shown = "Today %s · month %s/1 min · limit reached" % (clock, clock)
            screen.find(shown)
            keys(run, window, "ctrl+Return")
            run.wait_for_log(r'"event":"start_refused".*limit of 1 min is used up', 20)

            # Raised in the window while signed in (General, at the bottom of the settings), the limit is
            # kept by the running backend and translation starts again.
            x, y, width, height = absolute_geometry(run, window)
            xdotool(run, "mousemove", "--sync", str(x + 150), str(y + height // 2), "click", "--repeat", "40", "5")
            # The field right under its label.
            x, y, width, height = screen.extents("Monthly limit in minutes", "label")
            xdotool(run, "mousemove", "--sync", str(x + 30), str(y + height + 14), "click", "1")
            keys(run, window, "ctrl+a", ("type", "30"), "Return")
            run.wait_until(lambda: stored_usage(run).get("monthly_limit_minutes") == 30, 20,
                           lambda: str(stored_usage(run)))
            screen.find(r"Today .* · month .*/30 min")
            sent = run.log().count('"event":"audio_sent"')
            modes = run.log().count('"event":"mode_changed"')
            keys(run, window, "ctrl+Return")
            run.wait_until(lambda: run.log().count('"event":"audio_sent"') > sent, 30, run.log)
            # Stopped again (the mode changes to translating and back).
            keys(run, window, "ctrl+Return")
            run.wait_until(lambda: run.log().count('"event":"mode_changed"') >= modes + 2, 20, run.log)

            # Sign out, then "Forget my key" on the first panel: every key item leaves the keyring.
            screen.click("Sign out")
            # The three key fields and the voices put the form's buttons below the fold: scroll there over
            # the panel's empty margin, where no control takes the wheel.
            x, y, width, height = absolute_geometry(run, window)
            xdotool(run, "mousemove", "--sync", str(x + 20), str(y + height // 2), "click", "--repeat", "20", "5")
            screen.click("Forget my key")
            run.wait_for_log(r'"event":"own_key_forgotten_by_user"', 20)
            for account in KEY_ITEMS:
                self.assertEqual(keyring_items(run, account), "", account)
            self.assertEqual(run.stop_orvanta(), 0)

            self.assertEqual(files_holding(run, key), [])


if __name__ == "__main__":
    unittest.main()

"""The whole program keeps a meeting people can use afterwards: held and recorded with times, listed in the
window's Meetings view, opened, exported from the command line (no display) to subtitles a real reader
accepts, and moved to the desktop's trash from the view."""
import glob
import json
import os
import re
import subprocess
import unittest

from whole_program import Accessibility, WholeProgram, speech_meeting


class Meetings(unittest.TestCase):
    def test_a_meeting_is_listed_opened_exported_and_trashed(self):
        with WholeProgram() as run:
            run.start(meeting=speech_meeting(run.dir, 25))
            folder = os.path.join(run.env["HOME"], "Documents", "Orvanta")

            def turns():
                lines = []
                for path in glob.glob(os.path.join(folder, "*.jsonl")):
                    with open(path) as f:
                        lines += [json.loads(line) for line in f.read().splitlines()[1:]]
                return lines
            run.wait_until(lambda: len(turns()) >= 2, 60, run.log)
            for turn in turns():
                self.assertIn(turn["side"], ("them", "me"))
                self.assertLessEqual(turn["start_ms"], turn["end_ms"])
                self.assertTrue(turn["translation"] or turn["source"])
            [record] = glob.glob(os.path.join(folder, "*.jsonl"))
            name = os.path.basename(record)[:-len(".jsonl")]
            # The plain-text transcript stays beside it.
            self.assertTrue(os.path.isfile(os.path.join(folder, name + ".txt")))

            # Exported by a script: no display, no sound server, while the program runs.
            env = {k: v for k, v in run.env.items() if k not in ("DISPLAY", "PULSE_SERVER", "QT_QPA_PLATFORM")}
            srt = os.path.join(run.dir, "meeting.srt")
            subprocess.run([os.path.join(run.bin, "Orvanta"), "--export", name, "--format", "srt", "--output",
                            srt], env=env, check=True, timeout=30)
            probe = json.loads(subprocess.run(
                ["ffprobe", "-v", "error", "-show_packets", "-show_entries", "packet=pts_time,duration_time",
                 "-of", "json", srt], check=True, stdout=subprocess.PIPE, text=True).stdout)["packets"]
            self.assertGreaterEqual(len(probe), 2)
            end = 0.0
            for cue in probe:
                start, duration = float(cue["pts_time"]), float(cue["duration_time"])
                self.assertGreaterEqual(start + 0.001, end)
                self.assertTrue(1.0 - 0.001 <= duration <= 7.0 + 0.001, cue)
                end = start + duration

            screen = Accessibility(run)
            screen.click("Stop.*")
            run.wait_until(lambda: run.events("mode_changed")[-1].get("mode") in ("off", "passthrough"), 30, run.log)
            # The records section is at the foot of the settings column.
            bus, path = screen.find("Meetings…", "push button")
            x, y, _, _ = (int(n) for n in re.findall(r"-?\d+", screen._on(
                bus, path, "org.a11y.atspi.Component.GetExtents", "0")))
            subprocess.run(["xdotool", "mousemove", "--sync", str(x), "300", "click", "--repeat", "15", "5"],
                           env=run.env, check=True)
            screen.click("Meetings…")
            screen.click(name, role="list item")
            # Opened: the title and the turns, read-only.
            self.assertEqual(screen.text(name, timeout=10), name)
            screen.click("Move to Trash")
            screen.click("&?Yes")
            run.wait_until(lambda: not glob.glob(os.path.join(folder, name + ".*")), 20, run.log)
            trash = os.path.join(run.env.get("XDG_DATA_HOME", os.path.join(run.env["HOME"], ".local", "share")),
                                 "Trash", "files")
            self.assertEqual(sorted(os.listdir(trash)), [name + ".jsonl", name + ".txt"])
            self.assertEqual(run.stop(), 0, run.read("orvanta.log")[-4000:])


if __name__ == "__main__":
    unittest.main()

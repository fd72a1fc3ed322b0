#!/usr/bin/env python3
"""The running player's display compared pixel by pixel with a frame composed
in-process by the same renderer (display_frame_dump), under an X server.

Two states that stand still: no game loaded, and a demo game loaded and then
stopped (after the meters and their peak markers have fallen)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILT_PROGRAM_FOLDER = sys.argv.pop(1)
FRAME_DUMP = sys.argv.pop(1)
CAPTION = "Vornel v0.60a14"
DISPLAY_AREA = "376x159+6+3"  # PaintBox1 in the main window's client area


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=30).stdout.strip()


def wait_for_window(name, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = xdotool("search", "--onlyvisible", "--name", "^" + name.replace(".", "\\.") + "$")
        if found:
            return found.split()[0]
        time.sleep(0.2)
    raise AssertionError(f"no window named {name!r}")


def differing_pixels(first, second):
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"], capture_output=True, text=True,
                            timeout=30)
    return int(float(result.stderr.split()[0]))


class DisplayScreenshot(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vornel-shot-")
        for name in ("vornel", "m1drivers.ini"):
            shutil.copy2(os.path.join(BUILT_PROGRAM_FOLDER, name), self.folder)
        for name in ("lists", "m1cfg", "roms"):
            shutil.copytree(os.path.join(BUILT_PROGRAM_FOLDER, name), os.path.join(self.folder, name))
        with open(os.path.join(self.folder, "vornel.ini"), "w", encoding="utf-8") as file:
            file.write("MIXING:=OFF\r\nLIST:=OFF\r\n")
        self.runtime = tempfile.mkdtemp(prefix="vornel-shot-run-")
        os.chmod(self.runtime, 0o700)
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
        environment.pop("QT_QPA_PLATFORM", None)
        self.player = subprocess.Popen([os.path.join(self.folder, "vornel")], env=environment,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tearDown(self):
        if self.player.poll() is None:
            self.player.terminate()
            self.player.wait(timeout=30)
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def assert_display_matches(self, window, *frame):
        shot = os.path.join(self.folder, "shot.png")
        expected = os.path.join(self.folder, "expected.png")
        subprocess.run(["import", "-window", window, "-crop", DISPLAY_AREA, "+repage", shot], check=True,
                       timeout=30)
        subprocess.run([FRAME_DUMP, expected, *frame], check=True, timeout=30)
        self.assertEqual(differing_pixels(shot, expected), 0)

    def test_display_shows_the_composed_frames(self):
        main = wait_for_window(CAPTION)
        time.sleep(1)
        self.assert_display_matches(main)

        xdotool("mousemove", "--window", main, "195", "182", "click", "1")  # Load
        wait_for_window("Load ROM")
        xdotool("key", "Return")  # starhawk, song 1
        time.sleep(2)
        xdotool("mousemove", "--window", main, "134", "182", "click", "1")  # Stop
        time.sleep(3)
        self.assert_display_matches(main, "song=1", "line1=Star Hawk Patrol", "line2=#1 Coin In",
                                    "maker=1987 Data East", "system=Kestrel Sound Board",
                                    "hardware=KPSG-5 @ 2 MHz, 8-bit DAC", "rom=starhawk", "listmode=1")


if __name__ == "__main__":
    unittest.main(verbosity=2)

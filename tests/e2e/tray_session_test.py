#!/usr/bin/env python3
"""Minimising into the tray and restoring, and where the keyboard goes, under
a real window manager (openbox or xfwm4, named on the command line) with a
tray host (trayer) on an X server.

Twenty times: minimise (Ctrl+W, or the window manager's minimise), then a
click on the tray icon brings back the main window with the track list and
the mixer, the icon goes and the main window has the keyboard. A click on
each player window gives that window the keyboard, and after a game is
chosen in the ROM browser the keyboard is with a player window again. A
second start restores a copy that sits in the tray.
"""
import os
import re
import subprocess
import sys
import time
import unittest

from session_support import CAPTION, PlayerFolderSession, wait_for_window, wait_for_window_manager, xdotool

PlayerFolderSession.BUILT_PROGRAM_FOLDER = sys.argv.pop(1)
WINDOW_MANAGER = sys.argv.pop(1)
PLAYER_WINDOWS = f"^({re.escape(CAPTION)}|Track List|Mixer)$"
ROUNDS = int(os.environ.get("VORNEL_TRAY_ROUNDS", "20"))


def visible_player_windows():
    found = xdotool("search", "--onlyvisible", "--name", PLAYER_WINDOWS, check=False)
    return sorted(xdotool("getwindowname", window) for window in found.split())


def tray_icon():
    """Screen centre of the player's icon in the tray, or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=30).stdout
    for match in re.finditer(r'"vornel": \("vornel" "vornel"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)',
                             tree):
        width, height, left, top = map(int, match.groups())
        if width <= 64 and height <= 64:
            return left + width // 2, top + height // 2
    return None


def focused_window():
    return xdotool("getwindowfocus", "getwindowname", check=False)


def eventually(probe, expected, timeout=10.0):
    deadline = time.time() + timeout
    value = probe()
    while value != expected and time.time() < deadline:
        time.sleep(0.1)
        value = probe()
    return value


class TraySession(PlayerFolderSession, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        command = {"openbox": ["openbox", "--sm-disable"], "xfwm4": ["xfwm4", "--replace"]}[WINDOW_MANAGER]
        cls.helpers = [subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        time.sleep(1.5)
        wait_for_window_manager(cls.helpers[0])
        cls.helpers.append(subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
             "--height", "28"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)

    @classmethod
    def tearDownClass(cls):
        for helper in reversed(cls.helpers):
            helper.terminate()
            helper.wait(timeout=10)

    def click_window(self, window):
        xdotool("mousemove", "--window", window, "150", "100", "click", "1")

    def test_minimise_restore_and_keyboard_focus(self):
        self.start()
        main = wait_for_window(CAPTION)
        wait_for_window("Track List")
        wait_for_window("Mixer")
        everything = sorted([CAPTION, "Track List", "Mixer"])

        for name in ("Track List", "Mixer", CAPTION, "Mixer", CAPTION):
            self.click_window(wait_for_window(name))
            self.assertEqual(eventually(focused_window, name), name, f"a click on {name}")

        # A second start restores the copy that sits in the tray.
        main = wait_for_window(CAPTION)
        self.click_window(main)
        eventually(focused_window, CAPTION)
        xdotool("key", "ctrl+w")
        self.assertEqual(eventually(visible_player_windows, []), [])
        self.assertEqual(self.launch().wait(timeout=30), 0)  # it asked the first copy and ended
        self.assertEqual(eventually(visible_player_windows, everything), everything)
        self.assertIsNone(eventually(tray_icon, None))

        for round_number in range(1, ROUNDS + 1):
            with self.subTest(round=round_number):
                main = wait_for_window(CAPTION)
                self.click_window(main)
                self.assertEqual(eventually(focused_window, CAPTION), CAPTION)
                if round_number % 2:
                    xdotool("key", "ctrl+w")
                else:
                    xdotool("windowminimize", main)
                self.assertEqual(eventually(visible_player_windows, []), [])
                icon = None
                deadline = time.time() + 10
                while icon is None and time.time() < deadline:
                    icon = tray_icon()
                    time.sleep(0.1)
                self.assertIsNotNone(icon, "no tray icon")
                xdotool("mousemove", str(icon[0]), str(icon[1]), "click", "1")
                self.assertEqual(eventually(visible_player_windows, everything), everything)
                self.assertIsNone(eventually(tray_icon, None))
                self.assertEqual(eventually(focused_window, CAPTION), CAPTION)
                # Still restored once the window manager has caught up.
                time.sleep(0.8)
                self.assertEqual(visible_player_windows(), everything)

        # A game chosen in the ROM browser: the keyboard is back with the
        # player (the track list takes it when the game has a list).
        main = wait_for_window(CAPTION)
        self.click_window(main)
        eventually(focused_window, CAPTION)
        xdotool("key", "o")
        wait_for_window("M1 KPSG engine 1.0")
        xdotool("key", "Return")
        time.sleep(1.5)
        self.assertIn(focused_window(), (CAPTION, "Track List"))

        self.click_window(wait_for_window(CAPTION))
        eventually(focused_window, CAPTION)
        xdotool("key", "ctrl+q")
        self.assertEqual(self.player.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Docking of the player windows under a real window manager (openbox, or
xfwm4 when named on the command line, on an X server): a first start lays
the three windows out side by side, a drag on
the mixer window's surface that ends near the main window makes it flush, a
title-bar drag by the window manager snaps too, so does resizing the track
list window by its border, and dragging the main window carries the windows
attached to it. The next start keeps the stored places.
Positions are read from the X server: client area plus the frame extents the
window manager publishes.
"""
import os
import subprocess
import sys
import time
import unittest

from session_support import CAPTION, PlayerFolderSession, wait_for_window, wait_for_window_manager, xdotool

PlayerFolderSession.BUILT_PROGRAM_FOLDER = sys.argv.pop(1)
WINDOW_MANAGER = sys.argv.pop(1) if len(sys.argv) > 1 else "openbox"
SHOT = os.environ.get("VORNEL_DOCKING_SHOT")  # where to keep a screenshot, if set


def frame(window):
    """Outer rectangle (left, top, right, bottom) of a window on the screen."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=30).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    left, top = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    width, height = int(values["Width"]), int(values["Height"])
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True, text=True,
                             timeout=30).stdout
    margins = [0, 0, 0, 0]  # left, right, top, bottom
    if "=" in extents:
        margins = [int(part) for part in extents.split("=", 1)[1].split(",")]
    return (left - margins[0], top - margins[2], left + width + margins[1], top + height + margins[3])


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def drag(start, by, steps=12):
    """A left-button drag from the screen point `start` by `by`, in small steps as a hand would."""
    x, y = start
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)
    xdotool("mousedown", "1")
    for step in range(1, steps + 1):
        xdotool("mousemove", str(x + by[0] * step // steps), str(y + by[1] * step // steps))
        time.sleep(0.03)
    time.sleep(0.2)
    xdotool("mouseup", "1")
    time.sleep(0.5)


def settled(windows, timeout=15.0, quiet=1.0):
    """The frames of `windows` once they have not changed for `quiet` seconds.

    A window the player places again after the window manager has mapped it
    can stay where it was mapped for a moment on a busy machine."""
    deadline = time.time() + timeout
    last = [frame(window) for window in windows]
    since = time.time()
    while time.time() < deadline:
        time.sleep(0.2)
        now = [frame(window) for window in windows]
        if now != last:
            last, since = now, time.time()
        elif time.time() - since >= quiet:
            return now
    return last


def reaches(windows, expected, timeout=15.0):
    """The frames of `windows`, once they are `expected` or the time is up."""
    deadline = time.time() + timeout
    now = [frame(window) for window in windows]
    while now != expected and time.time() < deadline:
        time.sleep(0.2)
        now = [frame(window) for window in windows]
    return now


def moved(rect, dx, dy):
    return (rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy)


class DockingSession(PlayerFolderSession, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        command = {"openbox": ["openbox", "--sm-disable"], "xfwm4": ["xfwm4", "--replace"]}[WINDOW_MANAGER]
        cls.window_manager = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        wait_for_window_manager(cls.window_manager)

    @classmethod
    def tearDownClass(cls):
        cls.window_manager.terminate()
        cls.window_manager.wait(timeout=10)

    def windows(self):
        return wait_for_window(CAPTION), wait_for_window("Track List"), wait_for_window("Mixer")

    def quit(self, main):
        xdotool("mousemove", "--window", main, "300", "120")
        xdotool("click", "1")  # the keyboard focus to the main window
        time.sleep(0.3)
        xdotool("key", "ctrl+q")
        self.assertEqual(self.player.wait(timeout=30), 0)

    def test_first_start_layout_snapping_carrying_and_the_next_start(self):
        self.start()
        windows = self.windows()
        main, track_list, mixer = settled(windows)
        # First start: the list below the main window, the mixer to its right.
        self.assertEqual(track_list[:3], (main[0], main[3], main[2]))
        self.assertEqual(mixer[:2], (main[2], main[1]))
        self.assertFalse(overlap(main, track_list) or overlap(main, mixer) or overlap(track_list, mixer))

        # The mixer dragged by its surface 60 pixels away stays where it is
        # dropped; dragged back to 5 pixels from the main window it is flush.
        surface = (mixer[0] + 200, mixer[3] - 20)
        drag(surface, (60, 30))
        _, _, mixer = settled(windows)
        self.assertEqual(mixer[:2], (main[2] + 60, main[1] + 30))
        drag((surface[0] + 60, surface[1] + 30), (-55, 0))
        _, _, mixer = settled(windows)
        self.assertEqual(mixer[:2], (main[2], main[1] + 30))

        # Moved away by its title bar (the window manager's move), then
        # back to 6 pixels off: snapped flush from the position requested.
        title = (mixer[0] + 100, mixer[1] + 8)
        drag(title, (80, 0))
        _, _, mixer = settled(windows)
        self.assertEqual(mixer[:2], (main[2] + 80, main[1] + 30))
        drag((title[0] + 80, title[1]), (-74, 0))
        _, _, mixer = settled(windows)
        self.assertEqual(mixer[:2], (main[2], main[1] + 30))

        # The track list's bottom border, dragged by the window manager to 5
        # pixels past the mixer's bottom: the edges meet, the others stay.
        border = ((track_list[0] + track_list[2]) // 2, track_list[3] - 1)
        drag(border, (0, mixer[3] + 5 - track_list[3]))
        _, resized, _ = settled(windows)
        self.assertEqual(resized, track_list[:3] + (mixer[3],))
        track_list = resized

        # The main window dragged by its body carries both attached windows.
        drag((main[0] + 226, main[1] + 206), (-70, -50))
        now = settled(windows)
        self.assertEqual(now, [moved(main, -70, -50), moved(track_list, -70, -50), moved(mixer, -70, -50)])
        if SHOT:
            subprocess.run(["import", "-window", "root", SHOT], timeout=30)

        # The next start keeps the places stored by this one, also where the
        # window manager first reports the main window where it mapped it,
        # before the stored place has reached it (common on a busy machine).
        self.quit(wait_for_window(CAPTION))
        stored = self.stored_places()
        self.start()
        reached = reaches(self.windows(), now)
        self.assertEqual(reached, now)
        self.quit(wait_for_window(CAPTION))
        self.assertEqual(self.stored_places(), stored)

    def stored_places(self):
        with open(os.path.join(self.folder, "vornel.ini"), encoding="latin-1") as settings:
            return [line.strip() for line in settings if line.startswith(("MAIN_", "LIST_", "MIX_"))]


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""The desktop's media controls (MPRIS) on a private session bus: the
player is published, introspectable, its status follows play, pause and
stop with signals, Next advances as the button does, and Quit runs the
orderly shutdown. Runs under dbus-run-session and an X server; the player
is driven over the bus with playerctl and gdbus.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from session_support import CAPTION, open_browser_and_choose, wait_for_window

BUILT_PROGRAM_FOLDER = sys.argv.pop(1)
SERVICE = "org.mpris.MediaPlayer2.vornel"
PATH = "/org/mpris/MediaPlayer2"


def playerctl(*arguments):
    return subprocess.run(["playerctl", "-p", "vornel", *arguments], capture_output=True, text=True,
                          timeout=30).stdout.strip()


def gdbus_call(method, *arguments):
    return subprocess.run(["gdbus", "call", "--session", "--dest", SERVICE, "--object-path", PATH, "--method", method,
                           *arguments], capture_output=True, text=True, timeout=30).stdout.strip()


def player_property(name):
    return gdbus_call("org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", name)


def wait_until(check, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if check():
            return True
        time.sleep(0.2)
    return check()


class MediaControls(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vornel-mpris-")
        for name in ("vornel", "m1drivers.ini"):
            shutil.copy2(os.path.join(BUILT_PROGRAM_FOLDER, name), self.folder)
        for name in ("lists", "m1cfg", "roms"):
            shutil.copytree(os.path.join(BUILT_PROGRAM_FOLDER, name), os.path.join(self.folder, name))
        with open(os.path.join(self.folder, "vornel.ini"), "w", encoding="utf-8") as file:
            file.write("MIXING:=OFF\r\nLIST:=OFF\r\n")
        self.runtime = tempfile.mkdtemp(prefix="vornel-run-")
        os.chmod(self.runtime, 0o700)
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
        environment.pop("QT_QPA_PLATFORM", None)
        self.player = subprocess.Popen([os.path.join(self.folder, "vornel")], env=environment,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.monitor = subprocess.Popen(
            ["dbus-monitor", "--session",
             "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def tearDown(self):
        for process in (self.player, self.monitor):
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def test_play_pause_skip_stop_and_quit_over_the_bus(self):
        main = wait_for_window(CAPTION)
        self.assertTrue(wait_until(lambda: "vornel" in playerctl("--list-all") or
                                   "vornel" in subprocess.run(["playerctl", "-l"], capture_output=True,
                                                              text=True).stdout))
        introspection = subprocess.run(["gdbus", "introspect", "--session", "--dest", SERVICE, "--object-path", PATH],
                                       capture_output=True, text=True, timeout=30).stdout
        for expected in ("interface org.mpris.MediaPlayer2 {", "interface org.mpris.MediaPlayer2.Player {",
                         "PlayPause();", "readonly s PlaybackStatus", "readonly a{sv} Metadata"):
            self.assertIn(expected, introspection)
        self.assertEqual(gdbus_call("org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2",
                                    "DesktopEntry"), "(<'vornel'>,)")
        self.assertEqual(playerctl("status"), "Stopped")
        self.assertEqual(player_property("CanPlay"), "(<false>,)")  # no game: the buttons are disabled
        playerctl("play")
        self.assertEqual(playerctl("status"), "Stopped")

        open_browser_and_choose(main, "star")  # starhawk, song 1
        self.assertTrue(wait_until(lambda: playerctl("status") == "Playing"))
        self.assertEqual(player_property("CanGoNext"), "(<true>,)")
        self.assertEqual(playerctl("metadata", "xesam:album"), "Star Hawk Patrol")
        self.assertEqual(playerctl("metadata", "xesam:title"), "Coin In")

        playerctl("pause")
        self.assertTrue(wait_until(lambda: playerctl("status") == "Paused"))
        playerctl("play")
        self.assertTrue(wait_until(lambda: playerctl("status") == "Playing"))
        playerctl("next")
        self.assertTrue(wait_until(lambda: playerctl("metadata", "xesam:title") == "Patrol Start"))
        self.assertEqual(playerctl("metadata", "mpris:length"), "8000000")  # the list time, 0:08
        playerctl("stop")
        self.assertTrue(wait_until(lambda: playerctl("status") == "Stopped"))

        gdbus_call("org.mpris.MediaPlayer2.Quit")
        self.assertEqual(self.player.wait(timeout=30), 0)
        with open(os.path.join(self.folder, "vornel.ini"), encoding="utf-8") as file:
            self.assertIn("[Options]", file.read())  # the settings file was written by the shutdown

        self.monitor.terminate()
        signals = self.monitor.communicate(timeout=10)[0]
        for status in ("Playing", "Paused", "Stopped"):
            self.assertIn(f'string "{status}"', signals)
        self.assertIn('string "Patrol Start"', signals)


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""End-to-end sessions of the real player in a temporary program folder.

Runs under an X server (ctest starts it through xvfb-run) and drives the
windows with xdotool, as a person would: load a demo game through the
chooser, let a song end, record a WAV, close. Then checks what the program
wrote. Also checks SIGTERM and the single-instance guard.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

BUILT_PROGRAM_FOLDER = sys.argv.pop(1)
CAPTION = "Vornel v0.60a14"

SETTINGS_KEYS_IN_ORDER = [
    "VERSION", "ROM_PATH", "WAV_PATH", "USER_WAV_FILENAME", "WAV_FILENAME_FORMAT", "MAIN_X", "MAIN_Y", "LIST",
    "LIST_X", "LIST_Y", "LIST_W", "LIST_H", "TLFONTNAME", "TLFONTSIZE", "LOAD_X", "LOAD_Y", "LOAD_W", "LOAD_H",
    "MAKER", "SYSTEM", "CHIP", "QUERYWORD", "SELECT", "ROM_CONDITION", "RB_COLUMN_WIDTHS", "RB_COLUMN_ORDER",
    "SORT_HISTORY", "MIXING", "MIX_X", "MIX_Y", "NORMALIZE", "RESET_NORMALIZE", "USE_FIXEDVOLUME", "SAMPLE_RATE",
    "STEREO_MIX", "AUTO_MOVE_ON", "REPEAT_ONE", "PEAKS", "HEXADECIMAL", "MINIMIZE_TO_SYSTRAY", "USE_DEFAULT_TIME",
    "DEFAULT_PLAYTIME", "FADEOUT", "FADEOUT_LENGTH", "REFRESH_RATE", "SCROLL_SPEED", "THEME", "KEEP_SCROLL",
    "ATTACH_WINDOW", "ALWAYS_ON_TOP", "LANGUAGE", "OPTION_TAB", "ALLOW_MULTI_INSTANCE"]


def xdotool(*arguments, check=True):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise AssertionError(f"xdotool {arguments} failed: {result.stderr}")
    return result.stdout.strip()


def wait_for_window(name, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        pattern = "".join("\\" + c if c in "[]().*+?^$|\\" else c for c in name)
        found = xdotool("search", "--onlyvisible", "--name", f"^{pattern}$", check=False)
        if found:
            return found.split()[0]
        time.sleep(0.2)
    raise AssertionError(f"no window named {name!r}")


def click(window, x, y):
    xdotool("mousemove", "--window", window, str(x), str(y))
    xdotool("click", "1")
    time.sleep(0.3)


def settings_keys(path):
    with open(path, encoding="utf-8", newline="") as file:
        return [line.split(":=", 1)[0] for line in file.read().split("\r\n") if ":=" in line]


class PlayerSession(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vornel-e2e-")
        for name in ("vornel", "m1drivers.ini"):
            shutil.copy2(os.path.join(BUILT_PROGRAM_FOLDER, name), self.folder)
        for name in ("lists", "m1cfg", "roms"):
            shutil.copytree(os.path.join(BUILT_PROGRAM_FOLDER, name), os.path.join(self.folder, name))
        os.mkdir(os.path.join(self.folder, "waves"))
        self.runtime = tempfile.mkdtemp(prefix="vornel-run-")
        os.chmod(self.runtime, 0o700)
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def write_settings(self, *lines):
        with open(os.path.join(self.folder, "vornel.ini"), "w", encoding="utf-8") as file:
            file.write("\r\n".join(lines) + "\r\n")

    def start(self):
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
        environment.pop("QT_QPA_PLATFORM", None)
        process = subprocess.Popen([os.path.join(self.folder, "vornel")], env=environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def test_load_play_record_and_close(self):
        self.write_settings("MIXING:=OFF")
        player = self.start()
        main = wait_for_window(CAPTION)
        click(main, 195, 182)  # Load
        wait_for_window("Load ROM")
        xdotool("key", "Return")  # the chooser has the focus: its first game, starhawk, starting at song 1
        time.sleep(9)  # song 1 ends by itself after about 6 s; the list moves on to song 2
        click(main, 18, 182)  # record on: stops playback
        wait_for_window(CAPTION + " - [Wave Logging]")
        click(main, 78, 182)  # play the current song into a WAV file
        time.sleep(2.5)
        click(main, 18, 182)  # record off: the file is completed
        wait_for_window(CAPTION)
        click(main, 300, 120)  # give the main window the keyboard focus
        xdotool("key", "ctrl+q")
        self.assertEqual(player.wait(timeout=30), 0)

        wav = self.path("waves", "starhawk-002.wav")
        self.assertEqual(os.listdir(self.path("waves")), ["starhawk-002.wav"])
        with open(wav, "rb") as file:
            data = file.read()
        riff, riff_size, wave = struct.unpack("<4sI4s", data[:12])
        self.assertEqual((riff, wave), (b"RIFF", b"WAVE"))
        self.assertEqual(riff_size, len(data) - 8)
        channels, rate, bits = struct.unpack("<HI", data[22:28]) + struct.unpack("<H", data[34:36])
        self.assertEqual((channels, rate, bits), (2, 48000, 16))
        data_size = struct.unpack("<I", data[40:44])[0]
        self.assertEqual(data_size, len(data) - 44)
        self.assertGreater(data_size, 48000 * 4)  # more than a second of sound

        self.assertEqual(settings_keys(self.path("vornel.ini")), SETTINGS_KEYS_IN_ORDER)
        self.assertFalse(os.path.exists(self.path("romstatus.ini")))
        self.assertFalse(os.path.exists(self.path("m1cfg", "starhawk.cfg")))  # no channel was changed

    def test_sigterm_runs_the_orderly_shutdown(self):
        player = self.start()
        wait_for_window(CAPTION)
        time.sleep(1)
        player.send_signal(signal.SIGTERM)
        self.assertEqual(player.wait(timeout=30), 0)
        self.assertEqual(settings_keys(self.path("vornel.ini")), SETTINGS_KEYS_IN_ORDER)

    def test_second_start_exits_unless_multiple_instances_are_allowed(self):
        first = self.start()
        wait_for_window(CAPTION)
        second = self.start()
        self.assertEqual(second.wait(timeout=20), 0)
        self.assertIsNone(first.poll())
        first.send_signal(signal.SIGTERM)
        self.assertEqual(first.wait(timeout=30), 0)

        self.write_settings("ALLOW_MULTI_INSTANCE:=ON")
        first = self.start()
        wait_for_window(CAPTION)
        second = self.start()
        time.sleep(3)
        self.assertIsNone(second.poll(), "the second copy should run")
        for process in (second, first):
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)

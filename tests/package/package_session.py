#!/usr/bin/env python3
"""One session of the installed player, run as an ordinary user under Xvfb:
the first start seeds the user's program folder, a demo song is played and
recorded, and the player exits cleanly. Arguments: the scratch root the
package was unpacked into, and the user's empty home folder.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))  # session_support.py is copied beside it
from session_support import CAPTION, click, open_browser_and_choose, wait_for_window, xdotool  # noqa: E402

root, home = sys.argv[1], sys.argv[2]
runtime = tempfile.mkdtemp(prefix="vornel-run-")
environment = {
    "PATH": os.environ["PATH"], "DISPLAY": os.environ["DISPLAY"], "XAUTHORITY": os.environ.get("XAUTHORITY", ""),
    "HOME": home, "XDG_RUNTIME_DIR": runtime, "SDL_AUDIODRIVER": "dummy", "LANG": "C.UTF-8",
}
program = os.path.join(home, ".local", "share", "vornel")
installed = os.path.join(root, "usr", "lib", "vornel")
assert not os.access(installed, os.W_OK), "the installed folder must not be writable for this user"

player = subprocess.Popen([os.path.join(root, "usr", "bin", "vornel")], env=environment,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    main = wait_for_window(CAPTION)
    for seeded in ("lists/en/starhawk.lst", "lists/jp/vm1.txt", "m1cfg/default.cfg", "roms/starhawk.zip", "waves",
                   "themes/Midnight/back.bmp", "themes/Meadow/colors.ini"):
        assert os.path.exists(os.path.join(program, seeded)), f"not seeded: {seeded}"
    # On a first run the mixer window may open over the main window: move it aside, as a person would.
    for window in xdotool("search", "--onlyvisible", "--name", "^Mixing$", check=False).split():
        xdotool("windowmove", window, "600", "0")
    time.sleep(0.5)
    open_browser_and_choose(main, "star")  # starhawk, song 1
    time.sleep(1)
    click(main, 18, 182)  # record on
    wait_for_window(CAPTION + " - [Wave Logging]")
    click(main, 78, 182)  # play song 1 into a WAV file
    time.sleep(2)
    click(main, 18, 182)  # record off
    wait_for_window(CAPTION)
    click(main, 300, 120)
    xdotool("key", "ctrl+q")
    assert player.wait(timeout=30) == 0, "the player did not exit cleanly"
finally:
    if player.poll() is None:
        player.kill()
assert os.listdir(os.path.join(program, "waves")) == ["starhawk-001.wav"], os.listdir(os.path.join(program, "waves"))
assert os.path.exists(os.path.join(program, "vornel.ini"))
assert not os.path.exists(os.path.join(installed, "vornel.ini"))
print("installed player: seeded", program, "played and recorded starhawk song 1, exited cleanly")

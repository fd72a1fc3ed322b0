"""What the end-to-end sessions share: finding windows and driving them with
xdotool as a person would, under an X server."""
import os
import shutil
import subprocess
import tempfile
import time

CAPTION = "Vornel v0.60a14"
BROWSER_CAPTION = "M1 KPSG engine 1.0"  # "M1 " and the engine's version
DISPLAY_AREA = "376x159+6+3"  # PaintBox1 in the main window's client area


def xdotool(*arguments, check=True):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise AssertionError(f"xdotool {arguments} failed: {result.stderr}")
    return result.stdout.strip()


def wait_for_window(name, timeout=60.0):
    # Generous: a sanitizer build on a busy machine starts slowly.
    deadline = time.time() + timeout
    while time.time() < deadline:
        pattern = "".join("\\" + c if c in "[]().*+?^$|\\" else c for c in name)
        found = xdotool("search", "--onlyvisible", "--name", f"^{pattern}$", check=False)
        if found:
            return found.split()[0]
        time.sleep(0.2)
    raise AssertionError(f"no window named {name!r}")


def wait_for_window_manager(process, timeout=20.0):
    """Returns once the window manager started as `process` has announced
    itself on the root window; fails when it does not (xfwm4 without a
    session bus ends at once), rather than letting a session go on with
    windows that have no frames."""
    deadline = time.time() + timeout
    while time.time() < deadline and process.poll() is None:
        root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True,
                              timeout=30).stdout
        if "window id" in root:
            return
        time.sleep(0.2)
    raise AssertionError(f"the window manager {process.args[0]} did not start (exit status {process.poll()})")


def window_property(window, name):
    result = subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True, timeout=30)
    return result.stdout.strip()


def display_differing_pixels(window, frame_dump, folder, runtime, frame):
    """How many pixels of the display of the main `window` differ from the
    frame that display_frame_dump composes in-process from `frame` (its
    key=value arguments). The pictures go to `folder`."""
    shot = os.path.join(folder, "shot.png")
    expected = os.path.join(folder, "expected.png")
    subprocess.run(["import", "-window", window, "-crop", DISPLAY_AREA, "+repage", shot], check=True, timeout=30)
    subprocess.run([frame_dump, expected, *frame], check=True, timeout=30,
                   env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
    result = subprocess.run(["compare", "-metric", "AE", shot, expected, "null:"], capture_output=True, text=True,
                            timeout=30)
    return int(float(result.stderr.split()[0]))


def click(window, x, y):
    xdotool("mousemove", "--window", window, str(x), str(y))
    xdotool("click", "1")
    time.sleep(0.3)


def open_browser(main):
    click(main, 195, 182)  # Load
    return wait_for_window(BROWSER_CAPTION)  # the list has the focus


def open_browser_and_choose(main, title_start):
    """Loads the game whose title starts with `title_start` (type-ahead)."""
    open_browser(main)
    xdotool("type", "--delay", "50", title_start)
    xdotool("key", "Return")


class PlayerFolderSession:
    """unittest mixin: each test gets a copy of the built program folder and
    its own runtime folder; start() runs the player from the copy."""

    BUILT_PROGRAM_FOLDER = None  # set by the test script

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vornel-session-")
        for name in ("vornel", "m1drivers.ini"):
            shutil.copy2(os.path.join(self.BUILT_PROGRAM_FOLDER, name), self.folder)
        for name in ("lists", "m1cfg", "roms"):
            shutil.copytree(os.path.join(self.BUILT_PROGRAM_FOLDER, name), os.path.join(self.folder, name))
        self.runtime = tempfile.mkdtemp(prefix="vornel-run-")
        os.chmod(self.runtime, 0o700)
        self.player = None

    def tearDown(self):
        if self.player and self.player.poll() is None:
            self.player.kill()
            self.player.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def launch(self, errors=subprocess.DEVNULL):
        """Starts a copy of the player from the test's folder."""
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
        environment.pop("QT_QPA_PLATFORM", None)
        return subprocess.Popen([os.path.join(self.folder, "vornel")], env=environment, stdout=subprocess.DEVNULL,
                                stderr=errors)

    def start(self):
        log = os.path.join(self.runtime, "stderr.txt")
        for attempt in range(2):
            with open(log, "w", encoding="utf-8") as errors:
                self.player = self.launch(errors)
            try:
                self.player.wait(timeout=1.5)
            except subprocess.TimeoutExpired:
                return
            with open(log, encoding="utf-8", errors="replace") as errors:
                error = errors.read()
            # A fresh X server now and then refuses the very first client.
            if attempt == 1 or "could not connect to display" not in error:
                self.fail(f"the player exited at once: {error}")

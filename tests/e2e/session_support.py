"""What the end-to-end sessions share: finding windows and driving them with
xdotool as a person would, under an X server."""
import subprocess
import time

CAPTION = "Vornel v0.60a14"
BROWSER_CAPTION = "M1 KPSG engine 1.0"  # "M1 " and the engine's version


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


def window_property(window, name):
    result = subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True, timeout=30)
    return result.stdout.strip()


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

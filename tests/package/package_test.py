#!/usr/bin/env python3
"""Builds the Debian package, unpacks it into a scratch root and runs the
installed player there as an ordinary user whose home is empty.

Run by CTest with the build folder as the argument. As root it runs the
session as the user "vornel-test" (created when missing); otherwise as the
user running it.
"""
import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

BUILD = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
TEST_USER = "vornel-test"


def run(*command, **options):
    print("+", " ".join(command), flush=True)
    subprocess.run(command, check=True, **options)


def main():
    scratch = tempfile.mkdtemp(prefix="vornel-package-")
    os.chmod(scratch, 0o755)
    try:
        run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", scratch,
            stdout=subprocess.DEVNULL)
        packages = glob.glob(os.path.join(scratch, "vornel_*_amd64.deb"))
        assert len(packages) == 1, packages
        print("package:", os.path.basename(packages[0]))
        fields = subprocess.run(["dpkg-deb", "--field", packages[0], "Depends"], capture_output=True, text=True,
                                check=True).stdout
        for library in ("libzip", "libsdl2", "libasound2", "libqt6widgets6"):
            assert library in fields, f"{library} missing from Depends: {fields}"
        root = os.path.join(scratch, "root")
        run("dpkg-deb", "-x", packages[0], root)
        for path in ("usr/bin/vornel", "usr/bin/vornel-cli", "usr/lib/vornel/m1drivers.ini",
                     "usr/lib/vornel/roms/starhawk.zip", "usr/lib/vornel/lists/en/starhawk.lst",
                     "usr/lib/vornel/lists/jp/vm1.txt", "usr/lib/vornel/m1cfg/default.cfg",
                     "usr/lib/vornel/themes/Midnight/colors.ini", "usr/lib/vornel/themes/Midnight/back.bmp",
                     "usr/share/applications/vornel.desktop", "usr/share/icons/hicolor/48x48/apps/vornel.png",
                     "usr/share/icons/hicolor/scalable/apps/vornel.svg",
                     "usr/share/metainfo/org.vornel.Vornel.metainfo.xml"):
            assert os.path.exists(os.path.join(root, path)), path

        home = os.path.join(scratch, "home")
        os.mkdir(home, 0o700)
        # The session's scripts are copied where the test user can read them,
        # and run by the system's Python.
        scripts = os.path.join(scratch, "scripts")
        os.mkdir(scripts)
        for script in (os.path.join(HERE, "package_session.py"), os.path.join(HERE, "..", "e2e", "session_support.py")):
            shutil.copy(script, scripts)
        os.chmod(scripts, 0o755)
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        session = [shutil.which("xvfb-run"), "-a", "-s", "-screen 0 1024x768x24 -noreset", python,
                   os.path.join(scripts, "package_session.py"), root, home]
        if os.geteuid() == 0:
            try:
                pwd.getpwnam(TEST_USER)
            except KeyError:
                run("useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", TEST_USER)
            user = pwd.getpwnam(TEST_USER)
            os.chown(home, user.pw_uid, user.pw_gid)
            session = ["runuser", "-u", TEST_USER, "--"] + session
        run(*session)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()

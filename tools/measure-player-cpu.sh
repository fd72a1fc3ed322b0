#!/bin/bash
# Measures the CPU time the whole player uses while a demo song plays at the
# 60 fps setting: starts build/bin/vornel in a temporary program folder under
# Xvfb, loads the first demo game through the chooser, waits for the song to
# settle and reads the process's user + system time over the given seconds
# (default 30). Prints "cpu: <percent> % of one core over <seconds> s".
#
# Usage: tools/measure-player-cpu.sh [build folder] [seconds] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
shot=${3:-}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$build" "$seconds" "$shot"
fi

folder=$(mktemp -d /tmp/vornel-cpu-XXXXXX)
runtime=$(mktemp -d /tmp/vornel-cpu-run-XXXXXX)
chmod 700 "$runtime"
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$folder" "$runtime"
}
trap cleanup EXIT
cp -r "$build/bin/." "$folder/"
rm -f "$folder/vornel.ini" "$folder/romstatus.ini"
printf 'REFRESH_RATE:=2\r\nMIXING:=OFF\r\nLIST:=OFF\r\nREPEAT_ONE:=ON\r\n' > "$folder/vornel.ini"

XDG_RUNTIME_DIR=$runtime SDL_AUDIODRIVER=dummy LANG=C.UTF-8 "$folder/vornel" >"$runtime/log" 2>&1 &
pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Vornel v0\.60a14$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "the player window did not appear" >&2; cat "$runtime/log" >&2; exit 1; }
xdotool mousemove --window "$window" 195 182 click 1
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Load ROM$' >/dev/null 2>&1 && break
    sleep 0.2
done
xdotool key Return
sleep 3

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
[ -n "$shot" ] && import -window root "$shot"
awk -v used=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "cpu: %.2f %% of one core over %d s\n", 100 * used / hz / s, s }'

#!/bin/bash
# Measures how long the player takes from its start until its main window is
# shown, for one or more program folders, under Xvfb. Each folder is copied
# from the build's program folder with the folder's own m1drivers.ini put
# in, so lists can be compared; a folder given instead of a list is a whole
# program folder (e.g. one with music packs imported) and is copied as it is,
# with the build's player. The starts of all lists are interleaved, round by
# round, and the median of each list's starts is printed in ms. The player
# starts without romstatus.ini, and with the track list and mixer windows
# closed.
#
# The window counts as shown when `xdotool search --onlyvisible` first finds
# it (-m xdotool, the default), or when the X server reports it mapped
# (-m map). Polling with xdotool takes a core from the player while it
# starts, which weighs more with a long list, whose reading runs on the
# other core; waiting for the X server's report costs nothing.
#
# With -p it also prints, for each list, the median time of each step of the
# start as the player itself marks it (the logging category vornel.startup).
#
# Usage: tools/measure-startup.sh [-b build folder] [-n rounds, default 5] [-m xdotool|map] [-p] list.ini|folder...
#   e.g. tools/make-big-driver-list.sh > /tmp/big.ini
#        tools/measure-startup.sh build/bin/m1drivers.ini /tmp/big.ini
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
rounds=5
seen=xdotool
steps=""
while getopts "b:n:m:p" option; do
    case $option in
    b) build=$OPTARG ;;
    n) rounds=$OPTARG ;;
    m) seen=$OPTARG ;;
    p) steps=-p ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-b build] [-n rounds] [-m xdotool|map] [-p] list.ini|folder..." >&2; exit 2; }
lists=()
for list in "$@"; do lists+=("$(realpath "$list")"); done

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" -b "$build" -n "$rounds" -m "$seen" $steps "${lists[@]}"
fi

work=$(mktemp -d /tmp/vornel-startup-XXXXXX)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    kill "${xev_pid:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for i in "${!lists[@]}"; do
    folder=$work/program$i
    mkdir -p "$folder"
    cp -r "$build/bin/." "$folder/"
    touch "$work/settings$i"
    if [ -d "${lists[$i]}" ]; then
        cp -r "${lists[$i]}/." "$folder/"
        cp "$build/bin/vornel" "$folder/vornel"
        # Its ROM_PATH names where its imported packs are.
        grep -a '^ROM_PATH:=' "${lists[$i]}/vornel.ini" >"$work/settings$i" 2>/dev/null || true
    else
        cp "${lists[$i]}" "$folder/m1drivers.ini"
    fi
    mkdir -p "$work/run$i"
    chmod 700 "$work/run$i"
done

if [ "$seen" = map ]; then
    coproc XEV { exec xev -root -event substructure; }
    xev_pid=$XEV_PID
fi

# Waits until the started player's main window is shown; prints the ms since
# `begin` (microseconds).
wait_until_shown() {
    local begin=$1 line now
    if [ "$seen" = map ]; then
        # The first top-level window the player maps, with the track list and
        # mixer closed, is the main window.
        while read -r -t 20 line <&"${XEV[0]}"; do
            if [[ $line == MapNotify* ]]; then
                now=$EPOCHREALTIME
                echo $(((${now/./} - begin) / 1000))
                return
            fi
        done
        return
    fi
    for _ in $(seq 2000); do
        if xdotool search --onlyvisible --name '^Vornel v' >/dev/null 2>&1; then
            now=$EPOCHREALTIME
            echo $(((${now/./} - begin) / 1000))
            return
        fi
        sleep 0.003
    done
}

# One start: prints the ms until the window is shown.
start() {
    local folder=$work/program$1 runtime=$work/run$1
    rm -f "$folder/vornel.ini" "$folder/romstatus.ini"
    printf 'MIXING:=OFF\r\nLIST:=OFF\r\n' >"$folder/vornel.ini"
    cat "$work/settings$1" >>"$folder/vornel.ini"
    local begin=$EPOCHREALTIME
    XDG_RUNTIME_DIR=$runtime SDL_AUDIODRIVER=dummy LANG=C.UTF-8 QT_LOGGING_RULES=${steps:+vornel.startup.debug=true} \
        "$folder/vornel" >"$runtime/log" 2>&1 &
    pid=$!
    wait_until_shown "${begin/./}"
    if [ -n "$steps" ]; then
        sleep 0.2 # the steps after the window is shown
        sed -n 's/^vornel\.startup: \(.*\) at \([0-9.]*\) ms$/\1\t\2/p' "$runtime/log" >>"$work/steps$1"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
    sleep 0.3
}

# The median of the numbers on standard input.
median() {
    sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

for round in $(seq "$rounds"); do
    for i in "${!lists[@]}"; do
        time=$(start "$i")
        if [ -n "$time" ]; then
            echo "$time" >>"$work/times$i"
        else
            echo "the window did not appear with ${lists[$i]}:" >&2
            cat "$work/run$i/log" >&2
        fi
    done
done
for i in "${!lists[@]}"; do
    printf '%s: %s ms (median of %s: %s)\n' "${lists[$i]}" "$(median <"$work/times$i")" "$rounds" \
        "$(paste -sd' ' "$work/times$i")"
    if [ -n "$steps" ] && [ -s "$work/steps$i" ]; then
        cut -f1 "$work/steps$i" | awk '!seen[$0]++' | while IFS= read -r step; do
            printf '    %-36s %s ms\n' "$step" "$(awk -F'\t' -v step="$step" '$1 == step { print $2 }' "$work/steps$i" | median)"
        done
    fi
done

#!/bin/bash
# Makes a driver list of many games from a shipped one, to measure start-up
# with a large list: the list as it stands, followed by copies of its first
# [game] section (every line of it, up to the next section), each with a new
# set name (big00001, ...) and title ("Big Game 00001", ...).
#
# Usage: tools/make-big-driver-list.sh [copies, default 10000] [source list] > m1drivers.ini
set -euo pipefail
cd "$(dirname "$0")/.."
copies=${1:-10000}
source=${2:-data/program/m1drivers.ini}

cat "$source"
awk -v copies="$copies" '
    /^\[game / && !found { found = 1; inside = 1; next }
    inside && /^\[/ { exit }
    inside && !/^title[ \t]*=/ { body = body $0 "\n" }
    END {
        if (!found) { print "no [game] section in the list" > "/dev/stderr"; exit 1 }
        for (i = 1; i <= copies; ++i)
            printf "[game big%05d]\ntitle = Big Game %05d\n%s", i, i, body
    }' "$source"

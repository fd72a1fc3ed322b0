#!/bin/bash
# Installs what is needed, builds the player and starts it on its built-in
# demo content (build/bin holds the executable and all demo files).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
exec build/bin/vornel

#!/bin/bash
# Installs what is needed, builds with warnings as errors and runs every test
# through CTest. Tests need no display and no sound device.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/vornel-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNEL_WERROR=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2 --timeout 300

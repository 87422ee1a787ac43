#!/usr/bin/env bash
# Quick start: installs what is missing, builds everything and runs the viewer on the demo model.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

# the viewer's window is still to come: until then it describes the demo model
build/bin/scenorw --info build/demo/demo.ut1

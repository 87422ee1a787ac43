#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quick start: installs what is missing, builds everything and shows the demo model: in the
# viewer's window when there is a display, otherwise as the model's description and a picture.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

demo="$PWD/build/demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # the viewer keeps its trace and the demo's settings beside the model
    cd "$demo"
    exec "$OLDPWD/build/bin/scenorw" demo.ut1
fi

echo "No display: here is what the viewer loads, and its picture of the demo's default view."
build/bin/scenorw --info "$demo/demo.ut1"
build/bin/scenorw --render "$demo/demo.ut1" --out "$demo/demo.png" --size 800x600
echo "Picture written to $demo/demo.png"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshot set for review: every panel and menu of both programs in English, German and
# Traditional Chinese, drawn on an X server under openbox, and each program's desktop as it opens
# on a generated model in each of the three languages.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, BUILD_DIR/screenshots)
#
# The pictures land in OUT_DIR/<module>/ (one PNG per panel and menu) and OUT_DIR/desktop/.
set -euo pipefail

if [ -z "${DISPLAY:-}" ] || [ -z "${SCREENSHOTS_UNDER_X:-}" ]; then
    export SCREENSHOTS_UNDER_X=1
    exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1600x1200x24 -nolisten tcp -noreset" \
        bash "$0" "$@"
fi

build="$(cd "${1:-build}" && pwd)"
out="${2:-$build/screenshots}"
bin="$build/bin"
mkdir -p "$out/desktop"
work="$(mktemp -d)"
trap 'kill "${wm:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/etc" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME/Orvel Software" "$XDG_CONFIG_DIRS" "$HOME"
openbox &
wm=$!
# ready once it names itself on the root window
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

for module in scenorw_eng scenorw_deu scenorw_cht tramb_eng tramb_ger tramb_cht; do
    mkdir -p "$out/$module"
    "$bin/lang-preview" "$module" --all --out "$out/$module" >/dev/null
done

# each program in each language on a model of its own; the settings say the language
mkdir -p "$work/job"
"$bin/mktin" --size 40x30 --layers 4 --break-row 12 --formats ut "$work/job/hill" >/dev/null
: >"$work/answers"
export TS_DIALOG_SCRIPT="$work/answers"
cd "$work/job"
shot() {  # shot NAME PROGRAM ARGS...: the whole screen once the program's windows are up
    local name="$1"
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    # the main window up, then a moment for the panels and the first drawing
    for _ in $(seq 300); do
        [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)" ] && break
        sleep 0.1
    done
    sleep 3
    import -window root "$out/desktop/$name.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
for lang in "eng 3" "deu 5" "cht 1"; do
    set -- $lang
    printf '[Software]\nOrvel%%20Software\\Scenor\\Language="%s"\nOrvel%%20Software\\Corvanis\\Language="%s"\n' \
        "$2" "$([ "$1" = cht ] && echo 2 || echo "$2")" >"$XDG_CONFIG_HOME/Orvel Software/registry.ini"
    shot "scenorw_$1" "$bin/scenorw" hill.ut1
    shot "tramb_$1" "$bin/tramb" -k hill.ut1
done
echo "screenshots in $out"

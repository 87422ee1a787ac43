#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs from a file manager's or a terminal's command line: a model in a folder whose
# name holds a blank and a model copied in capitals open; each window carries its program's own
# icon; started from the program's folder the trace log goes to the state folder.
source "$(dirname "$0")/lib.sh"
e2e_init

mkdir -p "$E2E_TMP/my jobs" "$E2E_TMP/caps" "$E2E_TMP/elsewhere"
"$BIN/mktin" --size 30x20 --formats ut "$E2E_TMP/my jobs/demo" >/dev/null
"$BIN/mktin" --size 30x20 --formats ut "$E2E_TMP/caps/demo" >/dev/null
mv "$E2E_TMP/caps/demo.ut1" "$E2E_TMP/caps/DEMO.UT1"
mv "$E2E_TMP/caps/demo.up1" "$E2E_TMP/caps/DEMO.UP1"
: >"$E2E_TMP/answers"
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"
export XDG_STATE_HOME="$E2E_TMP/state"

# e2e_icon WINDOW: "WIDTH HEIGHT FIRST-PIXEL CHECKSUM" of the window's _NET_WM_ICON (ARGB words)
e2e_icon() {
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' |
        awk 'NR == 1 { w = $1 } NR == 2 { h = $1 } NR == 3 { first = $1 } NR > 2 { sum = (sum * 31 + $1) % 1000000007 }
             END { print w, h, first, sum }'
}

# viewer_opens NAME WORD TITLE: the viewer started on WORD titles its window (in win) TITLE
viewer_opens() {
    e2e_start "$1" "$BIN/scenorw" "$2"
    win="$(e2e_wait_window "^Scenor V2\\.10 - $3 \\[")"
    if grep -q 'Unknown file format\|No such file' "$E2E_TMP/$1.err"; then e2e_fail "$1: $(cat "$E2E_TMP/$1.err")"; fi
}

cd "$E2E_TMP/elsewhere"
viewer_opens viewer1 "$E2E_TMP/my jobs/demo.ut1" 'demo\.ut1'
v1="$win"
read -r w h first sum1 < <(e2e_icon "$v1")
[ "$w $h" = "32 32" ] || e2e_fail "viewer icon is ${w}x${h}"
# the corner is the sky of the viewer's icon, opaque
[ "$first" = "$((0xffbde3ff))" ] || e2e_fail "viewer icon corner $first"
kill "${E2E_PIDS[viewer1]}" 2>/dev/null || true
e2e_wait_exit viewer1 >/dev/null

viewer_opens viewer2 "../caps/DEMO.UT1" 'demo\.ut1'
v2="$win"
read -r _ _ _ sum2 < <(e2e_icon "$v2")
[ "$sum1" = "$sum2" ] || e2e_fail "the viewer's icon differs between two starts"
kill "${E2E_PIDS[viewer2]}" 2>/dev/null || true
e2e_wait_exit viewer2 >/dev/null

for word in "$E2E_TMP/my jobs/demo.ut1" "../caps/DEMO.UT1"; do
    e2e_start painter "$BIN/tramb" -k "$word"
    p="$(e2e_wait_window '^Corvanis V')"
    if grep -q 'Not a valid UT file name\|Cannot open' "$E2E_TMP/painter.err"; then e2e_fail "painter: $(cat "$E2E_TMP/painter.err")"; fi
    read -r w h first sum < <(e2e_icon "$p")
    [ "$w $h" = "32 32" ] || e2e_fail "painter icon is ${w}x${h}"
    [ "$first" = "$((0xffffffff))" ] || e2e_fail "painter icon corner $first"
    [ -z "${painter_sum:-}" ] || [ "$painter_sum" = "$sum" ] || e2e_fail "the painter's icon differs between two starts"
    painter_sum="$sum"
    kill "${E2E_PIDS[painter]}" 2>/dev/null || true
    e2e_wait_exit painter >/dev/null
done
[ ! -e "$E2E_TMP/my jobs/Corvanis.txt" ] || e2e_fail "the painter's log went into the model's folder, not the working one"

# started in the program's own folder with no model: the log goes to the state folder
cd "$BIN"
rm -f "$XDG_STATE_HOME/terrain-suite/Snr.txt" "$BIN/Snr.txt"
e2e_start viewer3 "$BIN/scenorw"
e2e_wait_window '^Scenor V2\.10' >/dev/null
[ -s "$XDG_STATE_HOME/terrain-suite/Snr.txt" ] || e2e_fail "no trace log in the state folder"
kill "${E2E_PIDS[viewer3]}" 2>/dev/null || true
e2e_wait_exit viewer3 >/dev/null
[ ! -e "$BIN/Snr.txt" ] || e2e_fail "the viewer wrote its log into its own folder"
cd "$E2E_TMP"
echo "paths and icons: ok"

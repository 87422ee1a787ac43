#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A flight recorded and played in the real window: three positions recorded from the Fly menu
# (the title counts them), saved with Save Flight, the eye sent elsewhere, and Fly Path plays
# the file to its end, where the window shows the batch picture of the last way point and the
# flight's last --frames picture.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"

viewer_window_places

# answers in order: Save Flight, then Fly Path
cat >"$E2E_TMP/answers" <<ANSWERS
file $job/f.hf1
file $job/f.hf1
ANSWERS
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"

viewer_start

viewer_client_size

# fly_menu KEY: the Fly menu's item by its mnemonic; a busy machine may open the menu late
fly_menu() {
    e2e_keys "$main" alt+y
    sleep 0.8
    xdotool key "$1"
    sleep 0.5
}

# three positions along the line of sight, each recorded from the Fly menu (Record Flight, E)
for n in 1 2 3; do
    e2e_keys "$main" t t
    for tries in 1 2 3; do
        fly_menu e
        title="$(e2e_title "$main")"
        [[ "$title" == *"] $n flights "* ]] && break
        xdotool key Escape
    done
    [[ "$title" == *"] $n flights "* ]] || e2e_fail "title after recording $n: '$title'"
done

# Save Flight has no mnemonic: from the first item of the menu, the eighth down
for tries in 1 2 3; do
    e2e_keys "$main" alt+y
    sleep 0.8
    for _ in 1 2 3 4 5 6 7; do xdotool key Down; sleep 0.05; done
    xdotool key Return
    for _ in $(seq 30); do
        [ -s "$job/f.hf1" ] && break 2
        sleep 0.1
    done
    xdotool key Escape
done
[ -s "$job/f.hf1" ] || e2e_fail "Save Flight wrote no f.hf1"
# three lines of east, north, level, bearing, pitch and a closing zero
[ "$(wc -l <"$job/f.hf1")" = 3 ] || e2e_fail "f.hf1: $(cat "$job/f.hf1")"
grep -qvE '^-?[0-9]+\.[0-9]{3},-?[0-9]+\.[0-9]{3},-?[0-9]+\.[0-9]{3},-?[0-9]+\.[0-9]{3},-?[0-9]+\.[0-9]{3},0\.000$' \
    "$job/f.hf1" && e2e_fail "f.hf1 lines: $(cat "$job/f.hf1")"

# the eye elsewhere (Reset Extent), then Fly Path (F): two seconds of flight to the last point
e2e_keys "$main" r
for tries in 1 2 3; do
    fly_menu f
    for _ in $(seq 30); do
        grep -q '^dialog open: Fly Path' "$E2E_TMP/viewer.err" && break 2
        sleep 0.1
    done
    xdotool key Escape
done
grep -q '^dialog open: Fly Path' "$E2E_TMP/viewer.err" || e2e_fail "Fly Path did not open its dialog"
sleep 4

IFS=, read -r east north level bear pitch _ < <(tail -n 1 "$job/f.hf1")
"$BIN/scenorw" --render hill.ut1 --out "$E2E_TMP/last.png" --size "${cw}x${ch}" --mpp "$mpp" \
    --set "eyeX=$east" --set "eyeY=$north" --set "eyeZ=$level" --set "bear=$bear" --set "pitch=$pitch" ||
    e2e_fail "--render of the last way point"
viewer_window_picture "$E2E_TMP/window.png"
n="$(e2e_diff "$E2E_TMP/window.png" "$E2E_TMP/last.png")"
[ "$n" = 0 ] || e2e_fail "the window at the end of the flight and --render of its last point differ in $n pixels"

"$BIN/scenorw" --render hill.ut1 --flight "$job/f.hf1" --frames "$E2E_TMP/frames" --fps 5 --size "${cw}x${ch}" \
    --mpp "$mpp" >/dev/null || e2e_fail "--flight --frames"
[ "$(ls "$E2E_TMP/frames" | wc -l)" = 11 ] || e2e_fail "frames: $(ls "$E2E_TMP/frames" | wc -l)"
n="$(e2e_diff "$E2E_TMP/window.png" "$E2E_TMP/frames/frame000010.png")"
[ "$n" = 0 ] || e2e_fail "the window and the flight's last frame differ in $n pixels"

# the flight has ended: Q closes the viewer at once
e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"

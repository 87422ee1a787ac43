#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The earthquake is seen: while it shakes, the pictures read from the window keep changing and
# differ from the picture before it; Escape ends it and the window shows the picture before.
# Then a second model opened and the Parameters panel's Apply with nothing typed leave the eye
# on the new model, exactly: the window shows what --render draws of it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"
"$BIN/mktin" --size 25x60 --formats ut far >/dev/null
viewer_window_places
# the script is read at start: its one answer is for the Open at the end
echo "file $job/far.ut1" >"$E2E_TMP/answers"
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"
viewer_start
viewer_client_size

# the whole window as raw pixels, hashed: two reads of the same picture give the same hash
shot() { import -window "$main" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# wait_shot HASH SECONDS: true once the window shows that picture
wait_shot() {
    local deadline=$((SECONDS + $2))
    until [ "$(shot)" = "$1" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# the picture before, once it holds still
before="$(shot)"
for _ in $(seq 1 20); do
    sleep 0.2
    again="$(shot)"
    [ "$again" = "$before" ] && break
    before="$again"
done

# U: the earthquake; the window is read as often as it can be for 4 s. A loaded machine that
# reads the window more slowly than the shake's 200 ms pictures reads on, up to 10 s (the shake
# lasts 12): what is tested is how often the picture changes, not how fast we can look.
e2e_keys "$main" u
changes=0 shaken=0 reads=0 last="$before"
start=$SECONDS
while [ $((SECONDS - start)) -lt 4 ] ||
    { [ "$changes" -lt 10 ] && [ "$reads" -lt $((5 * (SECONDS - start))) ] && [ $((SECONDS - start)) -lt 10 ]; }; do
    h="$(shot)"
    reads=$((reads + 1))
    [ "$h" != "$last" ] && changes=$((changes + 1))
    [ "$h" != "$before" ] && shaken=$((shaken + 1))
    last="$h"
done
echo "earthquake: $reads reads in $((SECONDS - start)) s, $changes changes of picture, $shaken shaken pictures"
[ "$shaken" -ge 1 ] || e2e_fail "no shaken picture in $reads reads of the window"
[ "$changes" -ge 10 ] || e2e_fail "the picture changed only $changes times in $reads reads"

# Escape ends the shake long before its 12 s; the eye is back where it was
xdotool key Escape
wait_shot "$before" 3 || e2e_fail "after Escape the window does not show the picture before the earthquake"
# every half second of the shake shows the picture before too: it must now stay
end=$((SECONDS + 2))
while [ $SECONDS -lt $end ]; do
    [ "$(shot)" = "$before" ] || e2e_fail "the shake went on after Escape"
done

# The Parameters panel shown with this model's eye; a second model comes in (File > Open, the
# dialog script answering: xdotool cannot make a drop, and a drop loads through the same steps);
# its Apply must keep the eye on the new model, not send it back to the first one's
params="$(viewer_menu_window v a '^Scenor - Parameters$')"
e2e_keys "$main" o
e2e_wait_window '^Scenor V2\.10 - far\.ut1' 20 >/dev/null
# Apply at 44,122 38x14 of the 218 x 138 dialog-unit layout, nothing typed: the fields show the
# eye to three decimals, and the eye must not move by that rounding. Apply writes the new job's
# parameter file, so the trace tells that the click hit it (a miss would leave the view as well).
read -r pw ph < <(e2e_size "$params")
e2e_click "$params" $((63 * pw / 218)) $((129 * ph / 138))
deadline=$((SECONDS + 10))
until grep -qF "Save Scenor parameter file <$job/far.uh1> completed" Snr.txt; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the click did not reach the Parameters panel's Apply"
    sleep 0.2
done
e2e_keys "$params" Escape
sleep 0.5
viewer_client_size
"$BIN/scenorw" --render far.ut1 --out "$E2E_TMP/far.png" --size "${cw}x${ch}" --mpp "$mpp" || e2e_fail "--render far"
deadline=$((SECONDS + 5))
while :; do
    viewer_window_picture "$E2E_TMP/window.png"
    n="$(e2e_diff "$E2E_TMP/window.png" "$E2E_TMP/far.png")"
    [ "$n" = 0 ] && break
    [ $SECONDS -lt $deadline ] || e2e_fail "after Apply the window is not the new model's view ($n pixels differ)"
    sleep 0.3
done

e2e_keys "$main" q
[ "$(e2e_wait_exit viewer 20)" = 0 ] || e2e_fail "the viewer did not end cleanly"

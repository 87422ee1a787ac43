#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The viewer follows the painter: with the model open and coloured by layer, the painter's
# batch classification of the same files shows in the window within 3 s as --render draws the
# classified model; with Follow Painter off the picture stays; an emptied or removed triangle
# file is said once and leaves the last picture; Q still ends the viewer cleanly.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"

viewer_window_places

# the job's parameter file colours by layer, for the window and the batch picture alike
cat >hill.uh1 <<'UH'
<?xml version="1.0" ?>
<orvel_scenor_parameter file="hill.uh1">
  <colourby  layer="true"
    height="false"
    aspect="false"
    grey="false" />
</orvel_scenor_parameter>
UH

# message boxes answer by themselves and are written to standard error
: >"$E2E_TMP/answers"
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"

viewer_start

viewer_client_size

render() {  # render OUT.png: the batch picture of the model as the files hold it now
    "$BIN/scenorw" --render hill.ut1 --out "$1" --size "${cw}x${ch}" --mpp "$mpp" --params hill.uh1 --set layer=1 ||
        e2e_fail "--render"
}
window_differs_from() {  # window_differs_from PICTURE.png: prints the differing pixels
    viewer_window_picture "$E2E_TMP/window.png"
    e2e_diff "$E2E_TMP/window.png" "$1"
}
# wait_picture PICTURE.png SECONDS: true once the window shows the picture
wait_picture() {
    local deadline=$((SECONDS + $2))
    while :; do
        [ "$(window_differs_from "$1")" = 0 ] && return 0
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}
messages() { grep -c '^dialog message' "$E2E_TMP/viewer.err" || true; }

render "$E2E_TMP/before.png"
wait_picture "$E2E_TMP/before.png" 3 ||
    e2e_fail "the window does not show the model at start ($(window_differs_from "$E2E_TMP/before.png") pixels differ)"

# the painter classes the same files by slope: the window follows within 3 s
"$BIN/tramb" --classify slope hill.ut1 2>"$E2E_TMP/tramb.err" || e2e_fail "tramb --classify slope"
render "$E2E_TMP/slope.png"
[ "$(e2e_diff "$E2E_TMP/before.png" "$E2E_TMP/slope.png")" != 0 ] || e2e_fail "classifying by slope changed nothing"
wait_picture "$E2E_TMP/slope.png" 3 ||
    e2e_fail "the window does not follow the painter ($(window_differs_from "$E2E_TMP/slope.png") pixels differ)"
grep -q "Painter's layers taken" Snr.txt || e2e_fail "no trace line for the layers taken"

# View menu, Follow Painter: off, kept for the user; the next classification is not shown
e2e_keys "$main" alt+v
sleep 0.5
xdotool key w
sleep 0.5
ini="$XDG_CONFIG_HOME/Orvel Software/registry.ini"
grep -q 'Scenor\\FollowPainter=0' "$ini" || e2e_fail "FollowPainter not kept off: $(grep FollowPainter "$ini")"
"$BIN/tramb" --classify aspect hill.ut1 2>>"$E2E_TMP/tramb.err" || e2e_fail "tramb --classify aspect"
sleep 3
[ "$(window_differs_from "$E2E_TMP/slope.png")" = 0 ] || e2e_fail "the picture changed with Follow Painter off"

# on again: the aspect classes show
e2e_keys "$main" alt+v
sleep 0.5
xdotool key w
render "$E2E_TMP/aspect.png"
wait_picture "$E2E_TMP/aspect.png" 3 || e2e_fail "the window does not follow after Follow Painter is on again"
grep -q 'Scenor\\FollowPainter=1' "$ini" || e2e_fail "FollowPainter not kept on: $(grep FollowPainter "$ini")"

# an emptied triangle file: the load's message once, the last picture stays
cp hill.ut1 "$E2E_TMP/kept.ut1"
before="$(messages)"
: >hill.ut1
sleep 3
[ "$(messages)" = $((before + 1)) ] || e2e_fail "emptied file: $(($(messages) - before)) messages"
grep '^dialog message' "$E2E_TMP/viewer.err" | tail -n 1 | grep -q 'hill\.ut1' ||
    e2e_fail "the message does not name the file: $(grep '^dialog message' "$E2E_TMP/viewer.err" | tail -n 1)"
[ "$(window_differs_from "$E2E_TMP/aspect.png")" = 0 ] || e2e_fail "the picture changed after the file was emptied"

# removed: said once more, the picture stays
rm hill.ut1
sleep 3
[ "$(messages)" = $((before + 2)) ] || e2e_fail "removed file: $(($(messages) - before)) messages in all"
[ "$(window_differs_from "$E2E_TMP/aspect.png")" = 0 ] || e2e_fail "the picture changed after the file was removed"

# put back and classified by slope again: followed as before
cp "$E2E_TMP/kept.ut1" hill.ut1
"$BIN/tramb" --classify slope hill.ut1 2>>"$E2E_TMP/tramb.err" || e2e_fail "tramb --classify slope again"
render "$E2E_TMP/again.png"
wait_picture "$E2E_TMP/again.png" 3 || e2e_fail "the window does not follow the file put back"

e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "ok"

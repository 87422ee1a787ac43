#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The viewer as a person uses it: it opens on a job's model with the counts in its title, its
# picture is the batch picture of the same view, T T moves the eye and Save View keeps it, a
# wrong extension is refused, a right click in the plan aims the bearing, Q ends it cleanly.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"

viewer_window_places

# answers for the dialogs, in order: Save View twice, the extension message, Save View
cat >"$E2E_TMP/answers" <<ANSWERS
file $job/v.uv1
file $job/v.txt
ok
file $job/aim.uv1
ANSWERS
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"

viewer_start
plan="$(e2e_wait_window '^Scenor - Plan View$')"

# the title carries the counts that --info prints
info="$("$BIN/scenorw" --info hill.ut1)"
points="$(sed -n 's/^points: //p' <<<"$info")"
triangles="$(sed -n 's/^triangles: //p' <<<"$info")"
title="$(e2e_title "$main")"
[[ "$title" =~ ^Scenor\ V2\.10\ -\ hill\.ut1\ \[$points\ points,\ $triangles\ triangles\]\ [0-9]+\.[0-9]{3}$ ]] ||
    e2e_fail "title '$title' (points $points, triangles $triangles)"

viewer_client_size

# the batch picture of the same view at the screen's metres per pixel (across and down differ)
scale=(--mpp "$mpp")
compare_window() {  # compare_window VIEW-ARGS...: the window's picture against --render
    viewer_window_picture "$E2E_TMP/window.png"
    "$BIN/scenorw" --render hill.ut1 --out "$E2E_TMP/batch.png" --size "${cw}x${ch}" "${scale[@]}" "$@" ||
        e2e_fail "--render $*"
    local n
    n="$(e2e_diff "$E2E_TMP/window.png" "$E2E_TMP/batch.png")"
    [ "$n" = 0 ] || e2e_fail "window and --render $* differ in $n pixels"
}
compare_window

save_view() {  # File menu, Save View: the dialog takes the next scripted answer
    local before tries
    before="$(grep -c '^dialog save' "$E2E_TMP/viewer.err" || true)"
    for tries in 1 2 3; do
        e2e_keys "$main" alt+f
        sleep 0.8
        xdotool key v
        for _ in $(seq 30); do
            [ "$(grep -c '^dialog save' "$E2E_TMP/viewer.err" || true)" -gt "$before" ] && { sleep 0.5; return 0; }
            sleep 0.1
        done
        xdotool key Escape  # a busy machine may have opened the menu late: start again
    done
    e2e_fail "Save View did not open its dialog"
}

# T T: two steps towards; Save View (File menu, V) keeps the view, and renders as the window shows it
e2e_keys "$main" t t
save_view
[ -s "$job/v.uv1" ] || e2e_fail "Save View wrote no v.uv1"
compare_window --view "$job/v.uv1"

# Save View to v.txt: the extension message, and no file
save_view
grep -q 'You must use the extension .UVx' "$E2E_TMP/viewer.err" || e2e_fail "no extension message"
[ ! -e "$job/v.txt" ] || e2e_fail "v.txt was written"

# a right click 40 pixels due east of the plan's eye marker aims the bearing at 90
e2e_capture "$plan" "$E2E_TMP/plan.png"
# the marker circle is drawn in the marker pen (0,0,205); the view line points north from it
read -r ex ey < <(convert "$E2E_TMP/plan.png" txt:- | awk -F'[,: ]+' '/#0000CD/ {
        x = $1; y = $2
        if (n == 0 || x < minx) minx = x
        if (n == 0 || x > maxx) maxx = x
        if (n == 0 || y > maxy) maxy = y
        n++ }
    END { if (n) print int((minx + maxx) / 2), maxy - 5 }')
[ -n "${ex:-}" ] || e2e_fail "no eye marker in the plan window"
e2e_click "$plan" $((ex + 40)) "$ey" 3
save_view
grep -q '^bear   90.0000$' "$job/aim.uv1" || e2e_fail "bearing after the right click: $(grep '^bear' "$job/aim.uv1")"

# Q: the parameter file is written and the program ends with status 0
e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
[ -s "$job/hill.uh1" ] || e2e_fail "no hill.uh1 in the job folder"
head -c 7 Snr.txt | grep -q '^start $' || e2e_fail "Snr.txt does not start with 'start '"
[ "$(tail -c 5 Snr.txt)" = "$(printf 'End \n')" ] || e2e_fail "Snr.txt does not end with 'End '"
# both windows' places are kept for the next start
ini="$XDG_CONFIG_HOME/Orvel Software/registry.ini"
grep -q 'Scenor\\Pos_Window="0,0,640,480"' "$ini" || e2e_fail "Pos_Window: $(grep Pos_Window "$ini")"
grep -q 'Scenor\\Pos_PlanWindow="700,0,1020,240"' "$ini" || e2e_fail "Pos_PlanWindow: $(grep Pos_Plan "$ini")"
echo "ok"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A panel as a person uses it: the View menu's keys open the Light Source and Layers panels,
# docked at the main window's bottom left and following it when it moves; a light pitch typed
# into its field and Apply shade the model again, and the window then shows the batch picture
# of the same light.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"

viewer_window_places

viewer_start

viewer_client_size

viewer_window_picture "$E2E_TMP/before.png"

open_panel() { viewer_menu_window v "$1" "$2"; }  # the View menu's item by its mnemonic
geometry() { e2e_frame "$1"; }  # docking works on the frames

# docked at the bottom left: Layers 2 pixels in from the main window's edges, Light Source on it
light="$(open_panel s '^Scenor - Light Source$')"
layers="$(open_panel l '^Scenor - Layers')"
check_docked() {
    read -r mx my mw mh < <(geometry "$main")
    read -r lx ly lw lh < <(geometry "$light")
    read -r yx yy yw yh < <(geometry "$layers")
    [ "$yx" = $((mx + 2)) ] && [ $((yy + yh)) = $((my + mh - 2)) ] ||
        e2e_fail "Layers panel at $yx,$yy ${yw}x$yh, main window at $mx,$my ${mw}x$mh"
    [ "$lx" = $((mx + 2)) ] && [ $((ly + lh)) = "$yy" ] ||
        e2e_fail "Light Source panel at $lx,$ly ${lw}x$lh, Layers panel top $yy"
}
check_docked
# the panels follow the main window when it moves
xdotool windowmove --sync "$main" 40 30 2>/dev/null || xdotool windowmove "$main" 40 30
# xdotool asks for 40,30: a bare server puts the window there, a window manager its frame (or the
# client, by its rules); the panels follow once the move is done
moved=""
for _ in $(seq 50); do
    read -r cx cy < <(xwininfo -id "$main" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    read -r fx fy _ _ < <(geometry "$main")
    { [ "$cx,$cy" = 40,30 ] || [ "$fx,$fy" = 40,30 ]; } && { moved=1; break; }
    sleep 0.1
done
[ -n "$moved" ] || e2e_fail "the main window did not move (client at $cx,$cy, frame at $fx,$fy)"
sleep 1
check_docked
e2e_keys "$layers" Escape

# the layout in dialog units: 138 x 65; light pitch field at 72,6 60x12, Apply at 48,44 40x14
read -r lcw lch < <(e2e_size "$light")
at() {  # at DU_X DU_Y: the panel pixel of a dialog-unit point (clicks count from the client)
    echo $(($1 * lcw / 138)) $(($2 * lch / 65))
}
read -r fx fy < <(at 102 12)
e2e_click "$light" "$fx" "$fy"
xdotool key ctrl+a
xdotool type --delay 50 -- "-30"
sleep 0.3
read -r ax ay < <(at 68 51)
e2e_click "$light" "$ax" "$ay"
sleep 1
# Escape hides the panel (nothing more is read), so the whole picture can be seen
e2e_keys "$light" Escape
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Scenor - Light Source$' 2>/dev/null || true)" ] ||
    e2e_fail "Escape did not hide the panel"

viewer_window_picture "$E2E_TMP/after.png"
[ "$(e2e_diff "$E2E_TMP/before.png" "$E2E_TMP/after.png")" != 0 ] || e2e_fail "Apply did not change the picture"
"$BIN/scenorw" --render hill.ut1 --out "$E2E_TMP/batch.png" --size "${cw}x${ch}" --mpp "$mpp" --set ltpitch=-30 ||
    e2e_fail "--render"
n="$(e2e_diff "$E2E_TMP/after.png" "$E2E_TMP/batch.png")"
[ "$n" = 0 ] || e2e_fail "window and --render --set ltpitch=-30 differ in $n pixels"

# Apply wrote the job's parameter file (before the program ends)
[ -s "$job/hill.uh1" ] || e2e_fail "Apply wrote no hill.uh1"
e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "ok"

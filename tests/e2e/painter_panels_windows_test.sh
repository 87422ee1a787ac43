# SPDX-License-Identifier: GPL-3.0-or-later
# The small plan and the pointer information on the X display: P shows the small plan, its
# timer draws the whole model with the main view outlined in blue, and a click in it moves the
# main view; M shows the pointer information, whose text follows the mouse over the plan.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/painter_lib.sh"
e2e_init
painter_small_setup
painter_small_open tramb
sleep 1
e2e_keys "$main" p
plan="$(e2e_wait_window 'Plan [0-9]')"
e2e_keys "$main" i i  # zoomed in, so the outline of the main view lies inside the overview
sleep 1.5  # timer 601 draws the overview a second after it was armed
e2e_capture "$plan" "$E2E_TMP/plan.png"
[ -n "${E2E_SHOTS:-}" ] && cp "$E2E_TMP/plan.png" "$E2E_SHOTS/small_plan.png"

colours="$(convert "$E2E_TMP/plan.png" -format '%k' info:)"
[ "$colours" -gt 4 ] || e2e_fail "the small plan shows $colours colours: no overview drawn"
blue="$(convert "$E2E_TMP/plan.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' -format '%[fx:mean*w*h]' info:)"
read -r pw ph < <(identify -format '%w %h\n' "$E2E_TMP/plan.png")
[ "${blue%.*}" -gt 40 ] || e2e_fail "no outline of the main view in the small plan ($blue blue pixels)"
# the outline of a zoomed view is shorter than the overview's own border
[ "${blue%.*}" -lt $((3 * (pw + ph))) ] || e2e_fail "the outline runs round the whole overview ($blue blue pixels)"

# a click near a corner of the overview moves the main view there
e2e_capture "$main" "$E2E_TMP/main_before.png"
e2e_click "$plan" 12 12
sleep 1
e2e_capture "$main" "$E2E_TMP/main_after.png"
[ "$(e2e_diff "$E2E_TMP/main_before.png" "$E2E_TMP/main_after.png")" != 0 ] || e2e_fail "the click in the small plan did not move the main view"

# the pointer information, docked at the main window's bottom-right corner; where that lays it
# over a window docked before it (the palette strip under this small main window), beside them
# all inside the screen
e2e_keys "$main" m
info="$(e2e_wait_window 'Pointer Info')"
eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$info")"
fx=$((mx + mw - 2 - WIDTH)) fy=$((my + mh - 2 - HEIGHT))
meets() {  # meets X Y W H X2 Y2 W2 H2: true when the two rectangles share a pixel
    [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}
read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
formula_free=1 info_free=1 earlier=""
for w in $(xdotool search --onlyvisible --pid "$(cat "$E2E_TMP/tramb.pid")" 2>/dev/null || true); do
    case "$w" in "$main" | "$plan" | "$info") continue ;; esac
    read -r dx dy dw dh < <(xdotool getwindowgeometry --shell "$w" | awk -F= '
        /^X/{x=$2} /^Y/{y=$2} /^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print x, y, w, h}')
    earlier+=" $dx,$dy ${dw}x$dh"
    meets $fx $fy $WIDTH $HEIGHT $dx $dy $dw $dh && formula_free=0
    meets $X $Y $WIDTH $HEIGHT $dx $dy $dw $dh && info_free=0
done
if [ $formula_free = 1 ]; then
    [ "$X" = $fx ] && [ "$Y" = $fy ] ||
        e2e_fail "the pointer information is at $X,$Y ${WIDTH}x$HEIGHT, not docked to $mx,$my ${mw}x$mh"
else
    [ $info_free = 1 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$sw" ] && [ $((Y + HEIGHT)) -le "$sh" ] ||
        e2e_fail "the pointer information at $X,$Y ${WIDTH}x$HEIGHT lies on a docked window ($earlier) or off the screen"
fi
point() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool mousemove $(($1 + 1)) $(($2 + 1))
    sleep 0.6
    e2e_capture "$info" "$3"
}
# two places on the model's triangles, clear of the small plan (at 128,64) and the docked windows
point $((mx + 150)) $((my + 350)) "$E2E_TMP/info1.png"
point $((mx + 250)) $((my + 420)) "$E2E_TMP/info2.png"
point $((mx + 150)) $((my + 350)) "$E2E_TMP/info3.png"
[ -n "${E2E_SHOTS:-}" ] && cp "$E2E_TMP"/info?.png "$E2E_SHOTS"/
[ "$(e2e_diff "$E2E_TMP/info1.png" "$E2E_TMP/info2.png")" != 0 ] || e2e_fail "the text did not follow the mouse"
[ "$(e2e_diff "$E2E_TMP/info1.png" "$E2E_TMP/info3.png")" = 0 ] || e2e_fail "the same place gave another text"

e2e_keys "$main" q
[ "$(e2e_wait_exit tramb)" = 0 ] || e2e_fail "tramb did not end with 0"

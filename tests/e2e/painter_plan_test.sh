# SPDX-License-Identifier: GPL-3.0-or-later
# The plan in the window, read back from the X server, is the batch picture of the same model
# at the client size, pixel for pixel.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup --reference
painter_open tramb
sleep 0.5
painter_uncover tramb "$win"
e2e_capture "$win" "$E2E_TMP/window.png"
read -r width height < <(e2e_size "$win")
client_h="$(painter_client_height "$E2E_TMP/window.png")"
[ "$client_h" -gt 100 ] && [ "$client_h" -lt "$height" ] || e2e_fail "no client area found (height $client_h of $height)"

# the reference is drawn from a copy: the window holds the model's lock
(cd "$E2E_TMP/reference" && "$BIN/tramb" --plan hill.ut1 --out "$E2E_TMP/plan.png" --size "${width}x${client_h}") ||
    e2e_fail "tramb --plan failed"
e2e_client "$E2E_TMP/client.png" "$E2E_TMP/window.png" "$width" "$client_h"
diff="$(e2e_diff "$E2E_TMP/client.png" "$E2E_TMP/plan.png")"
[ "$diff" = 0 ] || { e2e_keep_pictures; e2e_fail "window and plan differ in $diff pixels"; }

# ten zoom-ins in one burst and ten steps back give the first picture again
e2e_focus "$win"
xdotool type --delay 5 iiiiiiiiii
sleep 0.6
e2e_capture "$win" "$E2E_TMP/zoomed.png"
[ "$(e2e_diff "$E2E_TMP/zoomed.png" "$E2E_TMP/window.png")" != 0 ] || e2e_fail "the zoom keys changed nothing"
xdotool type --delay 5 -- ----------
sleep 0.6
e2e_capture "$win" "$E2E_TMP/back.png"
diff="$(e2e_diff "$E2E_TMP/back.png" "$E2E_TMP/window.png")"
[ "$diff" = 0 ] || e2e_fail "ten steps back differ from the first picture in $diff pixels"

e2e_keys "$win" q
painter_wait_exit tramb; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "plan in the window equals tramb --plan at ${width}x${client_h}"

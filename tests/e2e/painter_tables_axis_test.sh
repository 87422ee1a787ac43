# SPDX-License-Identifier: GPL-3.0-or-later
# The 3-D axis panel in the real window: three presses of "<<" turn the plan to bearing 15,
# which is the batch picture at bearing 15; one step back through the zoom history gives the
# picture at bearing 10.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup --reference
painter_open tramb
sleep 0.5
# the client height from the plan as it opens: its left column is background down to the menu
painter_uncover tramb "$win"
e2e_capture "$win" "$E2E_TMP/first.png"
read -r width height < <(e2e_size "$win")
client_h="$(painter_client_height "$E2E_TMP/first.png")"
[ "$client_h" -gt 100 ] && [ "$client_h" -lt "$height" ] || e2e_fail "no client area found (height $client_h of $height)"
e2e_keys "$win" 3
axis="$(e2e_wait_window '^3-D Axis')"
sleep 0.3
# "<<" lies at 38,62 (18 x 14) dialog units: 7 x 13 pixel base units in the panel font
for i in 1 2 3; do
    e2e_click "$axis" 82 112
    sleep 0.4
done
sleep 0.6

plan_at() {
    (cd "$E2E_TMP/reference" && "$BIN/tramb" --plan hill.ut1 --out "$2" --size "${width}x${client_h}" --bearing "$1") ||
        e2e_fail "tramb --plan --bearing $1 failed"
}
painter_window_client tramb "$win" "$E2E_TMP/turned"
plan_at 15 "$E2E_TMP/plan15.png"
diff="$(e2e_diff "$E2E_TMP/turned_client.png" "$E2E_TMP/plan15.png")"
[ "$diff" = 0 ] || { e2e_keep_pictures; e2e_fail "bearing 15 differs from the batch plan in $diff pixels"; }

# the previous-view key steps back one turn
e2e_keys "$win" minus
sleep 0.6
painter_window_client tramb "$win" "$E2E_TMP/back"
plan_at 10 "$E2E_TMP/plan10.png"
diff="$(e2e_diff "$E2E_TMP/back_client.png" "$E2E_TMP/plan10.png")"
[ "$diff" = 0 ] || { e2e_keep_pictures; e2e_fail "one step back differs from bearing 10 in $diff pixels"; }

e2e_keys "$win" q
painter_wait_exit tramb; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "three turns of 5 degrees equal tramb --plan --bearing 15, one step back --bearing 10"

# SPDX-License-Identifier: GPL-3.0-or-later
# The flood key and a click in the plan change only layer bytes of the triangle file, each to
# the current layer; Q quits with status 0, writes no backup pair and ends the trace.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup
cp hill.ut1 "$E2E_TMP/before.ut1"
painter_open tramb
painter_measure "$win"
e2e_keys "$win" y
layer="$(painter_title_layer "$win")"
sleep 0.4
e2e_title "$win" | grep -q "(Flood $layer)" || e2e_fail "the title does not show the flood tool: $(e2e_title "$win")"
e2e_click_client "$win" "$client_h" $((width / 2)) $((client_h / 2))
e2e_keys "$win" q
painter_wait_exit tramb; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "exit status $status"

cmp -s "$E2E_TMP/before.ut1" hill.ut1 && e2e_fail "the flood changed nothing"
painter_only_layers "$E2E_TMP/before.ut1" hill.ut1 "$layer" || e2e_fail "bytes other than layers $layer changed"
[ ! -e hill.uu1 ] && [ ! -e hill.uo1 ] || e2e_fail "the quit key wrote a backup pair"
[ "$(tail -c 6 Corvanis.txt | od -An -c | tr -s ' ')" = " \n e n d \n" ] || e2e_fail "Corvanis.txt does not end with its end line"
echo "flood changed only layer bytes to $layer; Q exited 0"

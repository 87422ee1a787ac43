# SPDX-License-Identifier: GPL-3.0-or-later
# A second painter on the same model is refused with its message while the first paints on.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup
cp hill.ut1 "$E2E_TMP/before.ut1"
painter_open first
cp Corvanis.txt "$E2E_TMP/trace.before"
status=0
timeout 30 "$BIN/tramb" -k hill.ut1 >/dev/null 2>"$E2E_TMP/second.err" || status=$?
[ "$status" = 1 ] || e2e_fail "the second painter: exit status $status"
grep -q 'is open in another painter' "$E2E_TMP/second.err" || e2e_fail "the second painter did not say why"
# the refused painter writes no trace of its own over the first one's
head -c "$(stat -c %s "$E2E_TMP/trace.before")" Corvanis.txt | cmp -s - "$E2E_TMP/trace.before" ||
    e2e_fail "the second painter cut the first one's Corvanis.txt"

painter_measure "$win"
e2e_keys "$win" y
e2e_click_client "$win" "$client_h" $((width / 2)) $((client_h / 2))
e2e_keys "$win" q
painter_wait_exit first; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "the first painter: exit status $status"
cmp -s hill.ut1 "$E2E_TMP/before.ut1" && e2e_fail "the first painter could not paint"
echo "second painter refused; the first painted on"

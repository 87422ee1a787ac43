# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM runs the system close: the backup pair of the painted model is written, the trace
# ends with its end line and the status is 0.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup
painter_open tramb
painter_measure "$win"
e2e_keys "$win" y
e2e_click_client "$win" "$client_h" $((width / 2)) $((client_h / 2))
kill -TERM "${E2E_PIDS[tramb]}"
painter_wait_exit tramb; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "exit status $status after SIGTERM"
[ -e hill.uu1 ] && [ -e hill.uo1 ] || e2e_fail "no backup pair after SIGTERM"
cmp -s hill.ut1 hill.uu1 || e2e_fail "the backup is not the painted model"
[ "$(tail -c 6 Corvanis.txt | od -An -c | tr -s ' ')" = " \n e n d \n" ] || e2e_fail "Corvanis.txt does not end with its end line"
echo "SIGTERM closed as the system close does"

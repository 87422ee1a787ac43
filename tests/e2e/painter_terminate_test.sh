# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM runs the system close: the backup pair of the painted model is written, the trace
# ends with its end line and the status is 0; a close that cannot write the backup exits 1.
# Copies a painter killed in mid-save left are removed by the next open.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup
head -c 4096 /dev/zero >hill.uu1.Kx9q2Z
head -c 4096 /dev/zero >hill.uo1.a0B1c2
: >hill.uu1.keep  # not a temporary's name
painter_open tramb
[ -e hill.uu1.Kx9q2Z ] || [ -e hill.uo1.a0B1c2 ] && e2e_fail "the open left the killed save's copies"
[ -e hill.uu1.keep ] || e2e_fail "the open removed a file that is no temporary"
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

# the backup triangles cannot be written: the message, the status 1, the old file in place
# (a job and settings of their own, as at the first start above)
rm -rf "$XDG_CONFIG_HOME"/*
painter_job "$E2E_TMP/job2"
cd "$E2E_TMP/job2"
mkdir hill.uu1
painter_open failing
painter_measure "$win"
e2e_keys "$win" y
e2e_click_client "$win" "$client_h" $((width / 2)) $((client_h / 2))
kill -TERM "${E2E_PIDS[failing]}"
painter_wait_exit failing; status=$PAINTER_STATUS
[ "$status" = 1 ] || e2e_fail "exit status $status after a SIGTERM whose close failed"
[ -d hill.uu1 ] || e2e_fail "the failed close did not leave the backup in its place"
echo "a failed close exits 1"

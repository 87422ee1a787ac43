# SPDX-License-Identifier: GPL-3.0-or-later
# Level classes from the depth panels in the real window: the level mode chosen, the ranges
# generated from the model's limits, OK in the table, Apply in the control, then the File
# close; the triangle file equals a copy classed by tramb --classify level with the parameter
# file the close wrote.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup --reference
painter_open tramb
sleep 0.5
e2e_keys "$win" alt+l d
ctl="$(e2e_wait_window '^Depth Control')"
table="$(e2e_wait_window '^Use Colours from Other Job')"
sleep 0.3
e2e_click $(panel_at "$ctl" 230 202 13 41)    # the Levels radio
table="$(e2e_wait_window '^Use levels to define layers')"
e2e_click $(panel_at "$table" 260 236 239 191)  # Empty
e2e_click $(panel_at "$table" 260 236 26 209)   # Generate
e2e_click $(panel_at "$table" 260 236 24 225)   # OK: the rows are stored
e2e_click $(panel_at "$ctl" 230 202 167 193)  # Apply
sleep 0.5
e2e_keys "$win" alt+f c
painter_wait_exit tramb; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "exit status $status"
[ -s hill.ot1 ] || e2e_fail "the close wrote no parameter file"
grep -q '<apply mode=2 />' hill.ot1 || e2e_fail "the parameter file does not hold the level mode"
cmp -s hill.ut1 "$E2E_TMP/reference/hill.ut1" && e2e_fail "the window classed nothing"

"$BIN/tramb" --classify level "$E2E_TMP/reference/hill.ut1" --params "$E2E_TMP/job/hill.ot1" ||
    e2e_fail "tramb --classify level failed"
cmp hill.ut1 "$E2E_TMP/reference/hill.ut1" || e2e_fail "the window's classes differ from tramb --classify level"
echo "level classes from the panels equal tramb --classify level --params"

# SPDX-License-Identifier: GPL-3.0-or-later
# File > Load Parameters of a file with eleven slope ranges, the slope mode and the depth
# control open, then Apply in the control without showing the table: the triangle file equals
# a copy classed by tramb --classify slope with the same file.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup --reference

params="$E2E_TMP/slopes.ot1"
{
    echo '<?xml version="1.0">'
    echo '<orvel_corvanis_param file="slopes.ot1" date="01/04/27" time="10:00:00">'
    echo '    <apply mode=3 />'
    echo '    <rangeslope increment="10.0000" >'
    for i in $(seq 0 10); do
        printf '        <slope colour="%03d" flag="true" from="%d.0000" to="%d.0000" />\n' $((i + 1)) $((i * 10)) $((i * 10 + 10))
    done
    echo '    </rangeslope>'
    echo '   <panel depthctl="true" depthtable="false" />'
    echo '</orvel_corvanis_param>'
} >"$params"
printf 'file %s\n' "$params" >"$E2E_TMP/answers"

painter_open tramb
sleep 0.5
e2e_keys "$win" alt+f l
ctl="$(e2e_wait_window '^Depth Control')"
sleep 0.3
at() { echo $(($1 * 7 / 4)) $(($2 * 13 / 8)); }
e2e_click "$ctl" $(at 167 193)          # Apply
sleep 0.5
e2e_keys "$win" alt+f c
painter_wait_exit tramb; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "exit status $status"
cmp -s hill.ut1 "$E2E_TMP/reference/hill.ut1" && e2e_fail "the window classed nothing"

"$BIN/tramb" --classify slope "$E2E_TMP/reference/hill.ut1" --params "$params" ||
    e2e_fail "tramb --classify slope failed"
cmp hill.ut1 "$E2E_TMP/reference/hill.ut1" || e2e_fail "the window's classes differ from tramb --classify slope"
echo "slope classes after Load Parameters equal tramb --classify slope --params"

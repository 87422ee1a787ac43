#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opening terrain data in the viewer: a GeoTIFF chosen in Open is converted into a job pair
# beside it and shown as the batch picture of that converted model.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"
viewer_window_places

# a 40 x 30 grid of 5 m cells in a projected system, with a hole
{
    echo "ncols 40"; echo "nrows 30"; echo "xllcorner 352000"; echo "yllcorner 5810000"
    echo "cellsize 5"; echo "NODATA_value -9999"
    for r in $(seq 0 29); do
        row=""
        for c in $(seq 0 39); do
            if [ "$r" -ge 12 ] && [ "$r" -lt 16 ] && [ "$c" -ge 18 ] && [ "$c" -lt 23 ]; then
                row="$row -9999"
            else
                row="$row $(( 100 + (c * c) / 20 + r ))"
            fi
        done
        echo "$row"
    done
} >"$job/terrain.asc"
gdal_translate -q -a_srs EPSG:25833 "$job/terrain.asc" "$job/terrain.tif" || e2e_fail "gdal_translate"

cat >"$E2E_TMP/answers" <<ANSWERS
file $job/terrain.tif
ANSWERS
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"

viewer_start

# File menu, Open: the dialog takes the scripted GeoTIFF
opened=""
for tries in 1 2 3; do
    e2e_keys "$main" alt+f
    sleep 0.8
    xdotool key o
    for _ in $(seq 30); do
        grep -q '^dialog open' "$E2E_TMP/viewer.err" && { opened=1; break 2; }
        sleep 0.1
    done
    xdotool key Escape
done
[ -n "$opened" ] || e2e_fail "Open did not open its dialog"
main="$(e2e_wait_window '^Scenor V2\.10 - .*terrain\.ut1')"
[ -s "$job/terrain.ut1" ] && [ -s "$job/terrain.up1" ] || e2e_fail "no converted pair beside the GeoTIFF"
grep -q 'UTM' "$job/terrain.prj" || e2e_fail "no system beside the converted model"

# the window shows the converted model as its batch picture does
info="$("$BIN/scenorw" --info terrain.ut1)"
triangles="$(sed -n 's/^triangles: //p' <<<"$info")"
title="$(e2e_title "$main")"
[[ "$title" == *"$triangles triangles"* ]] || e2e_fail "title '$title' (triangles $triangles)"
sleep 1
viewer_client_size
viewer_window_picture "$E2E_TMP/window.png"
"$BIN/scenorw" --render terrain.ut1 --out "$E2E_TMP/batch.png" --size "${cw}x${ch}" --mpp "$mpp" ||
    e2e_fail "--render terrain.ut1"
n="$(e2e_diff "$E2E_TMP/window.png" "$E2E_TMP/batch.png")"
[ "$n" = 0 ] || e2e_fail "window and --render of the converted model differ in $n pixels"

e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "ok"

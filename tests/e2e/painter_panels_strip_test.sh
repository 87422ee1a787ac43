# SPDX-License-Identifier: GPL-3.0-or-later
# The palette strip docked under the painter's plan: a click on a cell makes its layer the
# current one, and a flood then writes that layer into the triangle file and nothing else.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/painter_lib.sh"
e2e_init
painter_small_setup
painter_small_open tramb
sleep 1.5  # the first drawing comes through the 250 ms timer; the panels dock at that paint
# the load itself marks drainage edges in the file; what the panel and the flood do comes after
cp "$job/hill.ut1" "$E2E_TMP/before.ut1"

eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
e2e_capture root "$E2E_TMP/screen_before.png"

# cell of layer 20: row 0, x = 2 + 12 * 20, just inside; the strip docks by the main window's
# frame, its top 26 above the frame's bottom
layer=20
read -r fx fy fw fh < <(e2e_frame "$main")
sx=$((fx + 2 + 12 * layer + 5)) sy=$((fy + fh - 26 + 2 + 5))
xdotool mousemove --sync "$sx" "$sy" 2>/dev/null || xdotool mousemove "$sx" "$sy"
sleep 0.2
xdotool click 1
sleep 0.5

# flood tool, then a click in the middle of the plan (clear of the docked panels)
e2e_keys "$main" y
size="$(e2e_size "$main")"
e2e_click "$main" $((mw / 2)) $((mh / 2))
sleep 1
e2e_capture root "$E2E_TMP/screen_after.png"
[ -n "${E2E_SHOTS:-}" ] && cp "$E2E_TMP"/screen_*.png "$E2E_SHOTS"/

e2e_keys "$main" q
status="$(e2e_wait_exit tramb)"
[ "$status" = 0 ] || e2e_fail "tramb exited $status"

# every byte that changed is a layer byte (offset 15 of 32) now holding the chosen layer
changes="$(cmp -l "$E2E_TMP/before.ut1" "$job/hill.ut1" || true)"
[ -n "$changes" ] || e2e_fail "the flood changed nothing"
count=0
while read -r offset old new; do
    [ $(((offset - 1) % 32)) = 15 ] || e2e_fail "byte $offset changed, not a layer byte"
    [ "$((8#$new))" = "$layer" ] || e2e_fail "layer byte $offset holds $((8#$new)), not $layer"
    count=$((count + 1))
done <<<"$changes"
echo "flood wrote layer $layer into $count triangles"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The viewer with a job whose parameter file places a furniture object: its window shows what
# --render --params draws, File Print opens the Printer panel, Enter prints the page into the PDF file the
# print dialog is answered with, and --print writes the same one-page document without a window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job"
# the object: a pyramid 40 m across and 40 m high, its reference point at its foot's centre
printf '0,0,0\n0,40,0\n0,0,0\n' >"$E2E_TMP/pyramid.csv"
"$BIN/mktin" --csv "$E2E_TMP/pyramid.csv" --spacing 20 --origin 0,0 --formats ut pyramid >/dev/null
cat >hill.uh1 <<XML
<?xml version="1.0" ?>
<orvel_scenor_parameter>
  <furniture number="1" >
  <object number="0" east="20" north="20" level="0" />
  <place number="0" east="2345097.5" north="6789072.5" level="150" />
  <text number="0" name="pyramid" terrainfile="$job/pyramid.ut1" flightfile="none" />
  </furniture>
</orvel_scenor_parameter>
XML
cp hill.uh1 placed.uh1  # the viewer writes its own file at the end

viewer_window_places
echo "print $E2E_TMP/window.pdf" >"$E2E_TMP/answers"
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"

viewer_start
e2e_wait_window '^Scenor - Plan View$' >/dev/null

viewer_client_size

# the window against the batch picture with the parameter file, and the object is in it
viewer_window_picture "$E2E_TMP/window.png"
"$BIN/scenorw" --render hill.ut1 --out "$E2E_TMP/batch.png" --size "${cw}x${ch}" --mpp "$mpp" \
    --params placed.uh1 || e2e_fail "--render --params"
"$BIN/scenorw" --render hill.ut1 --out "$E2E_TMP/bare.png" --size "${cw}x${ch}" --mpp "$mpp" || e2e_fail "--render"
n="$(e2e_diff "$E2E_TMP/window.png" "$E2E_TMP/batch.png")"
[ "$n" = 0 ] || e2e_fail "window and --render --params differ in $n pixels"
n="$(e2e_diff "$E2E_TMP/bare.png" "$E2E_TMP/batch.png")"
[ "$n" != 0 ] || e2e_fail "the object is not in the picture"

# File, Print: the Printer panel; Enter
# presses its default button, Print; the print dialog's answer is the file
printer="$(viewer_menu_window f p '^Printer Options$')"
sleep 0.5
e2e_keys "$printer" Return
for _ in $(seq 100); do
    [ -s "$E2E_TMP/window.pdf" ] && grep -q '^dialog print' "$E2E_TMP/viewer.err" && break
    sleep 0.1
done
[ -s "$E2E_TMP/window.pdf" ] || e2e_fail "Print wrote no PDF file"
sleep 0.5
[ "$(head -c 5 "$E2E_TMP/window.pdf")" = "%PDF-" ] || e2e_fail "the printed file is no PDF"

e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"

# the batch print of the same job: one page
"$BIN/scenorw" --print hill.ut1 --out "$E2E_TMP/batch.pdf" --params placed.uh1 2>/dev/null || e2e_fail "--print"
[ "$(head -c 5 "$E2E_TMP/batch.pdf")" = "%PDF-" ] || e2e_fail "--print wrote no PDF"
grep -a -c '/Type */Page\b' "$E2E_TMP/batch.pdf" | grep -q '^1$' || e2e_fail "--print did not write one page"
echo "ok"

# SPDX-License-Identifier: GPL-3.0-or-later
# Paint, then Close: the backups are the model files as painted, the settings hold MainPos and
# Language, status 0. Paint, then Abandon answered OK: the triangle file is as it was.
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/painter_lib.sh"
e2e_init
painter_setup

# paint_rectangle WINDOW [KEYS...]: the paint tool, the keys (a next layer), and a drag.
paint_rectangle() {
    local win="$1" client_h
    shift
    e2e_capture "$win" "$E2E_TMP/window.png"
    client_h="$(painter_client_height "$E2E_TMP/window.png")"
    local top=$(( $(e2e_size "$win" | cut -d' ' -f2) - client_h ))
    e2e_keys "$win" x "$@"
    xdotool mousemove --window "$win" 60 $((top + 60)) mousedown 1
    sleep 0.2
    xdotool mousemove --window "$win" 150 $((top + 120))
    sleep 0.2
    xdotool mousemove --window "$win" 260 $((top + 200)) mouseup 1
    sleep 0.5
}

cp hill.ut1 "$E2E_TMP/before.ut1"
painter_open close
paint_rectangle "$win"
cmp -s hill.ut1 "$E2E_TMP/before.ut1" && e2e_fail "painting changed nothing"
e2e_keys "$win" alt+f c
painter_wait_exit close; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "Close: exit status $status"
cmp -s hill.ut1 hill.uu1 || e2e_fail "the triangle backup is not the painted model"
cmp -s hill.up1 hill.uo1 || e2e_fail "the points backup is not the model's points"
settings="$XDG_CONFIG_HOME/Orvel Software/registry.ini"
grep -q 'Corvanis\\MainPos=' "$settings" || e2e_fail "no MainPos in the settings"
grep -q 'Corvanis\\Language=' "$settings" || e2e_fail "no Language in the settings"

# abandon: the answer OK puts every layer back
rm -f hill.uu1 hill.uo1
cp hill.ut1 "$E2E_TMP/before.ut1"
sleep 0.5
echo ok >"$E2E_TMP/answers"
painter_open abandon
# the next layer: the rectangle of the first run holds the first one already
paint_rectangle "$win" n
cmp -s hill.ut1 "$E2E_TMP/before.ut1" && e2e_fail "painting changed nothing"
e2e_keys "$win" alt+f Up Up Return
painter_wait_exit abandon; status=$PAINTER_STATUS
[ "$status" = 0 ] || e2e_fail "Abandon: exit status $status"
grep -q 'Aborting: Are you sure?' "$E2E_TMP/abandon.err" || e2e_fail "no abandon question"
cmp -s hill.ut1 "$E2E_TMP/before.ut1" || e2e_fail "Abandon left the triangle file changed"
[ ! -e hill.uu1 ] || e2e_fail "Abandon wrote a backup"
echo "close wrote the backups; abandon restored the triangle file"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs on a desktop as a person keeps them: on a first run no two panels open on top of
# each other or off the screen; after five restarts the main windows are exactly where they
# were; the plan window stays above the activated main window; letters typed into a painter
# panel's field run no command and Alt+Q does not end the painter.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
source "$(dirname "$0")/painter_lib.sh"
e2e_init

# disjoint_on_screen PID: the visible windows of the program other than its main window ($2)
# share no pixel and lie inside the 1600 x 1200 screen
disjoint_on_screen() {
    local pid="$1" main="$2" rects=()
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
        [ "$w" = "$main" ] && continue
        local r
        r="$(e2e_frame "$w")"
        rects+=("$w $r $(xdotool getwindowname "$w" 2>/dev/null | tr ' ' '_')")
    done
    printf '%s\n' "${rects[@]}" | awk '
        { id[NR] = $1; x[NR] = $2; y[NR] = $3; w[NR] = $4; h[NR] = $5; name[NR] = $6 }
        END {
            bad = 0
            for (i = 1; i <= NR; i++) {
                if (x[i] < 0 || y[i] < 0 || x[i] + w[i] > 1600 || y[i] + h[i] > 1200) {
                    print "off the screen: " name[i] " " x[i] "," y[i] " " w[i] "x" h[i]; bad = 1
                }
                for (j = i + 1; j <= NR; j++)
                    if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
                        print "on top of each other: " name[i] " and " name[j]; bad = 1
                    }
            }
            exit bad
        }'
}

# ---- the viewer: a first run, then five restarts
viewer_job "$E2E_TMP/viewer"
: >"$E2E_TMP/answers"
export TS_DIALOG_SCRIPT="$E2E_TMP/answers"
places=()
for run in 1 2 3 4 5 6; do
    e2e_start viewer "$BIN/scenorw" hill.ut1
    main="$(e2e_wait_window '^Scenor V2\.10 - hill\.ut1' 60)"
    plan="$(e2e_wait_window '^Scenor - Plan View$' 60)"
    sleep 0.5
    if [ "$run" = 1 ]; then
        problems="$(disjoint_on_screen "${E2E_PIDS[viewer]}" "$main")" || e2e_fail "viewer first run: $problems"
    fi
    if e2e_under_wm; then
        # the owned plan window stays above its owner when the owner is activated
        e2e_focus "$main"
        sleep 1
        stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' || true)"
        main_at="$(grep -n -i "$(printf '0x%x' "$main")" <<<"$stacking" | cut -d: -f1)"
        plan_at="$(grep -n -i "$(printf '0x%x' "$plan")" <<<"$stacking" | cut -d: -f1)"
        [ -n "$main_at" ] && [ -n "$plan_at" ] && [ "$plan_at" -gt "$main_at" ] ||
            e2e_fail "the plan window fell behind the main window (stacking $main_at, $plan_at)"
    fi
    places+=("$(e2e_frame "$main") / $(e2e_frame "$plan")")
    e2e_keys "$main" q
    e2e_wait_exit viewer >/dev/null
done
for run in 1 2 3 4 5; do
    [ "${places[$run]}" = "${places[0]}" ] || e2e_fail "viewer windows moved: ${places[*]}"
done

# ---- the painter: a first run, keys in a panel field, five restarts
mkdir -p "$E2E_TMP/painter"
painter_job "$E2E_TMP/painter"
cd "$E2E_TMP/painter"
cp hill.ut1 "$E2E_TMP/before.ut1"
places=()
for run in 1 2 3 4 5 6; do
    e2e_start tramb "$BIN/tramb" -k hill.ut1
    win="$(e2e_wait_window '^Corvanis Version' 60)"  # a loaded machine under a desktop is slow
    sleep 0.5
    if [ "$run" = 1 ]; then
        problems="$(disjoint_on_screen "${E2E_PIDS[tramb]}" "$win")" || e2e_fail "painter first run: $problems"
        title="$(e2e_title "$win")"
        e2e_keys "$win" alt+l c  # Layers, Layer Colours
        colours="$(e2e_wait_window '^Layer Colours$' 10)"
        # the Name field of Layer Colours (dialog units 196,32 90x12 in the panel font)
        e2e_click "$colours" 320 60
        e2e_keys "$colours" ctrl+a W e t space z o n e space d k v x n r s u w y z alt+q
        sleep 0.5
        [ -e "$E2E_TMP/tramb.status" ] && e2e_fail "Alt+Q ended the painter"
        [ "$(e2e_title "$win")" = "$title" ] || e2e_fail "typing in the field ran commands: '$(e2e_title "$win")' was '$title'"
        cmp -s hill.ut1 "$E2E_TMP/before.ut1" || e2e_fail "typing in the field changed the triangle file"
    fi
    places+=("$(e2e_frame "$win")")
    e2e_keys "$win" Escape
    painter_wait_exit tramb
done
for run in 1 2 3 4 5; do
    [ "${places[$run]}" = "${places[0]}" ] || e2e_fail "painter main window moved: ${places[*]}"
done
echo "windows and keys: ok"

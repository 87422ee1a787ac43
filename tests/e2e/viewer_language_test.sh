#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The viewer's Language menu as a person uses it: German from the menu bar renames the plan
# window, is kept as Language=5, and the viewer still ends with Q.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/viewer_lib.sh"
e2e_init

job="$E2E_TMP/job"
viewer_job "$job" 20x15
ini="$XDG_CONFIG_HOME/Orvel Software/registry.ini"
viewer_window_places

viewer_start
e2e_wait_window '^Scenor - Plan View$' >/dev/null

# File, then right past View, Move, Fly (the greyed Stop item is skipped) to Language;
# down past Bahasa, the two Chinese, English and French to German. A busy machine may open the
# menu late, so the walk starts again until the plan window's German title shows.
german=""
for _ in 1 2 3; do
    e2e_keys "$main" alt+f
    sleep 0.8
    for _ in 1 2 3 4; do xdotool key Right; sleep 0.3; done
    for _ in 1 2 3 4 5; do xdotool key Down; sleep 0.2; done
    xdotool key Return
    for _ in $(seq 30); do
        german="$(xdotool search --onlyvisible --name '^Scenor - Grundriss$' 2>/dev/null | head -n 1 || true)"
        [ -n "$german" ] && break 2
        sleep 0.1
    done
    xdotool key Escape Escape
done
[ -n "$german" ] || e2e_fail "the plan window did not take its German title"
grep -q 'Scenor\\Language=5' "$ini" || e2e_fail "Language=5 not stored: $(cat "$ini")"

e2e_keys "$main" q
status="$(e2e_wait_exit viewer)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
grep -q 'Scenor\\Language=5' "$ini" || e2e_fail "Language=5 lost at the end"
echo "ok"

# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the viewer's end-to-end tests, on top of lib.sh.
#
#   viewer_job DIR [SIZE]     makes DIR, goes into it and makes the model hill.ut1 there with
#                             mktin (SIZE columns x rows, 40x30 unless given)
#   viewer_window_places      keeps the main and plan windows apart in the settings, so neither
#                             hides the other (no window manager here)
#   viewer_start              starts scenorw hill.ut1 as viewer; its main window in main
#   viewer_client_size        the perspective client size (cw, ch) and the metres per pixel
#                             across and down (mpp) from the trace Snr.txt
#   viewer_window_picture OUT the main window's client area (cw x ch) into OUT

viewer_job() {
    mkdir -p "$1"
    cd "$1"
    "$BIN/mktin" --size "${2:-40x30}" --formats ut hill >/dev/null
}

viewer_window_places() {
    mkdir -p "$XDG_CONFIG_HOME/Orvel Software"
    cat >"$XDG_CONFIG_HOME/Orvel Software/registry.ini" <<'INI'
[Software]
Orvel%20Software\Scenor\Pos_Window="0,0,640,480"
Orvel%20Software\Scenor\Pos_PlanWindow="700,0,1020,240"
INI
}

viewer_start() {
    e2e_start viewer "$BIN/scenorw" hill.ut1
    main="$(e2e_wait_window '^Scenor V2\.10 - hill\.ut1')"
}

viewer_client_size() {
    local client display
    client="$(sed -n 's/.*perspective client \([0-9]*\) x \([0-9]*\).*/\1 \2/p' Snr.txt | tail -n 1)"
    cw="${client% *}"
    ch="${client#* }"
    display="$(sed -n 's/.*display \([0-9]*\) x \([0-9]*\) pixels, \([0-9]*\) x \([0-9]*\) mm.*/\1 \2 \3 \4/p' Snr.txt)"
    mpp="$(awk '{ printf "%.17g,%.17g", $3 * 0.001 / $1, $4 * 0.001 / $2 }' <<<"$display")"
    [ -n "$cw" ] && [ -n "$mpp" ] || e2e_fail "no client size or display size in Snr.txt"
}

viewer_window_picture() {
    e2e_capture "$main" "$E2E_TMP/shot.png"
    e2e_client "$1" "$E2E_TMP/shot.png" "$cw" "$ch"
}

# viewer_menu_window MENU-KEY ITEM-KEY TITLE-REGEX: opens a window from the main window's menu by
# its mnemonics and prints the window's id; a busy machine may open the menu late, so it starts
# again up to three times
viewer_menu_window() {
    local menu="$1" item="$2" regex="$3" id="" tries
    for tries in 1 2 3; do
        e2e_keys "$main" "alt+$menu"
        sleep 0.8
        xdotool key "$item"
        for _ in $(seq 30); do
            id="$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1 || true)"
            [ -n "$id" ] && { sleep 0.5; echo "$id"; return 0; }
            sleep 0.1
        done
        xdotool key Escape
    done
    e2e_fail "the window /$regex/ did not open from alt+$menu $item"
}

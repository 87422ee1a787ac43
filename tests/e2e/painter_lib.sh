# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the painter's end-to-end tests, on top of lib.sh.
#
#   painter_job DIR               a job folder with the model hill.ut1/hill.up1 made by mktin,
#                                 loaded once
#   painter_client_height WIN.png the client height of a captured main window: the plan keeps a
#                                 background margin, so column 0 is background up to the menu bar;
#                                 the docked palette strip may cover its bottom 26 pixels
#   painter_only_layers A B LAYER true when the triangle files differ only in layer bytes, each LAYER
#   painter_title_layer WINDOW    the current layer the title shows
#   painter_wait_exit NAME [S]    waits for the program; its status in PAINTER_STATUS
#   painter_uncover NAME WINDOW   unmaps the program's other windows (the docked panels lie over
#                                 the plan) so the whole plan can be read back
#   painter_setup [--reference]   painter_job in $E2E_TMP/job, with --reference a copy of the model
#                                 in $E2E_TMP/reference; an empty answer file for the dialogs; the
#                                 shell goes into the job folder
#   painter_small_setup           the same for a 30x24 model at spacing 5, not loaded first
#   painter_open NAME             starts tramb -k hill.ut1 as NAME; its main window in win
#   painter_small_open NAME       starts tramb hill.ut1 as NAME; its main window in main
#   painter_measure WINDOW        captures the window; the client height in client_h, the width
#                                 in width
#   panel_at WINDOW W H X Y       the window and the pixel of dialog-unit point X, Y of a panel
#                                 laid out W x H units, for e2e_click
#   painter_window_client NAME WINDOW STEM
#                                 uncovers, captures into STEM.png and cuts the client area
#                                 (width x client_h) into STEM_client.png

painter_job() {
    mkdir -p "$1"
    "$BIN/mktin" --size 40x30 --layers 4 --break-row 12 --formats ut "$1/hill" >/dev/null
    # a first load writes the drainage bits into the triangle file; the copies are taken after it
    (cd "$1" && "$BIN/tramb" --info hill.ut1 >/dev/null)
}

painter_client_height() {
    local h
    h="$(identify -format '%h' "$1")"
    convert "$1" -crop "1x${h}+0+0" +repage txt:- | awk -v h="$h" '
        /^[0-9]+,[0-9]+:/ { split($1, xy, /[,:]/); colour[xy[2]] = $3 }
        END {
            y = h - 1 - 30; bg = colour[y]
            while (y > 0 && colour[y - 1] == bg) --y
            print h - y
        }'
}

# Triangle records are 32 bytes with the layer at offset 15; cmp -l prints 1-based offsets and
# octal values.
painter_only_layers() {
    local layer_octal
    layer_octal="$(printf '%o' "$3")"
    [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] || return 1
    { cmp -l "$1" "$2" || true; } | awk -v want="$layer_octal" '
        { n++; if (($1 - 1) % 32 != 15 || $3 != want) bad++ }
        END { exit (n > 0 && bad == 0) ? 0 : 1 }'
}

painter_title_layer() {
    e2e_title "$1" | sed -n 's/.*(\S* \([0-9]*\)).*/\1/p'
}

# painter_wait_exit NAME [SECONDS]: waits for the program and leaves its exit status in
# PAINTER_STATUS; a program still running then fails the test here, not in a subshell.
painter_wait_exit() {
    e2e_wait_exit "$@" >/dev/null
    PAINTER_STATUS=$E2E_STATUS
}

painter_uncover() {
    local pid="${E2E_PIDS[$1]}" main="$2" w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
        [ "$w" = "$main" ] || xdotool windowunmap "$w" 2>/dev/null || true
    done
    sleep 0.5  # the uncovered parts are painted again from the plan bitmap
}

painter_answers() {
    : >"$E2E_TMP/answers"
    export TS_DIALOG_SCRIPT="$E2E_TMP/answers"
}

painter_setup() {
    painter_job "$E2E_TMP/job"
    if [ "${1:-}" = --reference ]; then
        mkdir "$E2E_TMP/reference"
        cp "$E2E_TMP/job/hill.ut1" "$E2E_TMP/job/hill.up1" "$E2E_TMP/reference/"
    fi
    painter_answers
    cd "$E2E_TMP/job"
}

painter_small_setup() {
    job="$E2E_TMP/job"
    mkdir -p "$job"
    "$BIN/mktin" --size 30x24 --spacing 5 --layers 4 --formats ut --break-row 12 "$job/hill" >/dev/null
    painter_answers
    cd "$job"
}

painter_open() {
    e2e_start "$1" "$BIN/tramb" -k hill.ut1
    win="$(e2e_wait_window '^Corvanis Version')"
}

painter_small_open() {
    e2e_start "$1" "$BIN/tramb" hill.ut1
    # the creation title, or the one the first paint gives (a desktop may map the window late)
    main="$(e2e_wait_window '^Corvanis V(3\.01 - |ersion )')"
}

painter_measure() {
    e2e_capture "$1" "$E2E_TMP/window.png"
    client_h="$(painter_client_height "$E2E_TMP/window.png")"
    read -r width _ < <(e2e_size "$1")
}

painter_window_client() {
    painter_uncover "$1" "$2"
    e2e_capture "$2" "${3}.png"
    e2e_client "${3}_client.png" "${3}.png" "$width" "$client_h"
}

# The panel font sets the base units, so they are read from the panel's own size.
panel_at() {
    local size
    size="$(e2e_size "$1")"
    echo "$1" $(($4 * ${size% *} / $2)) $(($5 * ${size#* } / $3))
}

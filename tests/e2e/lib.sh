# SPDX-License-Identifier: GPL-3.0-or-later
# Shell helpers for end-to-end tests of the windowed programs: each test script is run by
# ctest under xvfb-run (see CMakeLists.txt here), starts the real program on the X display with
# the xcb platform, drives it with xdotool, reads its picture back with ImageMagick's import
# and compares it with the batch picture of the same view.
#
#   e2e_init                       temp folder $E2E_TMP, own settings folder, cleanup on exit;
#                                  with E2E_WM=openbox a window manager runs on the display
#   e2e_start NAME PROGRAM ARGS..  starts a program in the background (stderr in $E2E_TMP/NAME.err)
#   e2e_wait_window REGEX [S]      prints the id of the first visible window whose title matches
#   e2e_keys WINDOW KEY...         focuses the window and types keys (xdotool key names)
#   e2e_click WINDOW X Y [BUTTON]  clicks at window pixel (X, Y), menu bar included
#   e2e_click_client WINDOW CLIENT_H X Y [BUTTON]  clicks at client pixel (X, Y) of a main
#                                  window whose client area is CLIENT_H high
#   e2e_frame WINDOW               left, top, width, height with the window manager's frame
#   e2e_capture WINDOW OUT.png     the window's picture as the X server shows it
#   e2e_client OUT.png IN.png W H  the client area: the bottom W x H of a captured main window
#   e2e_diff A.png B.png           prints how many pixels differ (0: the same picture)
#   e2e_wait_exit NAME [S]         waits for the program to end; prints its exit status and
#                                  leaves it in E2E_STATUS
#   e2e_fail TEXT                  reports and ends the test with failure
#   e2e_keep_pictures              copies the test's pictures into the build folder for a look
#
# Scripts get BIN (the built programs) and SRC (the source tree) from ctest.
set -euo pipefail

: "${BIN:?BIN must name the folder of the built programs}"
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME || true

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# the temporary folder goes with the test, so the pictures of a failed comparison are kept beside
# the programs, one folder for each script and window manager
e2e_keep_pictures() {
    local keep
    keep="$(dirname "$BIN")/e2e-pictures/$(basename "$0" .sh)${E2E_WM:+.$E2E_WM}"
    mkdir -p "$keep" && cp "$E2E_TMP"/*.png "$keep"/ 2>/dev/null || true
    echo "pictures kept in $keep" >&2
}

e2e_init() {
    E2E_TMP="$(mktemp -d)"
    export E2E_TMP
    export XDG_CONFIG_HOME="$E2E_TMP/config"
    export XDG_CONFIG_DIRS="$E2E_TMP/etc"
    export HOME="$E2E_TMP/home"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS" "$HOME"
    declare -gA E2E_PIDS=()
    trap e2e_cleanup EXIT
    [ -n "${DISPLAY:-}" ] || e2e_fail "no X display: run under xvfb-run"
    case "${E2E_WM:-}" in
        '') ;;
        openbox) e2e_start_openbox ;;
        *) e2e_fail "unknown window manager $E2E_WM" ;;
    esac
}

# openbox with its own empty configuration, so the user's or the system's theme rules do not
# change where windows go; ready once it names itself on the root window.
e2e_start_openbox() {
    mkdir -p "$E2E_TMP/openbox"
    cat >"$E2E_TMP/openbox/rc.xml" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
XML
    e2e_start openbox openbox --config-file "$E2E_TMP/openbox/rc.xml"
    local deadline=$((SECONDS + 10))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ $SECONDS -lt $deadline ] || e2e_fail "openbox did not start"
        sleep 0.1
    done
}

e2e_under_wm() { [ -n "${E2E_WM:-}" ]; }

e2e_cleanup() {
    local status=$?
    local left=()
    for pid in "${E2E_PIDS[@]:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && left+=("$pid")
    done
    # a program that does not end on TERM is killed; then the status writers finish
    if [ ${#left[@]} -gt 0 ]; then
        sleep 0.5
        kill -9 "${left[@]}" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    if [ $status -ne 0 ] && [ -n "${E2E_KEEP:-}" ]; then
        echo "kept $E2E_TMP" >&2
    elif [ $status -ne 0 ]; then
        # the program's own words are the first thing to read when a test fails
        for f in "$E2E_TMP"/*.err; do
            [ -e "$f" ] || continue
            echo "--- $f" >&2
            tail -n 40 "$f" >&2
        done
        rm -rf "$E2E_TMP"
    else
        rm -rf "$E2E_TMP"
    fi
    exit $status
}

# e2e_start NAME PROGRAM ARGS...: runs in the current directory; the program's pid is kept
# under NAME, and its exit status goes to a file, so e2e_wait_exit works in a $(...) too.
e2e_start() {
    local name="$1"
    shift
    rm -f "$E2E_TMP/$name.pid" "$E2E_TMP/$name.status"
    (
        "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
        echo $! >"$E2E_TMP/$name.pid"
        status=0
        wait $! || status=$?
        echo "$status" >"$E2E_TMP/$name.status.part"
        mv "$E2E_TMP/$name.status.part" "$E2E_TMP/$name.status"
    ) &
    while [ ! -s "$E2E_TMP/$name.pid" ]; do sleep 0.01; done
    E2E_PIDS[$name]="$(cat "$E2E_TMP/$name.pid")"
}

# e2e_wait_window REGEX [SECONDS]: the window id, or failure when none appears in time.
e2e_wait_window() {
    local regex="$1" seconds="${2:-20}" id=""
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -lt $deadline ]; do
        id="$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1 || true)"
        if [ -n "$id" ]; then
            # let the first paint reach the server before anyone reads the picture
            sleep 0.5
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "no window titled /$regex/ within ${seconds}s"
}

e2e_title() {
    xdotool getwindowname "$1"
}

# Without a window manager the input focus is given directly; under one the window is
# activated as a click on it would. xdotool key then types through the XTEST extension as a
# keyboard would.
e2e_focus() {
    if e2e_under_wm; then
        xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowactivate "$1" 2>/dev/null || true
    fi
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.1
}

e2e_keys() {
    local w="$1"
    shift
    e2e_focus "$w"
    for k in "$@"; do
        xdotool key --delay 50 "$k"
        sleep 0.05
    done
    sleep 0.3
}

# e2e_click WINDOW X Y [BUTTON]: X, Y are pixels of the window's own area (top-left of the
# window, menu bar included); see e2e_menu_height to turn client pixels into these.
e2e_click() {
    local w="$1" x="$2" y="$3" button="${4:-1}"
    xdotool mousemove --window "$w" --sync "$x" "$y" 2>/dev/null || xdotool mousemove --window "$w" "$x" "$y"
    sleep 0.1
    xdotool click "$button"
    sleep 0.3
}

e2e_click_client() {
    local w="$1" client_h="$2" x="$3" y="$4" button="${5:-1}"
    local size
    size="$(e2e_size "$w")"
    e2e_click "$w" "$x" $((y + ${size#* } - client_h)) "$button"
}

# e2e_frame WINDOW: prints "LEFT TOP WIDTH HEIGHT" of the window with the window manager's frame
# (the window itself without one), as the programs place and store their windows.
e2e_frame() {
    # the client's place and size grown by the frame the window manager announces (xwininfo
    # -frame moves the corner to the frame's but keeps the client's size)
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')"
    xwininfo -id "$1" | awk -v e="${extents:-0,0,0,0}" '
        BEGIN { split(e, m, ","); if (m[4] == "") { m[1] = m[2] = m[3] = m[4] = 0 } }
        /Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /^ *Width/{w=$NF} /^ *Height/{h=$NF}
        END { print x - m[1], y - m[3], w + m[1] + m[2], h + m[3] + m[4] }'
}

# e2e_size WINDOW: prints "WIDTH HEIGHT" of the window.
e2e_size() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}'
}

e2e_capture() {
    import -window "$1" "$2"
}

# e2e_client OUT IN W H: the client area of a main window is its bottom W x H (the menu bar is
# above it; there is no status bar).
e2e_client() {
    local out="$1" in="$2" w="$3" h="$4"
    local size
    size="$(identify -format '%w %h' "$in")"
    local total_h="${size#* }"
    convert "$in" -crop "${w}x${h}+0+$((total_h - h))" +repage "$out"
}

# e2e_diff A B: number of pixels that differ; pictures of other sizes count as all different.
e2e_diff() {
    local n
    n="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
    case "$n" in
        ''|*[!0-9.e+]*) echo 999999999 ;;
        *) printf '%.0f\n' "$n" ;;
    esac
}

# e2e_wait_exit NAME [SECONDS]: prints the exit status; fails when the program is still running.
e2e_wait_exit() {
    local name="$1" seconds="${2:-20}"
    local deadline=$((SECONDS + seconds))
    while [ ! -e "$E2E_TMP/$name.status" ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$name still running after ${seconds}s"
        sleep 0.05
    done
    E2E_PIDS[$name]=""
    E2E_STATUS="$(cat "$E2E_TMP/$name.status")"
    echo "$E2E_STATUS"
}

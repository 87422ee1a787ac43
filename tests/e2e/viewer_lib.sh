# Helpers of the viewer's end-to-end tests, on top of lib.sh.
#
#   viewer_job DIR [SIZE]     makes DIR, goes into it and makes the model hill.ut1 there with
#                             mktin (SIZE columns x rows, 40x30 unless given)
#   viewer_window_places      keeps the main and plan windows apart in the settings, so neither
#                             hides the other (no window manager here)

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

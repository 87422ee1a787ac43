#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one end-to-end script under xvfb-run. The display number is searched from a random start,
# so test runs of other checkouts on this machine rarely race for the same free number; -noreset
# keeps the server up between two programs of a script (a reset refuses the next connection).
set -u
script="$1"
exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1600x1200x24 -nolisten tcp -noreset" bash "$script"

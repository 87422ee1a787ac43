#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real-window benchmark on a virtual X display: bench/window_rates.sh BUILD [ARGS...]
# (ARGS go to the benchmark, for example --benchmark_filter=Rotate). The program is pinned to the
# cores in CPUS (default 0-7), as the engine's figures are taken.
set -eu
build="${1:?usage: window_rates.sh BUILD-FOLDER [BENCHMARK-ARGS...]}"
shift
exec xvfb-run -a -s "-screen 0 1600x1200x24" taskset -c "${CPUS:-0-7}" "$build/bin/bench_window_rates" "$@"

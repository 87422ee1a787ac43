#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every test three ways: a normal build, a build
# under the address and undefined-behaviour sanitizers, and the fuzz targets for a fixed time.
# Fails when any test fails, a fuzz target finds a fault or a run leaves files in its temporary
# folder. Benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=30
JOBS="${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

scripts/packages.sh

# Each run of tests gets an empty temporary folder of its own, so two runs on one machine never
# meet each other's files, and whatever it leaves there fails it. Without a login session, Qt
# makes its per-user runtime folder in the temporary folder: a login gives one elsewhere.
RUN_TMP="$(mktemp -d)"
trap 'rm -rf "$RUN_TMP"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$RUN_TMP/runtime"
  export XDG_RUNTIME_DIR="$RUN_TMP/runtime"
fi
# in_own_tmp NAME COMMAND...: runs the command with TMPDIR an empty folder, then checks it is empty
in_own_tmp() {
  local tmp="$RUN_TMP/$1" status=0
  shift
  mkdir "$tmp"
  TMPDIR="$tmp" "$@" || status=$?
  scripts/temp-left.sh "$tmp" || status=1
  return $status
}

echo "== normal build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"
in_own_tmp tests ctest --test-dir build --output-on-failure -j"$JOBS"

echo "== sanitizer build and tests"
# intercept_tls_get_addr=0: this libasan misreads the thread-local storage of libraries loaded
# at run time (the print plugins), and its leak check then aborts at exit instead of reporting.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_SANITIZE=ON -DTS_BENCH=OFF
cmake --build build-sanitize -j"$JOBS"
ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0" LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  in_own_tmp sanitize ctest --test-dir build-sanitize --output-on-failure -j"$JOBS"

echo "== fuzz build and ${FUZZ_SECONDS} s per target"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTS_FUZZ=ON -DTS_TESTS=OFF -DTS_BENCH=OFF
cmake --build build-fuzz -j"$JOBS"
mkdir -p build-fuzz/artifacts "$RUN_TMP/fuzz"
failed=()
targets=(build-fuzz/bin/fuzz_*)
if [ ! -e "${targets[0]}" ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  # seed inputs: fuzz/seeds/<target> or, for a reader, fuzz/seeds/<format> (fuzz_cm_reader: cm)
  seeds=()
  short="${name#fuzz_}"
  short="${short%_reader}"
  for dir in "fuzz/seeds/$name" "fuzz/seeds/$short"; do
    if [ -d "$dir" ]; then seeds+=("$dir"); fi
  done
  if [ ${#seeds[@]} -eq 0 ]; then
    echo "$name has no seed folder (fuzz/seeds/$name or fuzz/seeds/$short)" >&2
    failed+=("$name")
    continue
  fi
  echo "-- $name"
  if ! TMPDIR="$RUN_TMP/fuzz" "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$name-" "$corpus" "${seeds[@]}"; then
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]} (inputs in build-fuzz/artifacts/)" >&2
  exit 1
fi
scripts/temp-left.sh "$RUN_TMP/fuzz"
echo "== all tests passed"

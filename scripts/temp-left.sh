#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/temp-left.sh FOLDER: fails, naming each one, when a test run left anything in the
# temporary folder it was given. A file left behind fills the machine's temporary folder run
# after run, and a later test that finds it may pass for the wrong reason.
set -euo pipefail
dir="${1:?usage: temp-left.sh FOLDER}"
[ -d "$dir" ] || { echo "no folder $dir" >&2; exit 2; }
left="$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort)"
[ -z "$left" ] && exit 0
echo "left behind in the test run's temporary folder $dir:" >&2
while IFS= read -r name; do
  if [ -d "$dir/$name" ]; then
    echo "  $name/ ($(find "$dir/$name" -mindepth 1 | wc -l) entries inside, such as:" \
      "$(find "$dir/$name" -mindepth 1 -printf '%P ' | cut -c1-200))" >&2
  else
    echo "  $name" >&2
  fi
done <<<"$left"
exit 1

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every tracked source file names its licence in its first comment, so a file added without it
# is caught here. Data files (models, settings, seeds, pictures) are in the suite's own formats
# and carry nothing extra. The software-centre metadata is under the permissive licence AppStream
# asks of it.
set -euo pipefail
cd "${SRC:?}"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: the tracked files are unknown"
  exit 77
fi
id='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
while IFS= read -r -d '' f; do
  [[ -f $f ]] || continue   # deleted in the work tree, not yet committed
  case $f in
    *.cpp|*.h|*.cmake|*/CMakeLists.txt|CMakeLists.txt|*.sh|*.py|*.in|*.rc|*.supp|*.desktop) ;;
    *.svg|*.xml|packaging/man/*.1|debian/control|debian/rules) ;;
    *) head -c2 -- "$f" | grep -q '^#!' || continue ;;   # any other script
  esac
  want=$id
  [[ $f == *.metainfo.xml ]] && want='SPDX-License-Identifier: FSFAP'
  # the first line, or the second after a shebang or an XML declaration
  if ! head -n2 -- "$f" | grep -qF -- "$want"; then
    echo "no licence line: $f"
    missing=1
  fi
done < <(git ls-files -z)
exit $missing

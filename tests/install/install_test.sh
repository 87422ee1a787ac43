#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package the Debian way from a scratch copy of the source, twice in folders of
# different depth, and checks what a user gets: both builds are identical, lintian finds no error
# or warning, the programs are hardened, start from the unpacked package and find their modules
# beside them, the launchers pass arguments untouched, the desktop entries, metainfo, icons, file
# types, default handler and manual pages are valid.
# Needs SRC (the source), BUILD (a build folder) and BIN (its programs) in the environment.
set -euo pipefail

: "${SRC:?}" "${BUILD:?}" "${BIN:?}"
WORK="$BUILD/install-test"
rm -rf "$WORK"
mkdir -p "$WORK"/{root,run,home,cfg,cfgdirs,tmp}
# the package tools (lintian keeps its caches there) and the programs get a temporary folder of
# this test's own, gone when it ends
export TMPDIR="$WORK/tmp"
trap 'rm -rf "$WORK/tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...: runs the command, reports a failure by its description
  local what="$1"
  shift
  if ! "$@"; then fail "$what"; fi
}
# a clean environment, as a fresh login without a display would give
clean_env=(env -i PATH=/usr/bin:/bin HOME="$WORK/home" TMPDIR="$TMPDIR" XDG_CONFIG_HOME="$WORK/cfg"
           XDG_CONFIG_DIRS="$WORK/cfgdirs" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)

echo "== package"
copy_source() {  # the files a clean checkout has (and new ones not yet committed), nothing built
  mkdir -p "$1"
  if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$SRC" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh | tar --null -T - -cf -) |
      tar -xf - -C "$1"
  else
    tar -C "$SRC" --exclude='./build*' --exclude=./debian/build --exclude=./.git -cf - . | tar -xf - -C "$1"
  fi
}
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
build_package() {  # build_package FOLDER: dpkg-buildpackage in FOLDER/src, the packages land in FOLDER
  copy_source "$1/src"
  (cd "$1/src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -b >../build.log 2>&1) ||
    { tail -n 40 "$1/build.log" >&2; echo "FAIL: dpkg-buildpackage in $1" >&2; exit 1; }
}
first="$WORK/pkg"
second="$WORK/again/a/longer/path"
build_package "$first"
build_package "$second"
debs=("$first"/terrain-suite_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one package, got: ${debs[*]}" >&2; exit 1; }
deb="${debs[0]}"
dbgsym=("$first"/terrain-suite-dbgsym_*.deb)
[ -f "${dbgsym[0]}" ] || fail "no debug symbol package"
for f in "$first"/*.deb; do
  if ! cmp -s "$f" "$second/$(basename "$f")"; then
    fail "$(basename "$f") differs between two builds"
    if command -v diffoscope >/dev/null; then
      timeout 120 diffoscope --text - "$f" "$second/$(basename "$f")" 2>&1 | head -n 40 >&2 || true
    fi
  fi
done

echo "== lintian"
lintian_out="$(lintian --fail-on error,warning --display-info "$first"/terrain-suite_*.changes 2>&1)" ||
  fail "lintian finds errors or warnings"
echo "$lintian_out" | grep -v '^running with root privileges' || true

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "Installed-Size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
for need in libqt6core6 libtinyxml2.6.2v5 qt6-qpa-plugins libc6; do
  [[ "$depends" == *"$need"* ]] || fail "package does not depend on $need"
done
# the default install pulls no font for languages it does not show
[[ "$(dpkg-deb -f "$deb" Recommends)" != *fonts-noto-cjk* ]] || fail "fonts-noto-cjk is recommended"
# everything lands in the package's own places under /usr: no shared file such as mimeapps.list
while read -r path; do
  case "$path" in
    ./|./usr/|./usr/bin/*|./usr/lib/|./usr/lib/terrain-suite/*|./usr/share/|./usr/share/terrain-suite/*) ;;
    ./usr/share/applications/|./usr/share/applications/*.desktop) ;;
    ./usr/share/mime/|./usr/share/mime/packages/|./usr/share/mime/packages/terrain-suite.xml) ;;
    ./usr/share/icons/|./usr/share/icons/hicolor/*|./usr/share/metainfo/*) ;;
    ./usr/share/man/|./usr/share/man/man1/|./usr/share/man/man1/*.1.gz) ;;
    ./usr/share/doc/|./usr/share/doc/terrain-suite/|./usr/share/doc/terrain-suite/*.gz) ;;
    ./usr/share/doc/terrain-suite/copyright) ;;
    *) fail "the package holds $path" ;;
  esac
done < <(dpkg-deb -c "$deb" | awk '{print $6}')
# no maintainer scripts of its own (debhelper's triggers do the caches), so a removed package
# leaves nothing behind
dpkg-deb -e "$deb" "$WORK/control"
for script in "$WORK"/control/{preinst,postinst,prerm,postrm}; do
  [ ! -e "$script" ] || fail "the package has a $(basename "$script") script"
done

dpkg-deb -x "$deb" "$WORK/root"
usr="$WORK/root/usr"
prog="$usr/lib/terrain-suite"
share="$usr/share/terrain-suite"
for f in bin/scenorw bin/tramb lib/terrain-suite/scenorw lib/terrain-suite/tramb \
         lib/terrain-suite/scenorw_eng.so lib/terrain-suite/scenorw_deu.so lib/terrain-suite/tramb_eng.so \
         lib/terrain-suite/tramb_ger.so share/terrain-suite/demo/demo.ut1 share/terrain-suite/demo/demo.up1 \
         share/terrain-suite/library/scenor.uh share/terrain-suite/library/triangle.ol \
         share/terrain-suite/library/corvanis.ot share/terrain-suite/library/plot1.pen \
         share/applications/scenorw.desktop share/applications/tramb.desktop \
         share/mime/packages/terrain-suite.xml \
         share/icons/hicolor/scalable/apps/scenorw.svg share/icons/hicolor/scalable/apps/tramb.svg \
         share/metainfo/org.example.terrainsuite.scenorw.metainfo.xml \
         share/metainfo/org.example.terrainsuite.tramb.metainfo.xml \
         share/man/man1/scenorw.1.gz share/man/man1/tramb.1.gz \
         share/doc/terrain-suite/copyright share/doc/terrain-suite/changelog.gz \
         share/doc/terrain-suite/README.md.gz; do
  [ -e "$usr/$f" ] || fail "the package lacks /usr/$f"
done

echo "== hardening"
# every program with all of the distribution's hardening (its compiler has no control-flow
# protection by default); the language modules hold only data, so nothing to fortify or protect
for f in "$prog"/* "$usr"/bin/*; do
  [ "$(head -c4 "$f")" = $'\x7fELF' ] || continue   # the launchers are scripts
  case "$f" in
    *.so) check "hardening of $(basename "$f")" \
            hardening-check --quiet --nocfprotection --nostackprotector --nofortify "$f" ;;
    *) check "hardening of $(basename "$f")" hardening-check --quiet --nocfprotection "$f" ;;
  esac
done

echo "== programs from the unpacked root"
for p in scenorw tramb; do
  runpath="$(readelf -d "$prog/$p" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
  [ "$runpath" = '$ORIGIN' ] || fail "$p: RUNPATH is '$runpath', not \$ORIGIN"
  # the English module, when linked, comes from the program's folder, nothing from the build
  if readelf -d "$prog/$p" | grep -q "(NEEDED).*\[${p}_eng.so\]"; then
    module="$(ldd "$prog/$p" | awk -v m="${p}_eng.so" '$1 == m {print $3}')"
    [ "$module" = "$prog/${p}_eng.so" ] || fail "$p finds ${p}_eng.so at '$module', not in its folder"
  fi
  ! ldd "$prog/$p" | grep -F "$BIN/" || fail "$p takes libraries from the build folder"
done

cd "$WORK/run"
# every program the package puts on the path starts from it and names the package's version
package_version="$(dpkg-deb -f "$deb" Version)"
for p in "$usr"/bin/*; do
  name="$(basename "$p")"
  version="$("${clean_env[@]}" "$p" --version)" || fail "$name --version exits $?"
  [ "$version" = "$name $package_version" ] || fail "$name --version printed '$version'"
done

check "scenorw --render of the installed demo model" \
  "${clean_env[@]}" "$usr/bin/scenorw" --render "$share/demo/demo.ut1" --out installed.png --size 320x240
"$BIN/scenorw" --render "$BUILD/demo/demo.ut1" --out built.png --size 320x240 >/dev/null 2>&1 ||
  fail "the built scenorw cannot render the demo model"
check "the installed viewer draws the demo as the built one does" cmp -s installed.png built.png
# the shipped viewer parameters are the display start values: the same picture with them
if "$BIN/scenorw" --help | grep -q -e '--params'; then
  check "scenorw --render with the shipped scenor.uh" "${clean_env[@]}" "$usr/bin/scenorw" --render \
    "$share/demo/demo.ut1" --params "$share/library/scenor.uh" --out params.png --size 320x240
  check "the shipped scenor.uh changes nothing in the picture" cmp -s installed.png params.png
fi

if "${clean_env[@]}" "$usr/bin/tramb" --info "$share/demo/demo.ut1" >installed-info.txt; then
  grep -q '^triangles: [1-9]' installed-info.txt || fail "tramb --info printed no triangles"
  (cd "$BUILD/demo" && ORVL_LIB="$share/library" "$BIN/tramb" --info demo.ut1) >built-info.txt 2>/dev/null
  check "tramb --info of the installed demo equals that of the built one" cmp -s installed-info.txt built-info.txt
else
  fail "tramb --info of the installed demo model"
fi
# the shipped library defaults are the painter's start values: the same volume table as none
mkdir -p "$WORK/job" "$WORK/nolib"
cp "$share/demo/demo.ut1" "$share/demo/demo.up1" "$WORK/job/"
volumes=(--generate --increment 5 --extra-height 2)
(cd "$WORK/job" && "${clean_env[@]}" "$usr/bin/tramb" --volumes shipped.csv demo.ut1 "${volumes[@]}" &&
  "${clean_env[@]}" ORVL_LIB="$WORK/nolib" "$usr/bin/tramb" --volumes none.csv demo.ut1 "${volumes[@]}") ||
  fail "tramb --volumes of the demo model"
check "the shipped library gives the start values" \
  cmp -s <(tail -n +2 "$WORK/job/shipped.csv") <(tail -n +2 "$WORK/job/none.csv")
check "the volume table has slices" grep -q '^"try000",0,' "$WORK/job/shipped.csv"
# and the launcher really points the painter there: a copy of the package with renamed layers
cp -a "$WORK/root" "$WORK/marked"
sed -i 's/name="try/name="mark/' "$WORK/marked/usr/share/terrain-suite/library/triangle.ol"
(cd "$WORK/job" && "${clean_env[@]}" "$WORK/marked/usr/bin/tramb" --volumes marked.csv demo.ut1 "${volumes[@]}") ||
  fail "tramb --volumes from the marked copy"
check "the launcher gives the painter the library beside it" grep -q '^"mark000",0,' "$WORK/job/marked.csv"
check "the shipped viewer parameter file is XML" xmllint --noout "$share/library/scenor.uh"

echo "== cmake --install to another prefix"
cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 || fail "cmake --install --prefix"
# the package is these files, its documents compressed, with the changelog and copyright added
check "cmake --install puts the files the package holds" \
  cmp -s <(cd "$WORK/prefix" && find . ! -type d | sed 's|^\(\./share/doc/.*\)|\1.gz|' | sort) \
         <(cd "$usr" && find . ! -type d | grep -v -x -e ./share/doc/terrain-suite/copyright \
             -e ./share/doc/terrain-suite/changelog.gz | sort)
version="$("${clean_env[@]}" "$WORK/prefix/bin/tramb" --version)" || fail "tramb --version from the prefix"
[ "$version" = "tramb 3.1.0" ] || fail "tramb --version from the prefix printed '$version'"

echo "== launchers"
# the installed launcher in front of a stand-in program that shows what it was given
fake="$WORK/fake"
mkdir -p "$fake/bin" "$fake/lib/terrain-suite" "$WORK/jobs/a b"
cp "$usr/bin/tramb" "$fake/bin/tramb"
cat >"$fake/lib/terrain-suite/tramb" <<'EOF'
#!/bin/bash
printf 'cwd=%s\n' "$PWD"
printf 'lib=%s\n' "${ORVL_LIB:-}"
if printenv 'ORVL$LIB' >/dev/null; then printf 'ORVL$LIB=%s\n' "$(printenv 'ORVL$LIB')"; fi
if printenv 'ORVL$PROG' >/dev/null; then printf 'ORVL$PROG=%s\n' "$(printenv 'ORVL$PROG')"; fi
for a in "$@"; do printf 'arg=%s\n' "$a"; done
EOF
chmod +x "$fake/lib/terrain-suite/tramb"
ln -s "$fake/bin/tramb" "$WORK/tramb-link"
touch "$WORK/jobs/a b/hill.ut1" "$WORK/jobs/a b/\$(touch pwned).ut1"

launch() { (cd "$WORK/run" && "${clean_env[@]}" "$@"); }
expect() {  # expect DESCRIPTION EXPECTED-OUTPUT COMMAND...
  local what="$1" want="$2"
  shift 2
  local got
  got="$(launch "$@")" || { fail "$what: exit status $?"; return; }
  [ "$got" = "$want" ] || fail "$what: got [$got], want [$want]"
}
run="$WORK/run"
lib="$fake/share/terrain-suite/library"
expect "a model named alone starts in its folder" \
  "$(printf 'cwd=%s\nlib=%s\narg=%s' "$WORK/jobs/a b" "$lib" "$WORK/jobs/a b/hill.ut1")" \
  "$fake/bin/tramb" "$WORK/jobs/a b/hill.ut1"
expect "a launcher reached through a symlink finds its program" \
  "$(printf 'cwd=%s\nlib=%s\narg=%s' "$WORK/jobs/a b" "$lib" "$WORK/jobs/a b/hill.ut1")" \
  "$WORK/tramb-link" "$WORK/jobs/a b/hill.ut1"
expect "a name without a folder stays in the working directory" \
  "$(printf 'cwd=%s\nlib=%s\narg=hill.ut1' "$run" "$lib")" "$fake/bin/tramb" hill.ut1
expect "words with blanks, quotes and shell syntax pass untouched" \
  "$(printf 'cwd=%s\nlib=%s\narg=-k\narg=%s\narg=a  b"c'"'"'d\narg=;ls *' "$run" "$lib" "$WORK/jobs/a b/\$(touch pwned).ut1")" \
  "$fake/bin/tramb" -k "$WORK/jobs/a b/\$(touch pwned).ut1" "a  b\"c'd" ";ls *"
expect "a file named with its shell syntax alone is still only a name" \
  "$(printf 'cwd=%s\nlib=%s\narg=%s' "$WORK/jobs/a b" "$lib" "$WORK/jobs/a b/\$(touch pwned).ut1")" \
  "$fake/bin/tramb" "$WORK/jobs/a b/\$(touch pwned).ut1"
[ ! -e "$WORK/jobs/a b/pwned" ] && [ ! -e "$run/pwned" ] || fail "a launcher ran a word of its arguments"
expect "no arguments give the program none" "$(printf 'cwd=%s\nlib=%s' "$run" "$lib")" "$fake/bin/tramb"
expect "ORVL_LIB set by the user wins" "$(printf 'cwd=%s\nlib=/srv/lib' "$run")" \
  env ORVL_LIB=/srv/lib "$fake/bin/tramb"
expect "ORVL\$LIB set by the user wins and reaches the program" \
  "$(printf 'cwd=%s\nlib=\nORVL$LIB=/srv/lib\nORVL$PROG=/srv/home' "$run")" \
  env 'ORVL$LIB=/srv/lib' 'ORVL$PROG=/srv/home' "$fake/bin/tramb"

echo "== desktop entries, metainfo and icons"
apps="$usr/share/applications"
icons="$usr/share/icons/hicolor"
for entry in scenorw tramb; do
  check "desktop-file-validate $entry.desktop" desktop-file-validate "$apps/$entry.desktop"
  exec_line="$(sed -n 's/^Exec=//p' "$apps/$entry.desktop")"
  [ "$exec_line" = "$entry %f" ] || fail "$entry.desktop: Exec=$exec_line"
  icon="$(sed -n 's/^Icon=//p' "$apps/$entry.desktop")"
  [ -f "$icons/scalable/apps/$icon.svg" ] || fail "$entry.desktop: no icon $icon.svg"
  check "$icon.svg is XML" xmllint --noout "$icons/scalable/apps/$icon.svg"
  for size in 16 24 32 48 64 128 256; do
    got="$(file -b "$icons/${size}x$size/apps/$icon.png" 2>&1)"
    [[ "$got" == "PNG image data, $size x $size,"* ]] || fail "$icon.png at $size pixels: $got"
  done
done
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
check "appstreamcli validate of the metainfo" appstreamcli validate --no-net --pedantic "${metainfo[@]}"
# every component launches a desktop entry of the package, and each screenshot has the size
# its metainfo gives, as the screenshots target draws it
if cmake --build "$BUILD" --target screenshots >"$WORK/screenshots.log" 2>&1; then
  for m in "${metainfo[@]}"; do
    entry="$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$m")"
    [ -f "$apps/$entry" ] || fail "$(basename "$m") launches '$entry', which the package lacks"
    url="$(xmllint --xpath 'string(//screenshot/image)' "$m")"
    size="$(xmllint --xpath 'concat(//screenshot/image/@width, " x ", //screenshot/image/@height)' "$m")"
    got="$(file -b "$BUILD/packaging/screenshots/${url##*/}" 2>&1)"
    [[ "$got" == "PNG image data, $size,"* ]] || fail "screenshot ${url##*/} of $(basename "$m") ($size): $got"
  done
else
  cat "$WORK/screenshots.log" >&2
  fail "the screenshots target"
fi

echo "== file types"
mimexml="$usr/share/mime/packages/terrain-suite.xml"
check "xmllint of the file types" xmllint --noout "$mimexml"
# each type is named in every language of the language modules
for type in $(xmllint --xpath '//*[local-name()="mime-type"]/@type' "$mimexml" | sed 's/ *type="\([^"]*\)"/\1 /g'); do
  for lang in de fr it es pt id zh_CN zh_TW ja ko th; do
    text="$(xmllint --xpath "string(//*[local-name()='mime-type'][@type='$type']/*[local-name()='comment'][@xml:lang='$lang'])" "$mimexml")"
    [ -n "$text" ] || fail "file type $type has no $lang comment"
  done
done
# the caches as dpkg's triggers build them after install, with no mimeapps.list anywhere
data="$WORK/xdg-data"
mkdir -p "$data/mime/packages" "$data/applications" "$WORK/files"
cp "$mimexml" "$data/mime/packages/"
cp "$apps"/*.desktop "$data/applications/"
update-mime-database "$data/mime" 2>/dev/null
update-desktop-database "$data/applications"
xdg_env=("${clean_env[@]}" XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share PATH="$usr/bin:/usr/bin:/bin")
for f in hill.ut1 HILL.UT1 hill.utz hill.ut10; do cp "$share/demo/demo.ut1" "$WORK/files/$f"; done
for f in hill.cm1 HILL.CM1 hill.cm9; do cp "$share/demo/demo.cm1" "$WORK/files/$f"; done
for f in hill.dtm HILL.DTM ground; do cp "$share/demo/demo.dtm" "$WORK/files/$f"; done
cp "$share/demo/demo.up1" "$WORK/files/hill.up1"
printf 'exag   1.0000\n' >"$WORK/files/hill.uv1"
cp "$share/library/scenor.uh" "$WORK/files/hill.uh1"
printf '100,200,30,0,0\n' >"$WORK/files/hill.hf3"
printf '@echo off\r\n' >"$WORK/files/build.cmd"
printf 'not a model\n 2\n   1 is a list item\n' >"$WORK/files/notes.txt"
while read -r name want; do
  got="$("${xdg_env[@]}" xdg-mime query filetype "$WORK/files/$name" 2>/dev/null || true)"
  [ "$got" = "$want" ] || fail "xdg-mime: $name is '$got', want $want"
done <<'EOF'
hill.ut1 application/x-terrain-triangles
HILL.UT1 application/x-terrain-triangles
hill.utz application/x-terrain-triangles
hill.ut10 application/octet-stream
hill.up1 application/octet-stream
hill.uv1 text/x-terrain-view
hill.uh1 application/x-terrain-viewer-parameters
hill.hf3 text/x-terrain-flight
hill.cm1 text/x-terrain-cm-model
HILL.CM1 text/x-terrain-cm-model
hill.cm9 text/x-terrain-cm-model
hill.dtm text/x-terrain-dtm-model
HILL.DTM text/x-terrain-dtm-model
ground text/x-terrain-dtm-model
build.cmd text/plain
notes.txt text/plain
EOF
# the viewer is the default for every model it opens; the painter is offered for triangle files
for type in application/x-terrain-triangles text/x-terrain-cm-model text/x-terrain-dtm-model; do
  default="$("${xdg_env[@]}" xdg-mime query default "$type" 2>/dev/null || true)"
  [ "$default" = "scenorw.desktop" ] || fail "the default for $type is '$default', not the viewer"
done
# (and for the terrain data it converts on open, but not for the text models it cannot read)
grep -q '^MimeType=application/x-terrain-triangles;' "$apps/tramb.desktop" ||
  fail "the painter is not offered for triangle files"
! grep -Eq '^MimeType=.*x-terrain-(cm|dtm)-model' "$apps/tramb.desktop" ||
  fail "the painter is offered for text models it cannot open"
grep -q '^application/x-terrain-triangles=scenorw.desktop;tramb.desktop;$' "$data/applications/mimeinfo.cache" ||
  fail "the desktop cache does not list the viewer, then the painter, for triangle files"

echo "== manual pages"
for gz in "$usr"/share/man/man1/*.1.gz; do
  page="$(basename "$gz" .1.gz)"
  gunzip -c "$usr/share/man/man1/$page.1.gz" >"$WORK/$page.1"
  warnings="$(groff -ww -z -man "$WORK/$page.1" 2>&1)"
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
  warnings="$(MANWIDTH=80 man -l "$WORK/$page.1" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man -l warns on $page.1: $warnings"
  # every long option of the program's help is on its page (in roff, each "-" is "\-")
  for option in $("$BIN/$page" --help | grep -o -e '--[a-z][a-z-]*' | sort -u); do
    grep -q -F -e "${option//-/\\-}" "$WORK/$page.1" || fail "$page.1 does not describe $option"
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures install checks failed" >&2
  exit 1
fi
echo "all install checks passed"

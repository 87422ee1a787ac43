#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need; does nothing when all are there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libtinyxml-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-noto-cjk
  dpkg-dev file binutils desktop-file-utils libxml2-utils shared-mime-info xdg-utils
  libfile-mimeinfo-perl man-db groff-base poppler-utils libosmesa6-dev
  libgdal-dev gdal-bin libcgal-dev libexpat1-dev libtinygltf-dev nlohmann-json3-dev assimp-utils
  build-essential debhelper lintian appstream devscripts librsvg2-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Missing packages (${missing[*]}) and no sudo: run this script as root." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y "${missing[@]}"

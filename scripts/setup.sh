#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those
# missing), then configures the CMake build tree.
#   setup.sh [BUILD_DIR [CMAKE_OPTION...]]
# CALIPROG_WERROR=ON in the environment makes warnings errors (CI).
set -euo pipefail
build_dir=${1:-build}
shift || true
cmake_options=("$@")
[ -z "${CALIPROG_WERROR:-}" ] || cmake_options+=("-DCALIPROG_WERROR=$CALIPROG_WERROR")
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  g++ make cmake pkg-config ccache
  qt6-base-dev qt6-serialport-dev libqt6serialport6 qt6-svg-dev libqt6svg6
  qt6-charts-dev libqt6charts6 libqt6opengl6-dev libgdal-dev gdal-bin
  libxlsxwriter-dev libzip-dev zlib1g-dev libpugixml-dev
  python3 python3-openpyxl python3-pikepdf fonts-dejavu-core poppler-utils
  desktop-file-utils libxml2-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin
  qt6-translations-l10n
  groff-base dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build_dir" "${cmake_options[@]}" > /dev/null
else
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_options[@]}"
fi

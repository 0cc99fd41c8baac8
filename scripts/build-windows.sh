#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for 64-bit Windows here: tamrix.exe (Qt linked
# statically), tamrix-mkdisk.exe, gzip.dll and the installation folder in
# build-mingw/app/, then the two packages a Windows user gets: the zip to
# unpack and the setup program (NSIS); prints the paths of both.
#   scripts/build-windows.sh [cmake options...]
# Debian has neither Qt nor libdeflate for MinGW: each is built once per
# version from Debian's source package (or taken from a matching cache).
# The packages carry the router system (router/build.sh, or the folder
# TAMRIX_ROUTER_DATA names) as the program's installation data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >&2
qt_mingw=$(scripts/qt-mingw.sh)
libdeflate_mingw=$(scripts/libdeflate-mingw.sh)
router_data=${TAMRIX_ROUTER_DATA:-$(router/build.sh | tail -n1)}
# Qt's toolchain file finds its own packages, then loads the project's. No
# debug information (each test program holds all of Qt), and -O2 as on Linux:
# GCC 12 warns falsely of overlapping copies in std::string at -O3.
scripts/build.sh build-mingw -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$qt_mingw/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DTAMRIX_MKAUTH=OFF -DTAMRIX_LIBDEFLATE_PREFIX="$libdeflate_mingw" \
  -DTAMRIX_ROUTER_DATA="$router_data" "$@" >&2
(cd build-mingw && cpack -G ZIP >cpack.log) || { cat build-mingw/cpack.log >&2; exit 1; }
cmake --build build-mingw --target tamrix_setup >build-mingw/setup.log 2>&1 || { cat build-mingw/setup.log >&2; exit 1; }
ls build-mingw/tamrix-disk-creator-*-windows-x64.zip build-mingw/tamrix-disk-creator-*-setup.exe

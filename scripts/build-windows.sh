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
# The mingw preset takes the two prefixes from the environment; Qt's
# toolchain file finds its own packages, then loads the project's.
TAMRIX_QT_MINGW=$(scripts/qt-mingw.sh)
TAMRIX_LIBDEFLATE_MINGW=$(scripts/libdeflate-mingw.sh)
export TAMRIX_QT_MINGW TAMRIX_LIBDEFLATE_MINGW
router_data=${TAMRIX_ROUTER_DATA:-$(router/build.sh | tail -n1)}
scripts/build.sh mingw -DTAMRIX_ROUTER_DATA="$router_data" "$@" >&2
(cd build-mingw && cpack -G ZIP >cpack.log) || { cat build-mingw/cpack.log >&2; exit 1; }
cmake --build build-mingw --target tamrix_setup >build-mingw/setup.log 2>&1 || { cat build-mingw/setup.log >&2; exit 1; }
ls build-mingw/tamrix-disk-creator-*-windows-x64.zip build-mingw/tamrix-disk-creator-*-setup.exe

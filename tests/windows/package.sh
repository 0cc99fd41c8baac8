#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows zip (CPack), checks what it holds, unpacks it as a user
# would and starts its program under Wine, which must open its window.
# Usage: package.sh <cpack> <build folder> <wait_for_window.exe> <scratch folder>
set -euo pipefail
cpack=$1
build=$2
waiter=$3
work=$4
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

(cd "$build" && "$cpack" -G ZIP -B "$work" >"$work/cpack.log") || fail "cpack: $(cat "$work/cpack.log")"
zips=("$work"/tamrix-disk-creator-*-windows-x64.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "no zip in $work"
zip=${zips[0]}
top=$(basename "$zip" .zip)
(cd "$work" && cmake -E tar xf "$zip")
for name in tamrix.exe tamrix-mkdisk.exe gzip.dll LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt ROUTER-NOTICES.txt \
  examples/router.ini data/netmods.txt data/modules.inf images/tamrix.img stand-ins/data/netmods.txt \
  stand-ins/images/tamrix.img; do
  [ -f "$work/$top/$name" ] || fail "the zip holds no $name"
done
ls "$work/$top/files/modules/"*.o >/dev/null || fail "the zip holds no modules"
# The router system is the program's data: its image is a 2.88 MB floppy's.
[ "$(stat -c %s "$work/$top/images/tamrix.img")" -eq 2949120 ] || fail "the zip's base image is no router system"
# A notice for every library linked in, each from the copyright file of its Debian package.
for library in "Qt " libdeflate zlib "MinGW-w64 runtime" "GCC runtime"; do
  grep -q "^==== .*$library.*(Debian source package " "$work/$top/THIRD-PARTY-NOTICES.txt" ||
    fail "the notices name no $library"
done
# The router system's notices name every source package its build used (the
# build's record beside the folder the build took).
router=$(sed -n 's/^TAMRIX_ROUTER_DATA:[A-Z]*=//p' "$build/CMakeCache.txt")
sources=$(sed -n 's/^source=//p' "$router.steps")
[ -n "$sources" ] || fail "no record of the router build's source packages in $router.steps"
tr -d '\r' <"$work/$top/ROUTER-NOTICES.txt" >"$work/router-notices.txt"
while read -r source version; do
  grep -qxF "==== $source $version (Debian source package)" "$work/router-notices.txt" ||
    fail "ROUTER-NOTICES.txt names no $source $version"
done <<<"$sources"
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"

# The unpacked program on its own: nothing of the build folder on its way.
"$TAMRIX_WINE" "$work/$top/tamrix.exe" </dev/null >"$work/program.log" 2>&1 &
program=$!
status=0
WINEPATH= "$TAMRIX_WINE" "$waiter" "Tamrix Disk Creator" 60 || status=$?
wait "$program" || true
[ "$status" -eq 0 ] || fail "the unpacked program opened no window: $(cat "$work/program.log")"

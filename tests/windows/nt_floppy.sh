#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows NT floppy test under Wine, one case a target: drive A: is
# mapped in the prefix's dosdevices ("a::" the raw device, "a:" the folder),
# and the target is checked here afterwards with cmp and mtools.
# Usage: nt_floppy.sh <test program> <base image> <scratch folder>
set -euo pipefail
program=$1
base=$2
work=$3
# shellcheck source=drive_a.sh
source "$(dirname "$0")/drive_a.sh"

run_case() {
  echo "-- $1"
  "$TAMRIX_WINE" "$program" --gtest_filter="NTFloppy.$1" --gtest_brief=1
}

# A target full of bytes that are not the image's.
target() {
  head -c "$2" /dev/urandom >"$1"
}

size=$(stat -c %s "$base")
[ "$size" -eq 1474560 ] || fail "the base image has $size bytes"

map_a
run_case ThePlatformIsTheNTFamily

# An image file as the raw device, then the build's files through the folder.
target "$work/floppy.img" 1474560
map_a "$work/floppy.img"
run_case AnImageFileIsWrittenButWineRefusesItsDismount
cmp "$base" "$work/floppy.img" || fail "the image file differs from the base image"
run_case WineGrantsEveryLock

# The build's files in the written floppy, read back through the folder.
mkdir -p "$work/a" "$work/files"
head -c 20000 /dev/urandom >"$work/files/modules.tgz"
printf 'LOCAL_IPADDR=192.168.0.1\nADMIN_AUTH=x\n' >"$work/files/tamrix.cfg"
: >"$work/files/packages"
for file in modules.tgz config/tamrix.cfg packages; do
  mcopy -o -i "$work/floppy.img" "$work/files/$(basename "$file")" "::/$file"
done
mcopy -s -n -i "$work/floppy.img" '::/*' "$work/a/"
map_a "$work/floppy.img" "$work/a"
TAMRIX_FLOPPY_FILES="Z:${work//\//\\}\\files" run_case ReadsTheBuildsFilesBackFromTheFloppy

# A loop device of a floppy's size.
target "$work/loop.img" 1474560
attach "$work/loop.img"
map_a "$loop"
run_case WritesTheWholeImageAndReadsItBack
cmp "$base" "$loop" || fail "$loop differs from the base image"
# (mtools asks a block device for its geometry and says so when it has none.)
mdir -i "$loop" ::/ >"$work/mdir.out" 2>&1 || fail "mdir cannot read $loop: $(cat "$work/mdir.out")"

# A loop device of half a floppy: the disk is full halfway.
target "$work/small.img" 737280
attach "$work/small.img"
map_a "$loop"
run_case AFullTargetFailsTheWrite

# A read-only loop device: nothing may reach it.
target "$work/readonly.img" 1474560
cp "$work/readonly.img" "$work/readonly.before"
attach "$work/readonly.img" --read-only
map_a "$loop"
run_case AWriteProtectedTargetRefusesTheWrite
cmp -s "$work/readonly.before" "$work/readonly.img" || fail "the read-only target changed"

# Nothing mapped as drive A:.
map_a
run_case NoDriveCannotBeOpened

echo "NT floppy: 5 targets written and checked"

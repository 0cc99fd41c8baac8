#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window under Wine through the states of drive A:, one row each: each
# fault ends in its reason behind the box's details, and a loop device of a
# floppy's size and an image file chosen on the page in verified disks.
# Usage: window_drive.sh <test program> <base image> <scratch folder>
set -euo pipefail
program=$1
base=$2
work=$3
# shellcheck source=drive_a.sh
source "$(dirname "$0")/drive_a.sh"

row() {
  echo "-- $1"
  TAMRIX_WANT_REASON=$2 "$TAMRIX_WINE" "$program" --gtest_brief=1 || fail "$1"
}

map_a
row "no drive A:" "This PC has no floppy drive A:."
map_fresh_a "$work/no-disk-here"
row "a drive with no disk" "There is no disk in drive A:."
head -c 1474560 /dev/urandom >"$work/protected.img"
attach "$work/protected.img" --read-only
map_fresh_a "$loop"
row "a write-protected disk" "Drive A: is write-protected."
head -c 1474560 /dev/urandom >"$work/floppy.img"
attach "$work/floppy.img"
map_fresh_a "$loop"
row "a blank disk" ""
cmp -s -n 512 "$base" "$loop" || fail "the disk does not start with the base image"
fsck.fat -n "$loop" >"$work/fsck.out" 2>&1 || fail "fsck.fat: $(cat "$work/fsck.out")"
for file in ::/config/tamrix.cfg ::/modules.tgz; do
  mtype -i "$loop" "$file" >/dev/null || fail "the build's $file is not on the disk"
done
map_a
rm -f "$work/chosen.img"
echo "-- an image file chosen on the page"
TAMRIX_IMAGE_FILE="Z:${work//\//\\}\\chosen.img" TAMRIX_WANT_REASON="" "$TAMRIX_WINE" "$program" --gtest_brief=1 ||
  fail "an image file chosen on the page"
fsck.fat -n "$work/chosen.img" >"$work/fsck.out" 2>&1 || fail "fsck.fat: $(cat "$work/fsck.out")"
mtype -i "$work/chosen.img" ::/config/tamrix.cfg | grep -q '^LOCAL_IPADDR=' || fail "the image file has no tamrix.cfg"
echo "the window: 3 drive states with their reasons, a blank disk and an image file built"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tamrix-mkdisk.exe under Wine as a Windows user runs it, a whole build
# from an answers file. Drive A: is mapped in the prefix's dosdevices: "a::"
# the raw device, "a:" a folder holding the base image's files (Wine mounts
# no volume on a device). The build puts its files into the image before
# the device takes it, so the floppy is checked here, as the device holds
# it, with fsck.fat, mtools, gzip and tar.
# Usage: mkdisk.sh <tamrix-mkdisk.exe> <base image> <answers file> <scratch folder>
set -euo pipefail
program=$1
base=$2
answers=$3
work=$4
# shellcheck source=drive_a.sh
source "$(dirname "$0")/drive_a.sh"

# Runs the command on the example answers; its status is in $status.
build() {
  status=0
  "$TAMRIX_WINE" "$program" --answers "Z:$answers" --quiet >"$work/out" 2>"$work/err" || status=$?
}

# A loop device of a floppy's size, full of bytes that are not the image's.
head -c 1474560 /dev/urandom >"$work/loop.img"
attach "$work/loop.img"
map_fresh_a "$loop"
build
[ "$status" -eq 0 ] || fail "status $status onto a loop device: $(cat "$work/err")"
fsck.fat -n "$loop" >"$work/fsck.out" 2>&1 || fail "fsck.fat finds faults: $(cat "$work/fsck.out")"
listing=$(mdir -b -i "$loop" ::/ | sort | tr '\n' ' ')
for name in ::/config/ ::/modules.tgz ::/packages; do
  case " $listing" in *" $name "*) ;; *) fail "the floppy holds no $name: $listing" ;; esac
done
mtype -i "$loop" ::/config/tamrix.cfg >"$work/tamrix.cfg"
grep -qx 'LOCAL_IPADDR=192.168.1.1' "$work/tamrix.cfg" || fail "tamrix.cfg: $(cat "$work/tamrix.cfg")"
mtype -i "$loop" ::/modules.tgz >"$work/modules.tgz"
gzip -t "$work/modules.tgz" || fail "modules.tgz is no gzip file"
tar -tzf "$work/modules.tgz" >/dev/null || fail "modules.tgz is no tar archive"

# (An image file as the raw device is a row of drive_states.sh.)
echo "tamrix-mkdisk.exe: a loop device built and checked"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tamrix-mkdisk.exe under Wine through the states drive A: and the files
# around it can be in, one row each: a fault ends with its reason in words
# beside the program's sentence (never a bare error number), and a build in
# a folder named outside the ANSI code page or deeper than MAX_PATH (answers
# file, installation data and TEMP all there) ends with a verified disk,
# checked here with fsck.fat and mtools.
# Usage: drive_states.sh <tamrix-mkdisk.exe> <installation folder> <answers file> <scratch folder>
set -euo pipefail
program=$1
app=$2
answers=$3
work=$4
# shellcheck source=drive_a.sh
source "$(dirname "$0")/drive_a.sh"
base=$app/images/tamrix.img
sentence='tamrix-mkdisk: Failed to properly write disk image. Make sure the floppy is not in use and contains a blank floppy disk, then try again.'

# Drive A: is the raw target $1 (or none) and a fresh folder with the base image's files.
map_drive() {
  rm -rf "$work/a"
  mkdir "$work/a"
  mcopy -s -n -i "$base" '::/*' "$work/a/"
  map_a "$1" "$work/a"
}

# winpath <linux path>: the path as a Windows program names it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# run <want status> <want last line of standard error> <arguments...>
run() {
  local want=$1 said=$2 status=0
  shift 2
  "$TAMRIX_WINE" "$program" "$@" --quiet >"$work/out" 2>"$work/err.crlf" || status=$?
  # A Windows console program ends its lines with CR LF.
  tr -d '\r' <"$work/err.crlf" >"$work/err"
  [ "$status" -eq "$want" ] || fail "$row: status $status, not $want: $(cat "$work/err")"
  [ "$(tail -n 1 "$work/err")" = "$said" ] || fail "$row: said $(cat "$work/err")"
  if grep -E '\([0-9]+\)\.?$' "$work/err"; then fail "$row: a bare error number"; fi
}

# A floppy of a real size in a loop device, checked after a build as Windows would have left it.
built_floppy() {
  mcopy -s -o -i "$loop" "$work/a/"* ::/
  fsck.fat -n "$loop" >"$work/fsck.out" 2>&1 || fail "$row: fsck.fat: $(cat "$work/fsck.out")"
  mtype -i "$loop" ::/config/tamrix.cfg | grep -qx 'LOCAL_IPADDR=192.168.1.1' || fail "$row: no tamrix.cfg"
  mtype -i "$loop" ::/modules.tgz | gzip -t || fail "$row: modules.tgz is no gzip file"
}

row="no drive A:"
map_a
run 2 "tamrix-mkdisk: This PC has no floppy drive A:." --answers "$(winpath "$answers")"
grep -qxF "$sentence" "$work/err" || fail "$row: no sentence: $(cat "$work/err")"
row="no drive A:, read back"
run 2 "tamrix-mkdisk: drive A: It cannot be read. This PC has no floppy drive A:." --from-disk A:

row="a drive with no disk"
map_drive "$work/no-disk-here"
run 2 "tamrix-mkdisk: There is no disk in drive A:." --answers "$(winpath "$answers")"

row="a write-protected disk"
head -c 1474560 /dev/urandom >"$work/protected.img"
attach "$work/protected.img" --read-only
map_drive "$loop"
run 2 "tamrix-mkdisk: Drive A: is write-protected." --answers "$(winpath "$answers")"

row="an image file (Wine mounts no volume on a file)"
head -c 1474560 /dev/urandom >"$work/floppy.img"
map_drive "$work/floppy.img"
run 2 "tamrix-mkdisk: Invalid parameter (drive A:)." --answers "$(winpath "$answers")"
cmp -s "$base" "$work/floppy.img" || fail "$row: the image file differs from the base image"

# The answers file, the installation data and TEMP in the folder $1.
build_in() {
  local folder=$1
  mkdir -p "$folder/data" "$folder/temp"
  cp "$answers" "$folder/router.ini"
  cp -r "$app/data" "$app/files" "$app/images" "$folder/data/"
  head -c 1474560 /dev/urandom >"$folder/floppy.img"
  attach "$folder/floppy.img"
  map_drive "$loop"
  TEMP=$(winpath "$folder/temp") run 0 "" --answers "$(winpath "$folder/router.ini")" --data "$(winpath "$folder/data")"
  built_floppy
  [ -z "$(ls -A "$folder/temp")" ] || fail "$row: left in TEMP: $(ls -A "$folder/temp")"
}

row="a folder named outside the ANSI code page"
build_in "$work/Zürich Ωμέγα 日本語"

row="a path of more than 340 characters"
deep=$work
while [ ${#deep} -lt 360 ]; do deep=$deep/$(printf 'folder-%03d-%s' ${#deep} "$(printf 'x%.0s' {1..40})"); done
build_in "$deep"

echo "tamrix-mkdisk.exe: 5 drive states with their reasons, 2 folders with verified disks"

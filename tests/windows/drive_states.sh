#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tamrix-mkdisk.exe under Wine through the states drive A: and the files
# around it can be in, one row each: a fault ends with its reason in words
# beside the program's sentence (never a bare error number), and a build onto
# a blank floppy or an image file, also in a folder named outside the ANSI
# code page or deeper than MAX_PATH (answers file, installation data, TEMP
# and the image all there), ends with a verified disk, checked here with
# fsck.fat and mtools.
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

# The floppy $1 as a build left it: a sound volume with the build's files.
built_floppy() {
  fsck.fat -n "$1" >"$work/fsck.out" 2>&1 || fail "$row: fsck.fat: $(cat "$work/fsck.out")"
  mtype -i "$1" ::/config/tamrix.cfg | grep -qx 'LOCAL_IPADDR=192.168.1.1' || fail "$row: no tamrix.cfg"
  mtype -i "$1" ::/modules.tgz | gzip -t || fail "$row: modules.tgz is no gzip file"
}

row="/? in Windows terms"
"$TAMRIX_WINE" "$program" '/?' | tr -d '\r' >"$work/help" || fail "$row: status $?"
for said in "--drive A:|FILE" "--list-drives" "%TEMP%" "Ctrl-C" "files\\modules\\"; do
  grep -qF -- "$said" "$work/help" || fail "$row: no $said"
done
if grep -E '/dev/|TAMRIX_DRIVE_A|SIGTERM|0700|files/modules' "$work/help"; then fail "$row: Linux terms"; fi

row="no drive A:"
map_a
run 2 "tamrix-mkdisk: This PC has no floppy drive A:." --answers "$(winpath "$answers")"
grep -qxF "$sentence" "$work/err" || fail "$row: no sentence: $(cat "$work/err")"
row="no drive A:, read back"
run 2 "tamrix-mkdisk: drive A: It cannot be read. This PC has no floppy drive A:." --from-disk A:

row="no floppy drive to list"
run 0 "tamrix-mkdisk: no floppy drive found" --list-drives

row="a drive with no disk"
map_fresh_a "$work/no-disk-here"
run 2 "tamrix-mkdisk: There is no disk in drive A:." --answers "$(winpath "$answers")"

row="a write-protected disk"
head -c 1474560 /dev/urandom >"$work/protected.img"
attach "$work/protected.img" --read-only
map_fresh_a "$loop"
run 2 "tamrix-mkdisk: Drive A: is write-protected." --answers "$(winpath "$answers")"

row="an image file of no floppy's size"
head -c 1000000 /dev/zero >"$work/odd.img"
run 2 "tamrix-mkdisk: $(winpath "$work/odd.img") is not a floppy image: it holds 1,000,000 bytes, while a floppy image holds 737,280, 1,474,560 or 2,949,120 bytes. Choose a new file, an empty one or a floppy image." \
  --answers "$(winpath "$answers")" --drive "$(winpath "$work/odd.img")"
cmp -s <(head -c 1000000 /dev/zero) "$work/odd.img" || fail "$row: the file changed"

row="an image file in the program's own folder"
run 2 "tamrix-mkdisk: $(winpath "$app/images/floppy.img") lies in the program's own folder, whose files every disk is made from: choose a file elsewhere." \
  --answers "$(winpath "$answers")" --drive "$(winpath "$app/images/floppy.img")"
[ ! -e "$app/images/floppy.img" ] || fail "$row: the file was made"

row="an image file mapped as drive A: (Wine mounts no volume on a file)"
head -c 1474560 /dev/urandom >"$work/floppy.img"
map_fresh_a "$work/floppy.img"
run 2 "tamrix-mkdisk: Invalid parameter (drive A:)." --answers "$(winpath "$answers")"
# The disk went on whole before the read-back failed: the base image with the build's files.
cmp -s -n 512 "$base" "$work/floppy.img" || fail "$row: the image file does not start with the base image"
built_floppy "$work/floppy.img"

row="a blank floppy in drive A:"
head -c 1474560 /dev/urandom >"$work/blank.img"
attach "$work/blank.img"
map_fresh_a "$loop"
run 0 "" --answers "$(winpath "$answers")"
built_floppy "$loop"

row="a new image file"
map_a
run 0 "" --answers "$(winpath "$answers")" --drive "$(winpath "$work/new.img")"
built_floppy "$work/new.img"
row="the same image file again, read back"
run 0 "" --answers "$(winpath "$answers")" --drive "$(winpath "$work/new.img")"
built_floppy "$work/new.img"
"$TAMRIX_WINE" "$program" --from-disk "$(winpath "$work/new.img")" | tr -d '\r' | grep -qx 'ip = 192.168.1.1' ||
  fail "$row: --from-disk reads back no [lan] ip"

# The answers file, the installation data, TEMP and the image file in the folder $1.
build_in() {
  local folder=$1
  mkdir -p "$folder/data" "$folder/temp"
  cp "$answers" "$folder/router.ini"
  cp -r "$app/data" "$app/files" "$app/images" "$folder/data/"
  TEMP=$(winpath "$folder/temp") run 0 "" --answers "$(winpath "$folder/router.ini")" --data "$(winpath "$folder/data")" \
    --drive "$(winpath "$folder/floppy.img")"
  built_floppy "$folder/floppy.img"
  [ -z "$(ls -A "$folder/temp")" ] || fail "$row: left in TEMP: $(ls -A "$folder/temp")"
}

row="a folder named outside the ANSI code page"
build_in "$work/Zürich Ωμέγα 日本語"

row="a path of more than 340 characters"
deep=$work
while [ ${#deep} -lt 360 ]; do deep=$deep/$(printf 'folder-%03d-%s' ${#deep} "$(printf 'x%.0s' {1..40})"); done
build_in "$deep"

echo "tamrix-mkdisk.exe: the states of drive A: and image files, each with its reason or a verified disk"

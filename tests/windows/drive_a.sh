# SPDX-License-Identifier: GPL-3.0-or-later
# Drive A: of the Wine prefix for the scripts that test the NT floppy writer:
# sourced after $work (and, for map_fresh_a, $base) is set. Attaches loop
# devices of its own only, and detaches exactly those on every way out; other
# loop devices on the machine are never touched.
dosdevices=$WINEPREFIX/dosdevices
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

loops=()
cleanup() {
  rm -f "$dosdevices/a::" "$dosdevices/a:"
  for device in "${loops[@]}"; do losetup -d "$device" || echo "could not detach $device" >&2; done
}
trap cleanup EXIT

# attach <file> [losetup options]: sets $loop to the new device. A device
# keeps the read-only mark that an earlier user may have left on it
# (blockdev --setro) across detaching; unless asked for, this one is writable.
attach() {
  local file=$1
  shift
  loop=$(losetup --find --show "$@" "$file")
  loops+=("$loop")
  if [ $# -eq 0 ]; then blockdev --setrw "$loop"; fi
}

# Drive A: is the raw target $1 and, with $2, the folder $2; nothing else.
map_a() {
  rm -f "$dosdevices/a::" "$dosdevices/a:"
  if [ -n "${1:-}" ]; then ln -s "$1" "$dosdevices/a::"; fi
  if [ -n "${2:-}" ]; then ln -s "$2" "$dosdevices/a:"; fi
}

# Drive A: is the raw target $1 (or none) and a fresh folder with the base image's files.
map_fresh_a() {
  rm -rf "$work/a"
  mkdir "$work/a"
  mcopy -s -n -i "$base" '::/*' "$work/a/"
  map_a "$1" "$work/a"
}

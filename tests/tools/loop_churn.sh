#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# loop_churn.sh SECONDS: another program using loop devices while the tests
# run, as other projects on the same machine do: it attaches and detaches
# loop devices over and over, some read-only, some left read-only by
# `blockdev --setro` when they are let go, some on files it removes while
# they are attached. It touches only the devices it attached itself.
set -u
seconds=${1:-600}
dir=$(mktemp -d /tmp/loop-churn.XXXXXX)
mine=()
cleanup() {
  for device in "${mine[@]}"; do losetup -d "$device" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 0' INT TERM
end=$((SECONDS + seconds))
i=0
while ((SECONDS < end)); do
  i=$((i + 1))
  file=$dir/churn$((i % 4)).img
  truncate -s 1474560 "$file"
  case $((i % 4)) in
    0) options=(-r) ;;
    *) options=() ;;
  esac
  device=$(losetup --find --show "${options[@]}" "$file" 2>/dev/null) || continue
  mine+=("$device")
  (( i % 3 == 0 )) && blockdev --setro "$device" 2>/dev/null
  (( i % 5 == 0 )) && rm -f "$file"
  sleep 0.0$((RANDOM % 5))
  if ((${#mine[@]} > 3)); then
    losetup -d "${mine[0]}" 2>/dev/null
    mine=("${mine[@]:1}")
  fi
done

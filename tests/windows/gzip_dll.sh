#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows gzip.dll test under Wine, then checks with the gzip program
# what it compressed: every file passes gzip -t and unpacks to its source.
# Usage: gzip_dll.sh <test program> <scratch folder>
set -euo pipefail
program=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
TAMRIX_GZIP_OUT="Z:${out//\//\\}" "$TAMRIX_WINE" "$program"

status=0
for name in empty tiny large; do
  if ! gzip -t "$out/$name.tgz"; then
    echo "$name.tgz: gzip -t fails" >&2
    status=1
  elif ! gzip -dc "$out/$name.tgz" | cmp -s - "$out/$name.tar"; then
    echo "$name.tgz: does not unpack to $name.tar" >&2
    status=1
  fi
done
if ! gzip -dc "$out/fresh.tgz" | grep -qx fresh; then
  echo "fresh.tgz: does not unpack to its source" >&2
  status=1
fi
# Nothing else is left: no temporary file and no output of a failed call.
left=$(cd "$out" && ls -A | sort | tr '\n' ' ')
expected="empty.tar empty.tgz fresh.tar fresh.tgz large.tar large.tgz tiny.tar tiny.tgz "
if [ "$left" != "$expected" ]; then
  echo "left in $out: $left" >&2
  status=1
fi
[ $status -eq 0 ] && echo "gzip.dll: 4 files checked with gzip"
exit $status

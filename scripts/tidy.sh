#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy over the program's own sources (.clang-tidy: the checks that find
# real faults here, every finding an error), in a configured and built tree:
#   scripts/tidy.sh BUILD-DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$PWD/(core|wizard|mkdisk|gzip|mkauth)/.*\.(cpp|c)$" > "$build/tidy.log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" | grep -E -A3 'warning:|error:' >&2
  echo "clang-tidy found the faults above" >&2
  exit 1
}
echo "clang-tidy: no findings"

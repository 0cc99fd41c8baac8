#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one fuzz target for longer than the tests do:
#   scripts/fuzz.sh TARGET [SECONDS]     (TARGET: ipaddress, netmods, netcards, ...; SECONDS: 600)
# Builds the clang tree build-fuzz first. The inputs it finds are kept in
# build-fuzz/fuzz/TARGET.corpus for the next run; a report leaves its input in
# build-fuzz/fuzz/TARGET.findings. The exit status is the fuzzer's: 0 when it
# found nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]" >&2
  exit 2
fi
target=fuzz_${1#fuzz_}
seconds=${2:-600}
seeds=tests/fuzz/corpus/$target
if [ ! -d "$seeds" ]; then
  echo "no fuzz target $1; there are: $(ls tests/fuzz/corpus | sed 's/^fuzz_//' | tr '\n' ' ')" >&2
  exit 2
fi

scripts/build-fuzz.sh >/dev/null
dir=$PWD/build-fuzz/fuzz
mkdir -p "$dir/$target.corpus" "$dir/$target.findings"
cd "$dir/$target.findings"
exec "$dir/$target" -max_total_time="$seconds" -print_final_stats=1 \
  "$dir/$target.corpus" "$OLDPWD/$seeds" </dev/null

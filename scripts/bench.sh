#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in a Release tree and runs each one; every benchmark
# prints its figures against the outside reference side by side.
# Not part of the tests: speed depends on the machine and what else runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh bench
export QT_QPA_PLATFORM=offscreen
for bench in md5_bench tar_bench archive_bench image_bench mkdisk_bench device_bench build_bench startup_bench \
  catalogue_bench chooser_bench; do
  echo "== $bench"
  "build-bench/bench/$bench"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds one of the configurations of CMakePresets.json:
#   scripts/build.sh PRESET [cmake options...]
# (native, programs, asan, fuzz, bench, mingw; `cmake --list-presets` names them),
# with as many jobs as TAMRIX_JOBS says, else as there are processors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1; shift
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" --parallel "${TAMRIX_JOBS:-$(nproc)}"

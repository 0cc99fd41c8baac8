#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the desktop program, with the router system
# (router/build.sh, or the folder TAMRIX_ROUTER_DATA names) as its
# installation data and the stand-ins beside them, and checks it with lintian:
#   scripts/package.sh [build-dir]     (build/ by default)
# Errors and warnings fail it; the informational tags are shown too. The
# package's path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/deps.sh >/dev/null
# The router system goes in as the installation data (scripts/test.sh has it built already).
if [ -z "${TAMRIX_ROUTER_DATA:-}" ]; then TAMRIX_ROUTER_DATA=$(router/build.sh | tail -n 1); fi
# build/ is the native preset's folder; another one is configured as native's is.
if [ "$build" = build ]; then
  scripts/build.sh native -DTAMRIX_ROUTER_DATA="$TAMRIX_ROUTER_DATA"
else
  cmake --preset native -B "$build" -DTAMRIX_ROUTER_DATA="$TAMRIX_ROUTER_DATA" >/dev/null
  cmake --build "$build" --parallel "${TAMRIX_JOBS:-$(nproc)}"
fi
rm -f "$build"/tamrix-disk-creator_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tamrix-disk-creator_*.deb)
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >&2
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

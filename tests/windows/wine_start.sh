#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a fresh Wine prefix and leaves its wineserver running for the tests
# that follow (usage: wine_start.sh <wineserver>; WINEPREFIX names the prefix).
set -euo pipefail
wineserver=$1
"$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Its output goes nowhere: CTest waits for every holder of a test's output to close it.
"$wineserver" -p </dev/null >/dev/null 2>&1
# The 64-bit prefix looks for a 32-bit rundll32 that Debian's wine64 lacks;
# the set-up is sound without it, so its chatter goes to a log.
wineboot -i </dev/null >"$WINEPREFIX/wineboot.log" 2>&1

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every page and sub-page of the wizard, and the card and drive choosers, to PNG
# files without a display: scripts/screenshots.sh [build-dir] [point-size]
# The pictures land in <build-dir>/screenshots/ (build/screenshots/ by default),
# with the disk page also as tamrix-disk-creator.png: the
# screenshot the AppStream metainfo names (install/desktop/screenshots/ keeps
# the copy to publish).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target wizard_test_wizard_layout
out=$(cd "$build" && pwd)/screenshots
rm -rf "$out"
if [ -n "${2:-}" ]; then export TAMRIX_LAYOUT_POINT_SIZE=$2; fi
QT_QPA_PLATFORM=offscreen TAMRIX_SCREENSHOT_DIR="$out" \
  "$build/tests/wizard_test_wizard_layout" --gtest_filter='LayoutTest.Screenshots' >/dev/null
cp "$out"/*-CreateDisk.png "$out/tamrix-disk-creator.png"
echo "Pictures in $out:"
ls "$out"

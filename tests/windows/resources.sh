#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the resources back from the built programs (wrestool, of icoutils):
# each has the window's icon in every size from 16 to 256 px, version
# information with the product, its version and licence, and a manifest with
# what Windows is to know before it starts the program.
# Usage: resources.sh <version> <program.exe>...
set -euo pipefail
version=$1
shift
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$@"; do
  name=$(basename "$program")
  wrestool -x --type=group_icon "$program" -o "$work/" 2>/dev/null || fail "$name: no icon"
  sizes=$(icotool -l "$work/"*.ico | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
  [ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "$name: icon sizes $sizes"
  rm -f "$work/"*.ico

  # The version block is UTF-16: its strings read as text once the zero bytes go.
  wrestool -x --raw --type=16 "$program" | tr -d '\0' >"$work/version"
  for text in "ProductName" "Tamrix Disk Creator" "ProductVersion" "$version" "FileVersion" \
    "GNU General Public License, version 3 or later" "OriginalFilename" "$name"; do
    grep -qF "$text" "$work/version" || fail "$name: the version information lacks \"$text\""
  done

  wrestool -x --raw --type=24 "$program" >"$work/manifest"
  for text in '<requestedExecutionLevel level="asInvoker"' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '>PerMonitorV2</dpiAwareness>' '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true<' \
    '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8<' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
    grep -qF "$text" "$work/manifest" || fail "$name: the manifest lacks $text"
  done
done
echo "resources: icon, version and manifest read back from $# programs"

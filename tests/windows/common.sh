# SPDX-License-Identifier: GPL-3.0-or-later
# What the Wine test scripts share: fail(), and $work made a fresh, empty
# scratch folder. Sourced after $work is set.
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check passes on the tree as it is and fails on each kind of
# breach planted into a copy of it.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() { rm -rf "$work/tree"; mkdir "$work/tree"; cp -r "$source/core" "$source/wizard" "$source/mkdisk" "$source/bench" "$work/tree/"; }

fresh
"$source/scripts/check_layers.sh" "$work/tree"

plants=(
  'core/text/parse.h|#include "pipeline/buildpipeline.h"'
  'core/archive/minitar.h|#include "floppy/floppyio.h"'
  'core/net/ipcalcs.h|#include <QString>'
  'core/config/configfile.cpp|#include <unistd.h>'
  'wizard/qt/qttext.h|#ifdef _WIN32'
  'mkdisk/input.cpp|#include <termios.h>'
  'mkdisk/mkdisk.cpp|#if defined(__linux__)'
  'mkdisk/mkdisk.cpp|#include "platform/posix/posix_drivea.h"'
  'bench/image_write.cpp|#include "platform/win32/win32_platform.h"'
)
for plant in "${plants[@]}"; do
  fresh
  echo "${plant#*|}" >> "$work/tree/${plant%%|*}"
  if "$source/scripts/check_layers.sh" "$work/tree" 2>/dev/null; then
    echo "the check let through: ${plant%%|*}: ${plant#*|}" >&2
    exit 1
  fi
done
echo "every planted breach was refused"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the wizard and starts it.
# Drive A: is the file or device named by TAMRIX_DRIVE_A; by default a virtual
# floppy image file "floppy.img" in the working folder.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
export TAMRIX_DRIVE_A=${TAMRIX_DRIVE_A:-$here/floppy.img}
echo "Drive A: is $TAMRIX_DRIVE_A"
exec build/app/tamrix

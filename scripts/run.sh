#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the window (and only what it needs: the
# program, the gzip library and the installation folder) and starts it.
# Drive A: is the window's own choice: TAMRIX_DRIVE_A when it is set, else
# the one last chosen in the window, else /dev/fd0 where it exists, else
# floppy.img in the documents folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)" --target tamrix tamrix_install_folder
exec build/app/tamrix

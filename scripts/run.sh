#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running needs (no test packages), builds the
# three programs (the window, tamrix-mkdisk and mkauth) with the gzip library
# and the installation folder, and starts the window.
# Drive A: is the window's own choice: TAMRIX_DRIVE_A when it is set, else
# the one last chosen in the window, else /dev/fd0 where it exists, else
# floppy.img in the documents folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
# The tests need the packages of the full list; scripts/test.sh builds them.
cmake --preset programs >/dev/null
cmake --build --preset programs --parallel "$(nproc)" --target tamrix tamrix-mkdisk mkauth tamrix_install_folder
exec build/app/tamrix

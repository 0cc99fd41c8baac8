#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the fuzz targets with clang in build-fuzz: the
# Qt-free units with the fuzzer's coverage hooks, ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/build.sh build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMRIX_FUZZ=ON -DTAMRIX_GUI=OFF -DTAMRIX_TESTS=OFF \
  -DTAMRIX_MKAUTH=OFF -DTAMRIX_INSTALL_FOLDER=OFF "$@"

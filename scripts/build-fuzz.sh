#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the fuzz targets with clang in build-fuzz: the
# Qt-free units with the fuzzer's coverage hooks, ASan and UBSan (the fuzz preset).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/build.sh fuzz "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test:
#   0. the tree's own rules: layers include only downwards (scripts/check_layers.sh), the
#      format of .clang-format;
#   1. the native build (program, gzip library, mkauth and its 32-bit form), warnings as
#      errors, clang-tidy over it (scripts/tidy.sh), and all its tests;
#   2. everything again under AddressSanitizer and UBSan: the Qt-free units, the forms and
#      a whole build, with leak checks;
#   3. the Windows build (scripts/build-windows.sh: MinGW-w64, Qt linked statically): the
#      program, tamrix-mkdisk, gzip.dll, the installation folder, the zip and the setup
#      program; the unit and window tests, gzip.dll, the NT floppy writer, tamrix-mkdisk
#      through the states of drive A:, the programs' resources, the zip and the setup
#      program's round trip under Wine;
#   4. every fuzz target for a fixed number of inputs, all at once (clang, libFuzzer);
#   and the Debian package of the native build, installed and tried (scripts/test_package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# Runs the tests of one preset's tree. A skipped test counts as a failure: a
# suite whose set-up breaks shows up as skipped tests, and nothing here skips on purpose.
run_tests() {
  local log
  log=$(mktemp)
  ctest --preset "$1" --parallel "$jobs" --timeout 600 | tee "$log"
  if grep -q '(Skipped)' "$log"; then
    echo "skipped tests in $1 count as failures" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

echo "== man pages"
# Each page renders without a single warning.
for page in man/*.1; do
  if [ -n "$(groff -man -ww -z "$page" 2>&1)" ]; then
    groff -man -ww -z "$page"
    echo "$page: groff warns" >&2
    exit 1
  fi
done

echo "== the tree: layers, format"
scripts/check_layers.sh
git ls-files '*.cpp' '*.h' '*.c' | grep -v '^tests/fuzz/corpus/' | xargs clang-format --dry-run --Werror

echo "== the router system (router/build.sh, or its cache)"
# The installation data that boot: the VM tests and the packages take them.
TAMRIX_ROUTER_DATA=$(router/build.sh | tail -n1)
export TAMRIX_ROUTER_DATA

echo "== native build and tests"
scripts/build.sh native -DTAMRIX_MKAUTH32=ON -DTAMRIX_WERROR=ON
scripts/tidy.sh build
run_tests native

echo "== Debian package: built, installed, one whole build on the installed folder, removed"
scripts/test_package.sh build

echo "== sanitizer build and tests"
scripts/build.sh asan -DTAMRIX_WERROR=ON
run_tests asan

echo "== Windows build and tests under Wine"
scripts/build-windows.sh -DTAMRIX_WERROR=ON
for binary in gzip.dll tamrix.exe tamrix-mkdisk.exe; do
  x86_64-w64-mingw32-objdump -p "build-mingw/app/$binary" >"build-mingw/$binary.txt"
done
# gzip.dll must export gzmain and need nothing beyond what every Windows has.
grep -q '\] gzmain$' build-mingw/gzip.dll.txt
if grep 'DLL Name:' build-mingw/gzip.dll.txt | grep -viE 'kernel32|msvcrt'; then
  echo "gzip.dll needs the DLLs above" >&2
  exit 1
fi
# The window and the command start from their folder alone: Qt and the
# runtimes are inside them, and they need none of MinGW's or Qt's DLLs.
grep -q 'Subsystem.*(Windows GUI)' build-mingw/tamrix.exe.txt
grep -q 'Subsystem.*(Windows CUI)' build-mingw/tamrix-mkdisk.exe.txt
for program in tamrix.exe tamrix-mkdisk.exe; do
  if grep 'DLL Name:' "build-mingw/$program.txt" | grep -iE 'DLL Name: (lib|qt|zlib)'; then
    echo "$program needs the DLLs above" >&2
    exit 1
  fi
done
run_tests mingw

echo "== fuzz targets"
scripts/build-fuzz.sh
run_tests fuzz

echo "== all tests passed"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Provides libdeflate as a static library for 64-bit Windows (MinGW-w64),
# built from Debian's own source package of the installed libdeflate-dev, so
# gzip.dll compresses exactly as the Linux library does. Prints the prefix
# (include/libdeflate.h, lib/libdeflate.a) on standard output; everything else
# goes to standard error.
#
# The prefix is a cache folder outside the repository named by the Debian
# version; a complete one is reused, so a build from source (seconds) happens
# once per version. TAMRIX_CACHE names the cache root (default: ~/.cache/tamrix).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
CC=x86_64-w64-mingw32-gcc

say() { echo "libdeflate-mingw: $*" >&2; }
die() { say "$*"; exit 1; }

version=$(dpkg-query -W -f='${source:Version}' libdeflate-dev 2>/dev/null) ||
  die "libdeflate-dev is not installed (scripts/deps.sh installs it)"
command -v "$CC" >/dev/null || die "$CC is missing (scripts/deps.sh installs it)"
root=${TAMRIX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tamrix}
prefix=$root/libdeflate-mingw-$version
stamp=$prefix/tamrix-libdeflate-version

mkdir -p "$root"
# One provider at a time: a second run waits, then finds the first one's prefix.
exec 9>"$root/libdeflate-mingw.lock"
flock 9

complete() {
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "libdeflate $version" ] &&
    [ -f "$prefix/include/libdeflate.h" ] && [ -f "$prefix/lib/libdeflate.a" ]
}

if complete; then
  say "libdeflate $version for MinGW from the cache: $prefix"
  echo "$prefix"
  exit 0
fi

"$repo/scripts/deb-src.sh" "libdeflate=$version"
work=$(mktemp -d "$root/libdeflate-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
say "building libdeflate $version for MinGW from Debian's source"
(
  cd "$work"
  # Unpacks with Debian's patches applied.
  apt-get source "libdeflate=$version" >&2
  cd libdeflate-*/
  # The library alone: its own programs are not needed, nor a DLL.
  make -j"$(nproc)" CC="$CC" libdeflatestatic.lib >&2
  mkdir -p staged/include staged/lib
  cp libdeflate.h staged/include/
  cp libdeflatestatic.lib staged/lib/libdeflate.a
  echo "libdeflate $version" >staged/tamrix-libdeflate-version
  # Complete or absent: the cache never holds half a prefix.
  rm -rf "$prefix"
  mv staged "$prefix"
)
complete || die "the prefix at $prefix is incomplete"
echo "$prefix"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Provides Qt 6 (Core, Gui, Widgets; static) for 64-bit Windows, built with the
# project's MinGW-w64 toolchain from Debian's own qt6-base source, the version
# of the installed qt6-base-dev-tools, whose moc, uic and rcc serve as its host
# tools. Prints the Qt prefix on standard output; everything else goes to
# standard error.
#
# The prefix is a cache folder outside the repository, named by the Debian
# version and a hash of the configure line, so a change of either makes a new
# one; a complete one is reused. When none is there, a prebuilt prefix in
# ../shared/cache/ (beside the repository) is taken when its version and its
# recorded configure line are the same as here; otherwise Qt is built from
# source, which takes about an hour of one core.
#
# TAMRIX_CACHE names the cache root (default: ~/.cache/tamrix), and
# TAMRIX_QT_PREBUILT the folder of prebuilt prefixes (default: ../shared/cache).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# The one configure line, less the prefix and the toolchain. Debian's tarball
# lacks src/3rdparty/wintab, hence no tablet events; -no-feature-direct2d
# breaks the static link in 6.4.2, so Direct2D keeps its default.
CONFIGURE=(
  -release -static -static-runtime -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu
  -system-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -no-libjpeg
  -no-feature-tabletevent -no-feature-vulkan -no-feature-sql -no-feature-network
  -no-feature-testlib -no-feature-printsupport -no-feature-concurrent -no-feature-xml
)
# Measured: 274 s on 15 cores; about 3,600 CPU-seconds of parallel work and a
# minute that runs on one core (configure, install).
BUILD_CPU_SECONDS=3600
BUILD_SERIAL_SECONDS=60
BUILD_TREE_MB=2200

say() { echo "qt-mingw: $*" >&2; }
die() { say "$*"; exit 1; }

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null) ||
  die "qt6-base-dev-tools is not installed (scripts/deps.sh installs it)"
line="${CONFIGURE[*]}"
key=$(printf 'qt6-base %s\n%s\n' "$version" "$line" | sha256sum | cut -c1-16)
root=${TAMRIX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tamrix}
prefix=$root/qt6-mingw-static-$version-$key
stamp=$prefix/tamrix-qt-key
shared=${TAMRIX_QT_PREBUILT:-$repo/../shared/cache}
tarball=$shared/qt6-base-$version-mingw-w64-x86_64-static.tar.xz

mkdir -p "$root"
# One provider at a time: a second run waits, then finds the first one's prefix.
exec 9>"$root/qt6-mingw.lock"
flock 9

complete() {
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(printf 'qt6-base %s\n%s' "$version" "$line")" ] &&
    [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]
}

finish() {
  printf 'qt6-base %s\n%s\n' "$version" "$line" >"$stamp"
  complete || die "the prefix at $prefix is incomplete"
  echo "$prefix"
  exit 0
}

# The configure line the shared cache's read-me records, less the prefix and
# what follows "--" (the toolchain, which is the same MinGW-w64 one).
shared_line() {
  local words=() out=() i
  read -r -a words < <(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$shared/README.md" |
    grep -m1 'qtbase/configure ' | sed -e 's/.*qtbase\/configure //' -e 's/ -- .*//')
  for ((i = 0; i < ${#words[@]}; i++)); do
    if [ "${words[i]}" = -prefix ]; then i=$((i + 1)); continue; fi
    out+=("${words[i]}")
  done
  echo "${out[*]}"
}

if complete; then
  say "Qt $version for MinGW from the cache: $prefix"
  finish
fi
rm -rf "$prefix"

if [ -f "$tarball" ] && [ -f "$shared/README.md" ]; then
  if [ "$(shared_line)" = "$line" ]; then
    say "Qt $version for MinGW from $tarball"
    mkdir -p "$prefix"
    tar -xJf "$tarball" -C "$prefix" --strip-components=1
    finish
  fi
  say "$tarball was configured otherwise; not used"
fi

cores=$(nproc)
minutes=$(((BUILD_SERIAL_SECONDS + BUILD_CPU_SECONDS / cores + 59) / 60))
free_mb=$(df -Pm "$root" | awk 'NR == 2 { print $4 }')
say "no cached Qt $version for MinGW; building it from Debian's source:"
say "  about $minutes minutes on this machine's $cores cores, ${BUILD_TREE_MB} MB of build tree in $root"
[ "$free_mb" -gt "$BUILD_TREE_MB" ] || die "only $free_mb MB free in $root"

"$repo/scripts/deb-src.sh" "qt6-base=$version"
work=$(mktemp -d "$root/qt6-build.XXXXXX")
trap 'rm -rf "$work"; complete || rm -rf "$prefix"' EXIT
start=$SECONDS
(
  cd "$work"
  # Unpacks with Debian's patches applied.
  apt-get source "qt6-base=$version" >&2
  mkdir build
  cd build
  ../qt6-base-*/configure -prefix "$prefix" "${CONFIGURE[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" >&2
  cmake --build . --parallel "$cores" >&2
  cmake --install . >&2
)
say "built in $((SECONDS - start)) s"
finish

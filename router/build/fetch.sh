# SPDX-License-Identifier: GPL-3.0-or-later
# Everything the router is built from comes from Debian 12 through apt, which
# checks each file against the archive's signed indexes. Sourced by build.sh.

# The source packages and the binary packages (unpacked, not installed) used.
SOURCES=(busybox musl iptables ppp rp-pppoe)
DEBS=(musl:i386 musl-dev:i386)
# Installed by scripts/deps.sh and read in place.
INSTALLED=(linux-source-6.1 syslinux syslinux-common)

# Prints "NAME VERSION SHA256-of-the-.dsc" of a source package apt offers.
source_version() {
  local line
  line=$(apt-get source --print-uris "$1" 2>/dev/null | grep "\.dsc'" | head -n1) ||
    die "apt offers no source package $1 (scripts/deb-src.sh adds the source lines)"
  # 'URI' NAME_VERSION.dsc SIZE SHA256:...
  set -- $line
  local file=$2 sum=$4 version
  version=${file#*_}
  version=${version%.dsc}
  echo "${file%%_*} $version ${sum#SHA256:}"
}

deb_version() {
  local version
  version=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ {print $2}')
  [ -n "$version" ] && [ "$version" != "(none)" ] || die "apt offers no package $1"
  echo "$1 $version"
}

installed_version() {
  local version
  version=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null) ||
    die "$1 is not installed (scripts/deps.sh installs it)"
  echo "$1 $version"
}

# The package of the libgcc that gcc -m32 links the programs with.
libgcc_package() {
  local file
  file=$(readlink -f "$(gcc -m32 -print-libgcc-file-name)")
  dpkg-query -S "$file" | cut -d: -f1
}

# The versions of everything used, one "NAME VERSION ..." line each: part of
# every cache key, and the record of what a build was made from.
all_versions() {
  local name
  for name in "${SOURCES[@]}"; do source_version "$name"; done
  for name in "${DEBS[@]}"; do deb_version "$name"; done
  for name in "${INSTALLED[@]}" "$(libgcc_package)"; do installed_version "$name"; done
  echo "gcc $(gcc -dumpfullversion)"
}

# The line of all_versions for NAME.
version_of() { grep "^$1 " "$CACHE/versions" | head -n1; }

# Unpacks the source package NAME (at the version recorded) into the current
# folder and prints the folder it made; further arguments go to dpkg-source.
# The downloads are kept in the cache.
unpack_source() {
  local name=$1 version
  shift
  version=$(version_of "$name" | cut -d' ' -f2)
  local store=$CACHE/downloads/$name-$version
  if [ ! -f "$store/.done" ]; then
    rm -rf "$store"
    mkdir -p "$store"
    # The version recorded is the .dsc's (without the epoch); apt offers the
    # same candidate, and the .dsc's hash says it did.
    (cd "$store" && apt-get source --download-only "$name") >&2 ||
      die "could not download the source package $name $version"
    touch "$store/.done"
  fi
  local dsc=$store/${name}_$version.dsc
  [ "$(sha256sum <"$dsc" | cut -d' ' -f1)" = "$(version_of "$name" | cut -d' ' -f3)" ] ||
    die "$dsc is not the source package recorded"
  dpkg-source "$@" -x "$dsc" "src-$name" >&2 || die "could not unpack $dsc"
  echo "$PWD/src-$name"
}

# Unpacks the binary package NAME (e.g. musl:i386) into the folder DEST.
unpack_deb() {
  local name=$1 dest=$2 version
  version=$(version_of "$name" | cut -d' ' -f2)
  local store=$CACHE/downloads/${name/:/_}-$version
  if [ ! -f "$store/.done" ]; then
    rm -rf "$store"
    mkdir -p "$store"
    (cd "$store" && apt-get download "$name=$version") >&2 ||
      die "could not download the package $name $version"
    touch "$store/.done"
  fi
  local deb
  for deb in "$store"/*.deb; do dpkg-deb -x "$deb" "$dest"; done
}

# SPDX-License-Identifier: GPL-3.0-or-later
# The licence notices of the router system: for every Debian source package
# it was built from, its exact version, what the router holds of it, its
# licences and its Debian copyright file, and where its source is; then the
# router's own files; then the full text of every licence in
# /usr/share/common-licenses that those files name. Leaves $out/NOTICES.txt
# and $out/sources ("NAME VERSION" of each source package). Sourced by
# build.sh.

LICENCES=/usr/share/common-licenses

# "VERSION HOME" of the program whose router this is.
project_text() {
  local version home
  version=$(sed -n 's/^project(tamrix VERSION \([0-9.]*\).*/\1/p' "$ROUTER_DIR/../CMakeLists.txt")
  home=$(sed -n 's/^Source: //p' "$ROUTER_DIR/../install/desktop/copyright")
  echo "$version $home"
}

# What the router holds of each source package.
notice_use() {
  case $1 in
    linux) echo "the kernel (linux on the image) and its modules (files/modules/); the programs are compiled against its headers" ;;
    busybox) echo "bin/busybox of the initramfs: the shell and the system's commands" ;;
    musl) echo "the C library (and its crypt), linked statically into every program of the initramfs" ;;
    iptables) echo "sbin/xtables-legacy-multi (iptables) of the initramfs" ;;
    ppp) echo "sbin/pppd and sbin/chat of the initramfs, built from the upstream sources of the package without Debian's patches" ;;
    rp-pppoe) echo "sbin/pppoe of the initramfs" ;;
    syslinux) echo "the boot loader of the image (its boot sector, ldlinux.sys, ldlinux.c32)" ;;
    gcc-*) echo "the compiler's run-time library (libgcc), linked statically into the programs: GPL-3 with the GCC Runtime Library Exception, which its copyright file holds" ;;
  esac
}

# The parts, one per source package and version, in the order they come.
PARTS=()
declare -A PART_FROM PART_COPYRIGHT PART_WHERE

# add_part SOURCE VERSION FROM COPYRIGHT-FILE WHERE: FROM says which package
# of Debian's it was taken from, WHERE where its copyright file is; a second
# package of the same source only adds its name.
add_part() {
  local id="$1 $2"
  if [ -n "${PART_FROM[$id]:-}" ]; then
    PART_FROM[$id]="${PART_FROM[$id]}, $3"
    return 0
  fi
  [ -f "$4" ] || die "$1 $2: no copyright file $4"
  PARTS+=("$id")
  PART_FROM[$id]=$3
  PART_COPYRIGHT[$id]=$4
  PART_WHERE[$id]=$5
}

# The parts of the installed package NAME: its source and the copyright
# file it installed.
add_installed() {
  local source version
  read -r source version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1") ||
    die "$1 is not installed"
  add_part "$source" "$version" "the package $1 $(dpkg-query -W -f='${Version}' "$1")" "/usr/share/doc/$1/copyright" \
    "/usr/share/doc/$1/copyright"
}

# The part of the downloaded package NAME, with the copyright file it holds.
add_deb() {
  local name=$1 dest=$work/deb-${1/:/_} version
  version=$(version_of "$name" | cut -d' ' -f2)
  mkdir -p "$dest"
  unpack_deb "$name" "$dest"
  local debs=("$CACHE/downloads/${name/:/_}-$version"/*.deb)
  local deb=${debs[0]}
  local package source
  package=$(dpkg-deb -f "$deb" Package)
  version=$(dpkg-deb -f "$deb" Version)
  # Source: NAME, or NAME (VERSION) when it differs from the package's.
  source=$(dpkg-deb -f "$deb" Source)
  local from=${source%% *} from_version
  from_version=$(sed -n 's/^[^ ]* (\(.*\))$/\1/p' <<<"$source")
  add_part "${from:-$package}" "${from_version:-$version}" "the package $name $version" \
    "$dest/usr/share/doc/$package/copyright" "/usr/share/doc/$package/copyright of $name"
}

# The licences a copyright file names by their short names (the License:
# lines of Debian's machine-readable format), one a line.
licence_names() {
  if head -n1 "$1" | grep -q '^Format: .*copyright-format'; then
    sed -n 's/^License: *//p' "$1" | sed 's/[[:space:]]*$//; /^$/d' | LC_ALL=C sort -u
  fi
}

# The files of /usr/share/common-licenses that a copyright file names: by
# their place, or by a short name of a licence (GPL-2+, LGPL-2.1 or ...).
licence_files() {
  local name
  {
    grep -o "$LICENCES/[A-Za-z0-9.+-]*" "$1" | sed 's/\.*$//' || true
    licence_names "$1" | sed 's/ or /\n/g; s/ and /\n/g; s/,/\n/g' | while read -r name; do
      name=${name%% *}
      name=${name%+}
      if [ -f "$LICENCES/$name" ]; then
        echo "$LICENCES/$name"
      elif [ -f "$LICENCES/${name%.0}" ]; then
        echo "$LICENCES/${name%.0}"
      fi
    done
  } | while read -r name; do
    if [ -f "$name" ]; then readlink -f "$name"; fi
  done | LC_ALL=C sort -u
}

# Its input as lines of at most 78 characters, broken between words.
wrapped() { fold -s -w 78 | sed 's/ *$//'; }

# The source's places, for the source package NAME at VERSION.
source_places() {
  local name=$1 version=$2 plain=${2#*:} directory
  # awk reads to the end: a pipe closed early would kill apt-cache, and the build with it.
  directory=$(apt-cache showsrc --only-source "$name" 2>/dev/null |
    awk -v v="$version" '/^Version:/ { hit = ($2 == v) } hit && !found && /^Directory:/ { print $2; found = 1 }')
  echo "  the Debian source package $name, version $version:"
  case $directory in
    pool/updates/*) echo "  https://deb.debian.org/debian-security/$directory/${name}_$plain.dsc" ;;
    pool/*) echo "  https://deb.debian.org/debian/$directory/${name}_$plain.dsc" ;;
  esac
  echo "  https://snapshot.debian.org/package/$name/$(sed 's/:/%3A/g; s/+/%2B/g' <<<"$version")/"
  echo "  or, on Debian: apt-get source $name=$version"
}

build_notices() {
  local name version dsc
  for name in "${SOURCES[@]}"; do
    version=$(version_of "$name" | cut -d' ' -f2)
    unpack_source "$name" --skip-patches >/dev/null
    dsc=$CACHE/downloads/$name-$version/${name}_$version.dsc
    add_part "$name" "$(sed -n 's/^Version: //p' "$dsc")" "the source package $name" \
      "$work/src-$name/debian/copyright" "debian/copyright of the source package"
  done
  for name in "${DEBS[@]}"; do add_deb "$name"; done
  for name in "${INSTALLED[@]}" "$(libgcc_package)"; do add_installed "$name"; done

  local version_text home
  read -r version_text home < <(project_text)
  local notices=$out/NOTICES.txt id texts=() copyright
  {
    echo "Licence notices of the Tamrix router system"
    echo "==========================================="
    echo
    echo "The router system that the disks boot (images/tamrix.img: the boot loader, the"
    echo "kernel and the initramfs with its programs; and the kernel modules of"
    echo "files/modules/) was built by router/build.sh from the Debian 12 packages and"
    echo "source packages below and from the router's own files. Each is free software."
    echo "For each: what the router holds of it, the Debian package it was taken from,"
    echo "its licences, where its source is, and its Debian copyright file. The full"
    echo "texts of the licences those files name follow at the end."
    echo
    echo "Parts:"
    for id in "${PARTS[@]}"; do echo "  $id"; done
    echo "  the router's own files (Tamrix Disk Creator $version_text)"
    for id in "${PARTS[@]}"; do
      copyright=${PART_COPYRIGHT[$id]}
      echo
      echo
      echo "==== $id (Debian source package)"
      echo
      local use
      use=$(notice_use "${id%% *}")
      [ -z "$use" ] || echo "In the router: $use." | wrapped
      echo "Taken from: ${PART_FROM[$id]}." | wrapped
      local names
      names=$(licence_names "$copyright" | paste -sd, | sed 's/,/, /g')
      if [ -n "$names" ]; then
        echo "Licences: $names." | wrapped
      else
        names=$(licence_files "$copyright" | xargs -r -n1 basename | paste -sd, | sed 's/,/, /g')
        echo "Licences: as its copyright file below says${names:+; it names $names}." | wrapped
      fi
      echo "Source:"
      source_places "${id%% *}" "${id#* }"
      echo
      echo "-- its copyright file (${PART_WHERE[$id]}):"
      echo
      cat "$copyright"
      mapfile -t -O "${#texts[@]}" texts < <(licence_files "$copyright")
    done
    echo
    echo
    echo "==== The router's own files (Tamrix Disk Creator $version_text)"
    echo
    echo "In the router: the start-up (/init, lib/tamrix/ and etc/ of the initramfs),"
    echo "bin/mkauth, the configuration of the kernel, BusyBox and SYSLINUX, and the"
    echo "build that made the router system from the parts above."
    echo "Licence: GPL-3+ (the GNU General Public License, version 3 or later)."
    echo "Source: router/ and mkauth/ of the Tamrix Disk Creator's source, version"
    echo "  $version_text, from $home"
    texts+=("$(readlink -f "$LICENCES/GPL-3")")
    local text
    while read -r text; do
      echo
      echo
      echo "==== $text ($(basename "$text"), named above)"
      echo
      cat "$text"
    done < <(printf '%s\n' "${texts[@]}" | LC_ALL=C sort -u)
  } >"$notices"
  printf '%s\n' "${PARTS[@]}" >"$out/sources"
}

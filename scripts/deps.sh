#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs. One file, two lists:
#   scripts/deps.sh run    what building and running the programs needs
#                          (scripts/run.sh): the window, tamrix-mkdisk, mkauth;
#   scripts/deps.sh        that and everything the tests, the checks, the
#                          Windows build, the package and the VMs need (CI).
set -euo pipefail

RUN_PACKAGES=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config
  # the window toolkit (uic/moc come with qt6-base-dev-tools; qpa plugins for a real desktop)
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # a font for the window's text on a machine that has none yet
  fonts-dejavu-core fontconfig
  # the libraries the programs link against: libdeflate (gzip library), crypt (mkauth)
  libdeflate-dev libcrypt-dev
  # the base floppy image is made, and the files go onto the floppy, with mtools
  mtools gzip
)

TEST_PACKAGES=(
  # the tree itself
  git
  # the tree's format and static checks
  clang-format clang-tidy
  # a real X server to check the window in (the layout checks measure with the font above)
  xvfb xauth
  # tests, and the libraries they check against (zlib, OpenSSL; libdeflate's source
  # package also builds gzip.dll: scripts/libdeflate-mingw.sh)
  googletest libgtest-dev libgmock-dev zlib1g-dev libssl-dev
  # floppy images and FAT volumes, archive and gzip oracles
  dosfstools tar libarchive-tools openssl
  # the archive race's second reference (libdeflate-gzip)
  libdeflate-tools
  # the man pages are checked with groff; script(1) gives tamrix-mkdisk a terminal in its tests
  groff-base man-db bsdutils
  # mounted ext2 disks on loop devices, which drive A: must refuse (mkfs.ext2, losetup, mount)
  e2fsprogs util-linux mount
  # the Debian package: its checks, and a real desktop session to start the installed program in
  lintian desktop-file-utils appstream xvfb xauth x11-utils
  # the shells the router may source its configuration file with
  dash bash busybox-static
  # Windows cross-build (posix threads), and Wine to run its tests
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  # Wine's own fonts, so its dialogs and caption buttons look as on Windows; the programs'
  # icon made from the window's pictures; the Windows installer
  fonts-wine icoutils nsis
  # Debian source packages unpacked for MinGW builds (scripts/qt-mingw.sh), a cached Qt unpacked
  dpkg-dev xz-utils
  # 32-bit build of mkauth
  gcc-multilib g++-multilib libcrypt-dev:i386
  # coverage-guided fuzzing: clang, its libFuzzer runtime, and libarchive as the tar oracle
  clang libclang-rt-14-dev libarchive-dev
  # booting the floppies as the router does: a PC, a kernel, a BusyBox initramfs packed with cpio
  qemu-system-x86 linux-image-amd64 busybox-static cpio
  # the router system (router/build.sh): Debian's kernel source and the tools that build it,
  # the boot loader, and the packers of the initramfs (musl:i386 and the source packages
  # are fetched by the build itself, with apt)
  linux-source-6.1 bc flex bison libelf-dev kmod rsync syslinux syslinux-common syslinux-utils
  xz-utils cpio patch
  # the Internet side and the LAN client of the routing cases: a PPPoE server, pppd, and nc
  # for probes and a log server (copied with their libraries into small guests)
  ppp pppoe netcat-openbsd
)

PACKAGES=("${RUN_PACKAGES[@]}")
case "${1:-all}" in
  run) ;;
  all) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: scripts/deps.sh [run|all]" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Only the tests' 32-bit packages need the i386 architecture.
need_i386=0
if printf '%s\n' "${PACKAGES[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

if [ $need_i386 -eq 1 ]; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the router system the floppy boots, as installation data for
# tamrix-mkdisk --data and the window's "Installation Data...":
#   data/netmods.txt data/netcards.txt data/reqmods.txt data/modules.inf
#   files/modules/*.o  images/tamrix.img (2.88 MB: SYSLINUX, kernel, initramfs)
#   NOTICES.txt (the licences of what it is made of, and where their source is)
# from Debian 12's packages and source packages alone. Progress and the byte
# budget go to stderr; the last line of stdout is the folder that holds the
# result. The result and each step are cached outside the tree (in
# $TAMRIX_ROUTER_CACHE, default /var/cache/tamrix-router, or
# ~/.cache/tamrix-router), keyed by the hash of this folder's files and of
# the Debian versions used.
#   TAMRIX_ROUTER_JOBS  parallel jobs of the compiles (default 6)
set -euo pipefail

ROUTER_DIR=$(cd "$(dirname "$0")" && pwd)
JOBS=${TAMRIX_ROUTER_JOBS:-6}
export LC_ALL=C SOURCE_DATE_EPOCH=1704067200

for part in common fetch kernel userland rootfs image data notices budget; do
  # shellcheck source=/dev/null
  . "$ROUTER_DIR/build/$part.sh"
done

CACHE=$(cache_root)
mkdir -p "$CACHE/steps" "$CACHE/tmp" "$CACHE/downloads" "$CACHE/out"
# One build at a time on one cache; a second caller waits, then finds the
# result made.
exec 9>"$CACHE/lock"
flock 9

"$ROUTER_DIR/../scripts/deb-src.sh" busybox >&2
all_versions >"$CACHE/versions.new"
mv "$CACHE/versions.new" "$CACHE/versions"

mapfile -t router_files < <(find "$ROUTER_DIR" -type f ! -name '*.md' | LC_ALL=C sort)
# The notices also read the machine's licence texts, and the program's
# version and home.
mapfile -t licence_files < <(find "$LICENCES" -type f | LC_ALL=C sort)
project=$(project_text)
key=$(hash_of "${router_files[@]}" "$ROUTER_DIR/../mkauth/mkauth.c" "${licence_files[@]}" -- \
  "$(cat "$CACHE/versions")" "$project")
result=$CACHE/out/$key
if [ -d "$result" ] && [ -f "$result.steps" ]; then
  say "cached: $result"
  print_budget "$result" "$result.steps"
  echo "$result"
  exit 0
fi

# Each step's key: the files it reads and the versions it builds from.
gcc_version=$(version_of gcc)
kernel_key=$(hash_of "$ROUTER_DIR/kernel.config" "$ROUTER_DIR/drivers.txt" \
  "$ROUTER_DIR/build/kernel.sh" -- "$(version_of linux-source-6.1)" "$gcc_version")
step kernel "$kernel_key" build_kernel
KERNEL=$STEP_DIR

userland_key=$(hash_of "$ROUTER_DIR"/build/userland.sh "$ROUTER_DIR"/busybox.config \
  "$ROUTER_DIR"/../mkauth/mkauth.c -- "$kernel_key" "$(version_of busybox)" \
  "$(version_of musl)" "$(version_of iptables)" "$(version_of ppp)" "$(version_of rp-pppoe)" \
  "$(version_of musl:i386)" "$(version_of musl-dev:i386)" "$gcc_version")
step userland "$userland_key" build_userland
USERLAND=$STEP_DIR

mapfile -t rootfs_files < <(find "$ROUTER_DIR/rootfs" -type f | LC_ALL=C sort)
image_key=$(hash_of "${rootfs_files[@]}" "$ROUTER_DIR"/test/startup.sh "$ROUTER_DIR"/build/rootfs.sh \
  "$ROUTER_DIR"/build/image.sh "$ROUTER_DIR"/syslinux.cfg -- "$kernel_key" "$userland_key" \
  "$(version_of syslinux)" "$(version_of syslinux-common)")
step image "$image_key" build_image
IMAGE=$STEP_DIR
grep -h 'start-up checks' "$IMAGE/.log" >&2 || true

data_key=$(hash_of "$ROUTER_DIR"/build/data.sh "$ROUTER_DIR"/drivers.txt -- "$kernel_key" "$image_key")
step data "$data_key" build_data
DATA=$STEP_DIR

notices_key=$(hash_of "$ROUTER_DIR"/build/notices.sh "$ROUTER_DIR"/build/fetch.sh "${licence_files[@]}" -- \
  "$(cat "$CACHE/versions")" "$project")
step notices "$notices_key" build_notices
NOTICES=$STEP_DIR

# The result: the installation data folder, published whole or not at all.
tmp=$CACHE/tmp/out-$key.$$
rm -rf "$tmp"
mkdir -p "$tmp"
cp -a "$DATA/data" "$DATA/files" "$DATA/images" "$NOTICES/NOTICES.txt" "$tmp/"
rm -rf "$result" "$result.steps"
mv "$tmp" "$result"
# What it was made of, beside it: the steps' folders, the versions, and the
# source packages (NAME VERSION) that NOTICES.txt covers.
{
  printf 'kernel=%s\nuserland=%s\nimage=%s\nnotices=%s\n' "$KERNEL" "$USERLAND" "$IMAGE" "$NOTICES"
  sed 's/^/version=/' "$CACHE/versions"
  sed 's/^/source=/' "$NOTICES/sources"
} >"$result.steps.new"
mv "$result.steps.new" "$result.steps"
print_budget "$result" "$result.steps"
echo "$result"

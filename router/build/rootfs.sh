# SPDX-License-Identifier: GPL-3.0-or-later
# The initramfs: the programs, the start-up scripts of rootfs/, and the
# list of drivers the kernel has, as an xz cpio archive packed with the
# kernel's gen_init_cpio (owners, modes and the console node without root's
# rights). Sourced by build.sh.

# gen_init_cpio's list for the tree in $1.
cpio_list() {
  local tree=$1 path rel mode
  echo "nod /dev/console 0600 0 0 c 5 1"
  (cd "$tree" && find . -mindepth 1 | LC_ALL=C sort) | while read -r path; do
    rel=${path#.}
    if [ -L "$tree$rel" ]; then
      echo "slink $rel $(readlink "$tree$rel") 0777 0 0"
    elif [ -d "$tree$rel" ]; then
      echo "dir $rel 0755 0 0"
    else
      mode=0644
      [ -x "$tree$rel" ] && mode=0755
      case $rel in /etc/shadow) mode=0600 ;; esac
      echo "file $rel $tree$rel $mode 0 0"
    fi
  done
}

# Leaves $1 (the xz initramfs).
build_initramfs() {
  # The start-up's readers, checked with the router's own shell first.
  "$USERLAND/bin/busybox" sh "$ROUTER_DIR/test/startup.sh" "$ROUTER_DIR/rootfs/lib/tamrix" >&2
  local tree=$work/root
  mkdir -p "$tree"
  cp -a "$USERLAND"/bin "$USERLAND"/sbin "$USERLAND"/usr "$tree/"
  cp -a "$ROUTER_DIR"/rootfs/. "$tree/"
  mkdir -p "$tree"/{dev,proc,sys,tmp,root,mnt/floppy,var/log,var/run,var/lib,etc/ppp}
  awk '$1 == "driver" { print $2 }' "$ROUTER_DIR/drivers.txt" >"$tree/lib/tamrix/drivers"
  # The parameters each module takes: "NAME PARAM ...".
  local ko
  for ko in "$KERNEL"/modules/*.ko; do
    echo "$(basename "$ko" .ko) $(modinfo -F parm "$ko" | cut -d: -f1 | tr '\n' ' ')"
  done >"$tree/lib/tamrix/params"
  # Files keep their own times in the archive: one time for all, so that the
  # same inputs give the same initramfs.
  find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  cpio_list "$tree" >"$work/cpio.list"
  "$KERNEL/gen_init_cpio" -t "$SOURCE_DATE_EPOCH" "$work/cpio.list" >"$work/initramfs.cpio"
  # The kernel's xz reader wants CRC32 checks and a small dictionary.
  xz --format=xz --check=crc32 --x86 --lzma2=preset=9e,dict=1MiB -c "$work/initramfs.cpio" >"$1"
}

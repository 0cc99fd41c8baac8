# SPDX-License-Identifier: GPL-3.0-or-later
# The base image: a 2.88 MB FAT12 floppy with SYSLINUX, the kernel, the
# initramfs and an empty config/ for the program's files. Leaves
# $out/tamrix.img. Sourced by build.sh.

build_image() {
  build_initramfs "$work/initrd.xz"
  local img=$work/tamrix.img
  export MTOOLS_SKIP_CHECK=1
  # A fixed serial number: the same inputs give the same image.
  mformat -C -f 2880 -v TAMRIX -N 54414d52 -i "$img" ::
  syslinux --install "$img"
  mcopy -i "$img" "$ROUTER_DIR/syslinux.cfg" ::syslinux.cfg
  mcopy -i "$img" "$KERNEL/bzImage" ::linux
  mcopy -i "$img" "$work/initrd.xz" ::initrd.xz
  mmd -i "$img" ::config
  mv "$img" "$out/tamrix.img"
  cp "$work/initrd.xz" "$out/initrd.xz"
}
